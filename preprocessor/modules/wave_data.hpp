// Data of the coastal wave module as the wave section leaves it: the wave time step, the
// direction and frequency grid, the initial and boundary spectrum and the switch and
// coefficients of every source term. Directions in degrees, frequencies in Hz, heights in
// metres, all as answered; switches and distribution codes are the values of the case file.
#pragma once
#include <string>

namespace pre {

struct WaveParam {
  double dt_wave = 0.0;  // wave time step [s]
  int n_theta = 0;       // direction nodes
  double Ang_Mean = 0.0;  // mean (peak) wave direction from the x axis [deg]
  // ends of the direction domain, Ang_Mean - Ang_Half and Ang_Mean + Ang_Half [deg]
  double ang_min = 0.0, ang_max = 0.0;
  int ang_type = 0;      // initial energy distribution in direction: 0 HAT, 1 COS2S
  double S_Para = 0.0;   // spreading parameter s of the COS2S distribution
  int freq_type = 0;     // frequency distribution: 0 NO_WAVE, 1 GAUSSIAN, 2 JONSWAP, 10 USER file
  double Freq_Peak = 0.0, Freq_STD = 0.0;  // peak (mean) frequency, Gaussian standard deviation [Hz]
  double Freq_Min = 0.0, Freq_Max = 0.0;   // frequency range of the spectrum [Hz]
  int n_sigma = 0;                         // frequency nodes
  double Wave_Height = 0.0;                // significant height of the incoming waves [m]
  std::string spectrum_file;               // USER energy spectrum (Hz, m2/Hz); "NO_USE" otherwise
  // source terms: switch 1 ACTIVE, 0 INACTIVE, and coefficients
  int wind_on = 0;
  double WIND_SPEED = 0.0, WIND_DIRECTION = 0.0;  // 10 m above the sea [m/s], from the x axis [deg]
  int wc_on = 0;
  double WC_COEF = 0.0, WC_Del = 0.0, WC_p = 0.0, WC_n = 0.0;  // white capping
  int quad_on = 0, triad_on = 0;
  int break_on = 0;
  double BREAK_C1 = 0.0, BREAK_C2 = 0.0;  // depth-induced breaking
  int fric_on = 0;
  double FRIC_COEF = 0.0;  // bed friction [m2/s3]
};

inline WaveParam wave_param;

// The wave step of an empty wave-time-step answer in a case of flow time step DT [s]: DT, or
// with the wind term ACTIVE the shorter of DT and zan::stable_wind_wave_step of the wind at
// the highest frequency (Freq_Max, or Freq_Peak for a single frequency node).
double wave_step_for_empty_answer(const WaveParam& w, double DT);

}  // namespace pre
