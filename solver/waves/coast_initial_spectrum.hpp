// The incoming-wave spectrum of a coastal run: a frequency distribution (NO_WAVE, GAUSSIAN,
// JONSWAP or a USER energy spectrum file) times a direction distribution (HAT or COS2S),
// scaled to the significant wave height Wave_Height, as the boundary action spectrum
// action_bc and the initial action of every wet cell.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "solver/core/case_data.hpp"

namespace sol {

inline constexpr int unit_spectrum = 45;  // the energy spectrum file while it is read

// The energy spectrum file of the USER type: frequency [Hz] and variance density [m2/Hz]
// per data line.
struct EnergySpectrum {
  std::vector<double> f, E;
  std::vector<long> line;  // the line of the file each stands on
};

// Reads the energy spectrum file `name` (unit 45): comment lines ("//" or "!" first after
// blanks) and blank lines skipped, 2 to 500 data lines of two numbers each, frequencies
// increasing, densities not negative. Prints the count of data points. A file that does not
// exist prints " *** ERROR: unable to open the Energy Spectrum File; file name =" and stops
// plainly; more than 500 data lines stop with "coast_freq size exceeded 500 in
// coast_wave_solve" (the count); fewer than 2, a line that does not read or a negative
// density stop naming the file.
EnergySpectrum read_energy_spectrum(const std::string& name);

// E(j) of every model frequency, before the height scaling: 0 (NO_WAVE), the Gaussian
// exp(-((f - Freq_Peak)/Freq_STD)^2/2)/Freq_STD, the JONSWAP shape
// exp(-1.25/x^4) 3.3^r / sigma^5 with x = f/Freq_Peak, or the USER file interpolated linearly
// (its end values outside its range). The USER type prints the height 4 sqrt(m0) and the
// first-maximum peak frequency of the file and puts that height into w.Wave_Height; a file
// spectrum higher than zan::largest_wave_height, or one whose peak lies outside Freq_Min to
// Freq_Max (with several frequencies and a density above 0), stops the run naming the file,
// the figure and the line. Another type stops ("Stopped in coast_wave_solver wave_freq_distribution", the type).
std::vector<double> wave_freq_distribution(WaveParams& w);

// D(i) of every direction: HAT 1/(theta(n) - theta(1)) (1 with one direction); COS2S
// cos^2n((theta - Ang_Mean)/2) with n the integer part of S_Para, normalised to a trapezoid
// integral of 1 (1 with one direction). Another type stops ("Stopped in coast_wave_solver
// wave_angle_distribution", the type).
std::vector<double> wave_angle_distribution(const WaveParams& w);

// The zeroth moment of an action spectrum A (direction fastest, n_theta by n_sigma) on the
// grids of `waves`. Mode 1: sum over j of dtheta dlnsigma sigma_j^2 (sum over i of A(i,j)),
// with the tail tail_m0/dlnsigma times the last term. Mode 2: trapezoids over theta (the
// single value with one direction) of sigma A, then over sigma (the single value with one
// frequency).
double coast_spectrum_m0(int mode, std::span<const double> A);

// action_bc(i, j) = D(i) E(j)/sigma(j) with E scaled to Wave_Height, the whole spectrum
// scaled again so that its m0 (mode 1 with 4 or more frequencies, else mode 2) gives
// Wave_Height; prints " ==> Significant Wave Height (m) of the initial wave field: "
// (1PE15.5). Every cell with wave_wet 1 starts with action_bc, every other cell with 0.
void coast_initial_spectrum(WaveParams& w, std::span<const int> wave_wet);

}  // namespace sol
