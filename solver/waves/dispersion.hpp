// The linear dispersion relation sigma^2 = g k tanh(k h) (g = 9.808 m/s2) and the speeds
// that follow from it: phase speed c = sqrt(g/k tanh(k h)), group speed
// cg = (1 + 2kh/sinh(2kh)) c/2 (c/2 where sinh(2kh) leaves the double range).
#pragma once
#include <span>

namespace sol {

struct WaveNumber {
  double k = 0.0;   // wave number [rad/m]
  double c = 0.0;   // phase speed [m/s]
  double cg = 0.0;  // group speed [m/s]
  bool found = false;  // false: the iteration stalled (no change of F over a step) or ran 100 times
};

// The wave of angular frequency `sigma` [rad/s] in depth `h` [m]: k from 1 by the
// forward-difference Newton step with d = 1e-4 k until the change is at most 1e-6 k.
WaveNumber dispersion_at_depth(double h, double sigma);

// The iteration starts from k = 1 at every frequency, so its first step takes tanh(h) and
// tanh((1 + 1e-4) h) whatever the frequency: the frequencies of one depth share them.
struct DispersionStart {
  double h = 0.0;   // depth [m]
  double t = 0.0;   // tanh(h)
  double td = 0.0;  // tanh((1 + 1e-4) h)
};
DispersionStart dispersion_start(double h);

// The wave number alone of `sigma` at the depth of `at`, the same to the bit as
// dispersion_at_depth(at.h, sigma).k (0 when that is not found), without the speeds.
double wave_number_at_depth(const DispersionStart& at, double sigma);

// wave_k, wave_c, wave_cg of every cell and frequency of `waves` at the cell depths `WD`
// [m]: 0 in a cell whose wet flag is below 1. A wet cell with a depth of at most 1e-80 m
// stops the run ("Stopped in coast_wave_solver compute_dispersion()", the cell), and so does
// one whose wave number is not found ("... no wave number found in cell", the cell). A cell
// whose depth (or dry state) is the one of its last solve over the same frequencies keeps
// what that solve left (`dispersion_depth`), the same to the bit as solving it again.
void compute_dispersion(std::span<const int> wave_wet, std::span<const double> WD);

}  // namespace sol
