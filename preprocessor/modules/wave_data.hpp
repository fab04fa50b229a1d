// Data of the coastal wave module as the wave section leaves it: the wave time step, the
// direction and frequency grid, the boundary spectrum and the option and coefficients of
// every source term. Directions in degrees, frequencies in Hz, heights in metres.
#pragma once
#include <array>
#include <string>

namespace pre {

struct WaveData {
  double dt_wave = 0.0;   // wave time step [s]
  int n_theta = 0;        // directions
  int n_sigma = 0;        // frequencies
  double Ang_mean = 0.0;  // mean wave direction [deg]
  // direction bounds Ang_mean - Ang_Half and Ang_mean + Ang_Half [deg], kept in place of the half-width
  double Ang_low = 0.0, Ang_high = 0.0;
  double S_Para = 0.0;    // directional spreading parameter
  int spread_switch = 0;  // 1 when S_Para was given
  int spectrum_kind = 0;  // 0 none, 1 Gaussian, 2 JONSWAP, 10 user spectrum from a file
  double F_peak = 0.0, F_std = 0.0, F_min = 0.0, F_max = 0.0;  // frequencies [Hz]
  double Wave_Height = 0.0;                                    // significant wave height [m]
  std::string spectrum_file;                                   // user spectrum (kind 10)
  // source terms: option and coefficients
  int wind_option = 0;
  double wind_speed = 0.0, wind_direction = 0.0;  // [m/s], [deg]
  int white_capping_option = 0;
  std::array<double, 4> white_capping{};  // Cwc, p, n and a fourth coefficient
  int quadruplet_option = 0, triad_option = 0;
  int breaking_option = 0;
  double C1 = 0.0, C2 = 0.0;
  int friction_option = 0;
  double Friction_Coef = 0.0;
};

inline WaveData wave;

}  // namespace pre
