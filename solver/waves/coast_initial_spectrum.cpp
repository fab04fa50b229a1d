// coast_initial_spectrum with its distributions and coast_spectrum_m0: the boundary action
// spectrum action_bc(i, j) = D(i) E(j)/sigma(j), with E(j) the frequency distribution scaled
// to m0 = Wave_Height^2/16 and D(i) a direction distribution of unit integral, and the
// initial action of the wet cells. The energy spectrum file of the USER type:
//   comment lines   "//" or "!" first after leading blanks, anywhere; blank lines skipped
//   data lines      frequency [Hz] and variance density [m2/Hz], list-directed, frequencies
//                   increasing; 2 to 500 lines; a significant height of at most
//                   zan::largest_wave_height, the peak on the frequency grid
#include "solver/waves/coast_initial_spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "common/wave_spectrum.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

constexpr int no_wave = 0, gaussian = 1, jonswap = 2, user_spectrum = 10;
constexpr int hat = 0, cos2s = 1;
constexpr std::size_t max_spectrum_points = 500;
// the JONSWAP shape's peak widths below and above the peak and its peak enhancement, as the
// wave model has always held them (single precision)
const double jonswap_width_low = static_cast<double>(0.07f);
const double jonswap_width_high = static_cast<double>(0.09f);
const double jonswap_gamma = static_cast<double>(3.3f);
const double smallest_m0 = static_cast<double>(1e-20f);  // [m2] below it the spectrum is no wave

bool spectrum_comment(std::string_view line) { return line.starts_with("//") || line.starts_with("!"); }

[[noreturn]] void spectrum_stop(const std::string& name, const std::string& what, long code) {
  zan::unit_close(unit_spectrum);
  error_stop("Stopped in coast_wave_solver: energy spectrum file " + name + " " + what, code);
}

// Trapezoid integral of y over x.
double trapezoid(std::span<const double> x, std::span<const double> y) {
  double sum = 0.0;
  for (std::size_t k = 0; k + 1 < x.size(); ++k) sum += 0.5 * (y[k] + y[k + 1]) * (x[k + 1] - x[k]);
  return sum;
}

// The density of the file spectrum at model frequency fj [Hz].
double file_density(const EnergySpectrum& file, double fj) {
  const std::vector<double>& f = file.f;
  const std::vector<double>& E = file.E;
  const std::size_t n = f.size();
  if (fj <= f.front()) return E.front();
  if (fj >= f.back()) return E.back();
  for (std::size_t i = 0; i + 1 < n; ++i)
    if (f[i] < fj && fj <= f[i + 1]) return E[i] + (E[i + 1] - E[i]) * (fj - f[i]) / (f[i + 1] - f[i]);
  error_stop("Stopped in coast_wave_solver: could find ferquency BIN", static_cast<long>(n));
}

// The height 4 sqrt(m0) of the file spectrum by trapezoids, and its peak frequency: the
// first of the largest densities. A spectrum higher than any sea holds, or one whose peak
// lies off the frequency grid (which would hold none of its energy), stops the run; a
// spectrum of no waves has no peak to place.
void file_height_and_peak(const std::string& name, const EnergySpectrum& file, WaveParams& w) {
  const zan::SpectrumFigures figures = zan::spectrum_figures(file.f, file.E);
  zan::say("");
  zan::say(zan::ffmt("(A,1P2E14.4)",
                     " *** Information: significant wave height(m) & peak frequency(Hz) based on input spectrum = ",
                     figures.height, figures.peak));
  const long line = file.line.empty() ? 0 : file.line[figures.at];
  if (!(figures.height <= zan::largest_wave_height))
    error_stop(fmt::format("Stopped in coast_wave_solver: energy spectrum file {} holds waves of {:.4g} m, above the "
                           "{} m no sea holds: a density of {} m2/Hz at {} Hz, line {}",
                           name, figures.height, zan::largest_wave_height, figures.largest, figures.peak, line),
               line);
  if (w.n_sigma > 1 && figures.largest > 0.0 && (figures.peak < w.Freq_Min || figures.peak > w.Freq_Max))
    error_stop(fmt::format("Stopped in coast_wave_solver: energy spectrum file {} peaks at {} Hz (line {}), outside "
                           "the frequency grid Freq_Min = {} Hz to Freq_Max = {} Hz; its frequencies run from {} to {} "
                           "Hz",
                           name, figures.peak, line, w.Freq_Min, w.Freq_Max, file.f.front(), file.f.back()),
               line);
  w.Wave_Height = figures.height;
}

}  // namespace

EnergySpectrum read_energy_spectrum(const std::string& name) {
  if (!zan::file_exists(name) || !zan::unit_open(unit_spectrum, name, zan::FileStatus::old))
    plain_stop("\n *** ERROR: unable to open the Energy Spectrum File; file name =" + name);
  EnergySpectrum file;
  std::string line;
  long line_no = 0;
  while (zan::unit_read_line(unit_spectrum, line)) {
    ++line_no;
    const std::string_view text = zan::trim(line);
    if (text.empty() || spectrum_comment(text)) continue;
    if (file.f.size() == max_spectrum_points) {
      zan::unit_close(unit_spectrum);
      error_stop("coast_freq size exceeded 500 in coast_wave_solve", static_cast<long>(max_spectrum_points) + 1);
    }
    double f = std::numeric_limits<double>::quiet_NaN(), E = f;  // a value the line leaves out stays NaN
    zan::ReadFault fault;
    const zan::LdTarget targets[] = {&f, &E};
    if (zan::list_read_text(text, targets, &fault) == zan::ReadStatus::error)
      spectrum_stop(name, "does not read at line " + std::to_string(line_no) + ": " +
                              zan::not_a_number(fault.value, fault.kind),
                    line_no);
    if (std::isnan(f) || std::isnan(E))
      spectrum_stop(name, "does not read at line " + std::to_string(line_no) + ": a value is left out", line_no);
    if (E < 0.0)
      spectrum_stop(name, "holds a negative variance density at line " + std::to_string(line_no), line_no);
    // the model frequencies are looked up between increasing file frequencies
    if (!file.f.empty() && !(f > file.f.back()))
      spectrum_stop(name, fmt::format("does not increase in frequency at line {}: {} Hz after {} Hz", line_no, f,
                                      file.f.back()),
                    line_no);
    file.f.push_back(f);
    file.E.push_back(E);
    file.line.push_back(line_no);
  }
  zan::unit_close(unit_spectrum);
  const long count = static_cast<long>(file.f.size());
  zan::say("");
  zan::say(zan::ffmt("(A,I3)", " *** Information: Read energy spectrum file ... Number of (Freq Ewave) data points = ",
                     count));
  // the spectrum is interpolated between its points
  if (count < 2)
    error_stop("Stopped in coast_wave_solver: energy spectrum file " + name + " holds fewer than two data lines",
               count);
  return file;
}

std::vector<double> wave_freq_distribution(WaveParams& w) {
  const WaveState& s = waves;
  const double two_pi = 2.0 * run.PI;
  std::vector<double> E(s.sigma.size(), 0.0);
  EnergySpectrum file;
  switch (w.freq_type) {
    case no_wave:
      return E;
    case gaussian:
      for (std::size_t j = 0; j < E.size(); ++j) {
        const double z = (s.sigma[j] / two_pi - w.Freq_Peak) / w.Freq_STD;
        E[j] = std::exp(-0.5 * z * z) / w.Freq_STD;
      }
      return E;
    case jonswap:
      for (std::size_t j = 0; j < E.size(); ++j) {
        const double x = s.sigma[j] / two_pi / w.Freq_Peak;
        const double width = x <= 1.0 ? jonswap_width_low : jonswap_width_high;
        const double z = (x - 1.0) / width;
        const double r = std::exp(-0.5 * z * z);
        E[j] = std::exp(-1.25 / std::pow(x, 4)) * std::pow(jonswap_gamma, r) / std::pow(s.sigma[j], 5);
      }
      return E;
    case user_spectrum:
      file = read_energy_spectrum(w.spectrum_file);
      file_height_and_peak(w.spectrum_file, file, w);
      for (std::size_t j = 0; j < E.size(); ++j) E[j] = file_density(file, s.sigma[j] / two_pi);
      return E;
    default:
      error_stop("Stopped in coast_wave_solver wave_freq_distribution", w.freq_type);
  }
}

std::vector<double> wave_angle_distribution(const WaveParams& w) {
  const WaveState& s = waves;
  const std::size_t n = s.theta.size();
  std::vector<double> D(n, 1.0);
  if (w.angle_type != hat && w.angle_type != cos2s)
    error_stop("Stopped in coast_wave_solver wave_angle_distribution", w.angle_type);
  if (n <= 1) return D;  // one direction holds the whole spectrum
  if (w.angle_type == hat) {
    std::fill(D.begin(), D.end(), 1.0 / (s.theta.back() - s.theta.front()));
    return D;
  }
  const int power = static_cast<int>(w.S_Para);
  double c = 1.0;
  if (power > 0) {
    c = std::pow(0.5, power);
    for (int k = 1; k <= power - 1; ++k) c *= static_cast<double>(2 * power - k) / (2 * power - 2 * k);
  }
  const double D0 = 1.0 / (run.PI * c);
  for (std::size_t i = 0; i < n; ++i) D[i] = D0 * std::pow(std::cos(0.5 * (s.theta[i] - s.ang_mean)), 2 * power);
  const double integral = trapezoid(s.theta, D);
  for (double& d : D) d /= integral;
  return D;
}

double coast_spectrum_m0(int mode, std::span<const double> A) {
  const WaveState& s = waves;
  const int nt = s.n_theta, ns = s.n_sigma;
  if (ns < 1 || nt < 1) return 0.0;
  const auto a = [&](int i, int j) { return A[s.bin(i, j)]; };
  if (mode == 1) {
    double m0 = 0.0, last = 0.0;
    for (int j = 1; j <= ns; ++j) {
      double sum = 0.0;
      for (int i = 1; i <= nt; ++i) sum += a(i, j);
      const double sj = s.sigma[static_cast<std::size_t>(j - 1)];
      last = s.dtheta * s.dlnsigma * sj * sj * sum;
      m0 += last;
    }
    return m0 + last * s.tail_m0 / s.dlnsigma;
  }
  std::vector<double> g(static_cast<std::size_t>(ns), 0.0), column(static_cast<std::size_t>(nt), 0.0);
  for (int j = 1; j <= ns; ++j) {
    for (int i = 1; i <= nt; ++i) column[static_cast<std::size_t>(i - 1)] = a(i, j);
    const double over_theta = nt == 1 ? column[0] : trapezoid(s.theta, column);
    g[static_cast<std::size_t>(j - 1)] = s.sigma[static_cast<std::size_t>(j - 1)] * over_theta;
  }
  return ns == 1 ? g[0] : trapezoid(s.sigma, g);
}

void coast_initial_spectrum(WaveParams& w, std::span<const int> wave_wet) {
  WaveState& s = waves;
  const int nt = s.n_theta, ns = s.n_sigma;
  std::vector<double> E = wave_freq_distribution(w);
  const double target = w.Wave_Height * w.Wave_Height / 16.0;  // m0 of the height
  if (ns >= 2) {
    const double m = std::max(trapezoid(s.sigma, E), 1e-50);
    for (double& e : E) e *= target / m;
  } else if (ns == 1) {
    E[0] = E[0] > 0.0 ? target : 0.0;  // a single frequency carries the whole height, if any wave
  }
  const std::vector<double> D = wave_angle_distribution(w);
  for (int j = 1; j <= ns; ++j) {
    const std::size_t jj = static_cast<std::size_t>(j - 1);
    for (int i = 1; i <= nt; ++i) s.action_bc[s.bin(i, j)] = D[static_cast<std::size_t>(i - 1)] * E[jj] / s.sigma[jj];
  }
  const int mode = ns >= 4 ? 1 : 2;
  double m0 = coast_spectrum_m0(mode, s.action_bc);
  if (m0 > smallest_m0) {
    for (double& a : s.action_bc) a *= target / m0;
    m0 = coast_spectrum_m0(mode, s.action_bc);
  }
  zan::say("");
  zan::say(
      zan::ffmt("(A,1PE15.5)", " ==> Significant Wave Height (m) of the initial wave field: ", 4.0 * std::sqrt(m0)));
  for (int j = 1; j <= ns; ++j)
    for (int i = 1; i <= nt; ++i) {
      const double a = s.action_bc[s.bin(i, j)];
      for (int c = 1; c <= s.ncell; ++c)
        s.action[s.at(c, i, j)] = wave_wet[static_cast<std::size_t>(c - 1)] == 1 ? a : 0.0;
    }
}

}  // namespace sol
