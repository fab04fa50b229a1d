// coast_wave_setup: the direction grid theta (uniform, radians), the angular-frequency grid
// sigma (logarithmic: sigma(j+1) = r sigma(j), rad/s), the extended grid of the quadruplet
// term, the tail factors of the spectral moments, and the arrays of the wave state, sized
// once.
#include "solver/waves/coast_wave_setup.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/waves/coast_integral_params.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

// About 0.057 degrees, held at the single-precision value of 0.001.
const double mean_angle_tolerance = static_cast<double>(0.001f);  // [rad]

// Needs s.n_theta_inner set beforehand. It fills in the counts and sizes theta and sigma, which
// the grid builders then write by index, so it has to run before them.
void allocate(WaveState& s, const WaveParams& w, int ncell, int nface, int nbdf) {
  // Negative counts become 0 here, since a cast to size_t would turn them into enormous sizes.
  const std::size_t nc = static_cast<std::size_t>(std::max(ncell, 0));
  const std::size_t nf = static_cast<std::size_t>(std::max(nface, 0));
  const std::size_t nt = static_cast<std::size_t>(std::max(w.n_theta, 0));
  const std::size_t ns = static_cast<std::size_t>(std::max(w.n_sigma, 0));
  s.ncell = static_cast<int>(nc);
  s.n_theta = static_cast<int>(nt);
  s.n_sigma = static_cast<int>(ns);
  s.theta.assign(nt, 0.0);
  s.dir_speed.assign(nt, 0.0);
  s.sigma.assign(ns, 0.0);
  // The cell index runs fastest, as empty_dry_cells relies on with c + ncell * bin; 1000 cells, 36
  // directions and 30 frequencies take 1,080,000 values.
  s.action.assign(nc * nt * ns, 0.0);
  s.action_old.assign(nc, 0.0);
  s.action_bc.assign(nt * ns, 0.0);
  s.wave_k.assign(nc * ns, 0.0);
  s.wave_c.assign(nc * ns, 0.0);
  s.wave_cg.assign(nc * ns, 0.0);
  // NaN compares unequal to any depth, so no cell can pass for one whose dispersion is already
  // known at its present depth.
  s.dispersion_depth.assign(nc, std::numeric_limits<double>::quiet_NaN());
  s.dispersion_sigma.clear();
  // first_call sets n_theta_inner to n_theta - 2, so these arrays are sized only from three
  // directions up, and by the full count nt.
  if (s.n_theta_inner > 0) {  // every direction is an unknown of the direction step
    s.dir_matrix.assign(3 * nt, 0.0);
    s.dir_rhs.assign(nt, 0.0);
    s.dir_x.assign(nt, 0.0);
    s.dir_work.assign(8 * nt, 0.0);
  }
  s.action_bdf.assign(static_cast<std::size_t>(std::max(nbdf, 0)), 0.0);
  for (std::vector<double>* a : {&s.m0, &s.sigma_bar, &s.sigma_tilde, &s.k_tilde}) a->assign(nc, 0.0);
  if (w.src_wind > 0) s.E_inf.assign(nc * nt * ns, 0.0);
  s.wave_wet.assign(nc, 0);
  for (std::vector<double>* a :
       {&s.face_depth, &s.face_u, &s.face_v, &s.face_flux, &s.face_corr, &s.stress_face, &s.stress_fx, &s.stress_fy})
    a->assign(nf, 0.0);
  for (std::vector<double>* a : {&s.depth_dx, &s.depth_dy, &s.force_u, &s.force_v, &s.dudx, &s.dudy, &s.dvdx, &s.dvdy,
                                 &s.net_out, &s.bin_solved, &s.bin_rhs, &s.bin_diag, &s.bin_start, &s.S_xx, &s.S_yy,
                                 &s.S_xy, &s.cell_zero, &s.stress_tx, &s.stress_ty, &s.limit_m0})
    a->assign(nc, 0.0);
  for (std::vector<double>* a : {&s.shift_speed, &s.shift_pred, &s.shift_corr, &s.shift_up, &s.shift_low, &s.s_xx,
                                 &s.s_yy, &s.s_xy})
    a->assign(ns, 0.0);
}

// The arrays of the nonlinear transfers, after the grids (the quadruplets' extended grid).
void nonlinear_arrays(WaveState& s, const WaveParams& w) {
  const std::size_t nc = static_cast<std::size_t>(s.ncell), nt = static_cast<std::size_t>(s.n_theta);
  const std::size_t ns = static_cast<std::size_t>(s.n_sigma);
  // With the quadruplets on, n_sigma_ext must already come from extended_grid; otherwise the plain
  // grid is long enough.
  const std::size_t next = w.src_quad > 0 ? static_cast<std::size_t>(s.n_sigma_ext) : ns;
  if (w.src_triad > 0) {
    s.triad_splus.assign(nc * nt * ns, 0.0);
    s.triad_half.assign(nt * ns, BilinearAt{});
  }
  if (w.src_quad > 0) {
    s.dia_ds_a.assign(nc * nt * next, 0.0);
    s.dia_ds_b.assign(nc * nt * next, 0.0);
    s.quad_sides.assign(4 * nt * static_cast<std::size_t>(std::max(s.i_sigma_max, 0)), BilinearAt{});
  }
  // One work array serves both transfers, so it takes the longer grid whenever the quadruplets are
  // on.
  if (w.src_triad > 0 || w.src_quad > 0) s.nl_E.assign(nt * next, 0.0);
}

void direction_grid(WaveState& s, const WaveParams& w) {
  const double to_radians = run.PI / 180.0;
  s.ang_mean = w.Ang_Mean * to_radians;
  const int n = s.n_theta;
  if (n < 1) return;
  if (n == 1) {
    // one direction is the whole circle's share of the spectrum: width 1, so that the sums
    // over directions agree with the trapezoid rule of a single value
    s.theta[0] = s.ang_mean;
    s.dtheta = 1.0;
    return;
  }
  const double low = w.Ang_Min * to_radians, high = w.Ang_Max * to_radians;
  // Both ends are grid points, hence n - 1 intervals: -60 to 60 degrees with 5 directions gives
  // steps of 30 and the values -60, -30, 0, 30, 60.
  s.dtheta = (high - low) / (n - 1);
  for (int i = 1; i <= n; ++i) s.theta[static_cast<std::size_t>(i - 1)] = low + (i - 1) * s.dtheta;
  // Integer division picks the zero-based middle: for 5 directions index 2, the exact centre of
  // the range.
  const double middle = s.theta[static_cast<std::size_t>(n / 2)];
  zan::say("");
  zan::say(zan::ffmt("(A,1PE15.5)", " ==> Mean Angle computed from Ang_Min and Ang_Max: ", middle / to_radians));
  // The comparison is in radians and needs a tolerance, because both sides carry rounding from the
  // conversion out of degrees.
  if (std::abs(middle - s.ang_mean) > mean_angle_tolerance)
    plain_stop(
        "\n===> Error Stop\n     Mean wave angle user entered does not equal the mean of the min and max anlges in "
        "the input file");
}

// The growth ratio r of the grid (0 with one frequency).
double frequency_grid(WaveState& s, const WaveParams& w) {
  // The grid is built and printed in Hz and turned into rad/s only at the end; dlnsigma and r are
  // ratios and hold in either unit.
  const int n = s.n_sigma;
  if (n < 1) return 0.0;
  double r = 0.0;
  if (n == 1) {
    s.sigma[0] = w.Freq_Peak;
    s.dlnsigma = 1.0;
  } else {
    zan::say("");
    zan::say(zan::ffmt("(A,1PE15.5)", " ==> Mean Frequency computed from Freq_Min and Freq_Max: ",
                       std::pow(10.0, 0.5 * (std::log10(w.Freq_Min) + std::log10(w.Freq_Max)))));
    // For 0.05 to 0.5 Hz with 11 frequencies this is ln(10) / 10 = 0.2303, so r = 1.259 and ten
    // steps span the factor of ten.
    s.dlnsigma = std::log(w.Freq_Max / w.Freq_Min) / (n - 1);
    r = std::exp(s.dlnsigma);
    s.sigma[0] = w.Freq_Min;
    // Repeated multiplication lets the last value differ from Freq_Max by rounding, and the
    // printed end point is that computed value.
    for (std::size_t j = 1; j < s.sigma.size(); ++j) s.sigma[j] = s.sigma[j - 1] * r;
  }
  zan::say("");
  zan::say(zan::ffmt("(A,1P2E15.5)", " ==> Frequency space Min and Max points: ", s.sigma.front(), s.sigma.back()));
  // Has to follow the print above, which gives Hz; extended_grid and later users read sigma in
  // rad/s.
  for (double& v : s.sigma) v *= 2.0 * run.PI;
  return r;
}

// The quadruplet term reaches sigma(n_sigma)/0.75 and its tail 1.25 sigma(n_sigma)/0.75 above
// the grid; the reader lets the term on only with several frequencies (r > 1).
void extended_grid(WaveState& s, double r) {
  // A ratio of 1 or less would keep the loop below from ever passing its limit; the negated test
  // also stops on NaN.
  if (s.n_sigma < 2 || !(r > 1.0)) error_stop("Error in y_sigma_extended() setup in coast_wave_solve", 1);
  const double top = s.sigma.back();
  double v = top;
  int count = s.n_sigma;
  // Counts the steps until the grid reaches 1.667 times its top. With r = 1.1 five steps give
  // 1.611 and six give 1.772, so count ends at n_sigma + 6.
  while (1.25 * top / 0.75 > v) {
    v *= r;
    ++count;
  }
  // One more point is kept beyond the one that reached the limit, n_sigma + 7 in that example.
  s.n_sigma_ext = count + 1;
  s.y_sigma_extended.assign(s.sigma.begin(), s.sigma.end());
  while (static_cast<int>(s.y_sigma_extended.size()) < s.n_sigma_ext)
    s.y_sigma_extended.push_back(s.y_sigma_extended.back() * r);
  // Finds the first point at or above 1.333 times the top; with r = 1.1 three steps give only
  // 1.331, so it is the fourth point past the grid.
  const auto reach = std::find_if(s.y_sigma_extended.begin(), s.y_sigma_extended.end(),
                                  [&](double y) { return y >= top / 0.75; });
  if (reach == s.y_sigma_extended.end()) error_stop("Error in y_sigma_extended() setup in coast_wave_solve", 1);
  // Stored counting from 1, n_sigma + 4 in the same example. nonlinear_arrays uses it as a length
  // for quad_sides.
  s.i_sigma_max = static_cast<int>(reach - s.y_sigma_extended.begin()) + 1;
}

}  // namespace

// The order of the stages matters: allocate gives the grids their storage, frequency_grid gives
// extended_grid its ratio and top, and extended_grid gives nonlinear_arrays its sizes.
void coast_wave_setup(const WaveParams& w, int ncell, int nface, int nbdf) {
  WaveState& s = waves;
  allocate(s, w, ncell, nface, nbdf);
  direction_grid(s, w);
  const double r = frequency_grid(s, w);
  if (w.src_quad > 0) extended_grid(s, r);
  s.dia_tail_power = 4.0;
  nonlinear_arrays(s, w);
  // The growth over half a logarithmic step, less 1. It is taken from dlnsigma and not from r,
  // which is 0 with one frequency. For a ratio of 1.21, a = 0.1 and the factors are 0.256 for
  // tail_m0, 0.179 for tail_mm1 and 0.417 for tail_m1.
  const double a = std::sqrt(std::exp(s.dlnsigma)) - 1.0;
  s.tail_m0 = 1.0 / (3.0 * (3.0 * a + 1.0));
  s.tail_mm1 = 1.0 / (4.0 * (4.0 * a + 1.0));
  s.tail_m1 = 1.0 / (2.0 * (2.0 * a + 1.0));
  // Called last, when the grids and the tail factors are all in the wave state.
  coast_m0_weights();
}

}  // namespace sol
