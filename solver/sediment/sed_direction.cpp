// sed_direction_init, sed_secondary_flow, sed_gravity_struiksma and their calling order
// (sed_direction). Each stage is one pass over the cells for its per-cell terms and one over
// the faces, the classes innermost; the work arrays hold the per-cell terms in between.
#include "solver/sediment/sed_direction.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr double pi = 3.1415926535898;
constexpr double min_component = 1e-10;             // |x component| of a direction at least this
constexpr double chezy_factor = 7.638080494904392;  // sqrt(9.807) / 0.41
constexpr double von_karman_squared = 0.41 * 0.41;  // 0.16809999999999997
constexpr double max_deviation = 0.5236;            // [rad] of the secondary flow in one cell
constexpr double gravity = 9.807;                   // [m/s2]
constexpr double slope_divisor = 0.85;
constexpr double min_sqrt_shields = 1e-20;

// A face whose two cells differ and are both wet.
bool wet_inner_face(const MeshView& m, OneBased<const int> cell_wet, int f, int& c1, int& c2) {
  c1 = m.cell1(f);
  c2 = m.cell2(f);
  return c1 != c2 && cell_wet(c1) >= 1 && cell_wet(c2) >= 1;
}

}  // namespace

double guarded_angle(double a, double b) {
  const double d = a < 0.0 ? -std::max(-a, min_component) : std::max(a, min_component);
  const double t = std::atan(b / d);
  return d < 0.0 ? t + pi : t;
}

void sed_direction_init(OneBased<const double> FACE_U, OneBased<const double> FACE_V, Table2<double> sed_angle) {
  const int classes = sed_angle.n2;
  for (int f = 1; f <= sed_angle.n1; ++f) {
    const double t = guarded_angle(FACE_U(f), FACE_V(f));
    for (int k = 1; k <= classes; ++k) sed_angle(f, k) = t;
  }
}

void sed_secondary_flow(const MeshView& m, OneBased<const int> cell_wet, OneBased<const double> N_MANN,
                        OneBased<const double> WD, OneBased<const double> inv_radius, Table2<const double> susp_frac,
                        Table2<double> work, Table2<double> sed_angle) {
  if (run.mod_transport_mode == 2) return;  // every class suspended: no bed load to turn
  const int classes = sed_angle.n2;
  const double A = 2.0 * run.C_SPIR / von_karman_squared;
  for (int c = 1; c <= m.NCELL; ++c) {
    double delta = 0.0;
    if (cell_wet(c) >= 1) {
      const double h = WD(c);
      const double F = std::max(0.0, 1.0 - chezy_factor * N_MANN(c) / std::pow(h, 1.0 / 6.0));
      delta = std::atan(A * h * inv_radius(c) * F);
      if (std::abs(delta) > max_deviation) delta = std::copysign(max_deviation, delta);
    }
    for (int k = 1; k <= classes; ++k) work(c, k) = (1.0 - susp_frac(c, k)) * delta;
  }
  for (int f = 1; f <= m.NFACE; ++f) {
    int c1 = 0, c2 = 0;
    if (!wet_inner_face(m, cell_wet, f, c1, c2)) continue;
    const double w = m.WTF(f);
    for (int k = 1; k <= classes; ++k) sed_angle(f, k) += work(c1, k) + w * (work(c2, k) - work(c1, k));
  }
}

void sed_gravity_struiksma(const MeshView& m, OneBased<const int> cell_wet, OneBased<const double> ustar,
                           OneBased<const double> SLP_BEDX, OneBased<const double> SLP_BEDY,
                           Table2<const double> susp_frac, Table2<double> work1, Table2<double> work2,
                           Table2<double> sed_angle) {
  if (run.mod_transport_mode == 2) return;  // every class suspended: no bed load to turn
  const int classes = sed_angle.n2;
  assert(classes <= max_sed_classes);
  const double R = (sed.SPEC_GRAV - 1.0) * gravity, B = run.C_GRAV1 / slope_divisor;
  std::array<double, max_sed_classes> Rd{};  // R d of each class
  for (int k = 1; k <= classes; ++k) Rd[entry_of(k)] = R * sed.DIAM_medium[entry_of(k)];
  for (int c = 1; c <= m.NCELL; ++c) {
    if (cell_wet(c) < 1) {
      for (int k = 1; k <= classes; ++k) work1(c, k) = work2(c, k) = 0.0;
      continue;
    }
    const double u2 = ustar(c) * ustar(c), bx = -B * SLP_BEDX(c), by = -B * SLP_BEDY(c);
    for (int k = 1; k <= classes; ++k) {
      const double s_k = std::max(std::sqrt(u2 / Rd[entry_of(k)]), min_sqrt_shields);  // sqrt of the Shields number
      const double bed_load = (1.0 - susp_frac(c, k)) / s_k;
      work1(c, k) = bx * bed_load;
      work2(c, k) = by * bed_load;
    }
  }
  // Classes that carry no suspended share turn by the same secondary flow, so a face's
  // classes often enter with one angle: its cosine and sine are taken once.
  for (int f = 1; f <= m.NFACE; ++f) {
    int c1 = 0, c2 = 0;
    const bool inner = wet_inner_face(m, cell_wet, f, c1, c2);
    const double w = inner ? m.WTF(f) : 0.0;
    std::uint64_t t_last = 0;  // the bits of the angle of cos_t and sin_t
    double cos_t = 0.0, sin_t = 0.0;
    for (int k = 1; k <= classes; ++k) {
      const double t = sed_angle(f, k);
      if (k == 1 || std::bit_cast<std::uint64_t>(t) != t_last) {
        t_last = std::bit_cast<std::uint64_t>(t);
        cos_t = std::cos(t);
        sin_t = std::sin(t);
      }
      if (!inner) {
        sed_angle(f, k) = guarded_angle(cos_t, sin_t);
        continue;
      }
      const double gx = work1(c1, k) + w * (work1(c2, k) - work1(c1, k));
      const double gy = work2(c1, k) + w * (work2(c2, k) - work2(c1, k));
      sed_angle(f, k) = guarded_angle(cos_t + gx, sin_t + gy);
    }
  }
}

void sed_direction(const MeshView& m, const BedLoadFlow& flow) {
  assert(sed.bedload_dir.size() == static_cast<std::size_t>(m.NFACE) * static_cast<std::size_t>(sed.sed_nfract));
  const Table2<double> angle(sed.bedload_dir.data(), m.NFACE, sed.sed_nfract);
  const Table2<const double> susp_frac = cell_class(sed.susp_frac);
  const Table2<double> work1 = cell_class(sed.Ve), work2 = cell_class(sed.Vd);
  sed_direction_init(flow.FACE_U, flow.FACE_V, angle);
  if (run.mod_secondary_flow == 1) {
    // the secondary-flow deviation is always followed by the bed-slope term
    if (run.mod_gravity_effect == 0) run.mod_gravity_effect = 1;
    sed_secondary_flow(m, flow.cell_wet, flow.N_MANN, flow.WD, flow.inv_radius, susp_frac, work1, angle);
  }
  if (run.mod_gravity_effect == 1)
    sed_gravity_struiksma(m, flow.cell_wet, flow.ustar, flow.SLP_BEDX, flow.SLP_BEDY, susp_frac, work1, work2, angle);
  else if (run.mod_gravity_effect == 2)
    error_stop("Not ready for Wu nsed_solver", 1);
}

}  // namespace sol
