// coast_symmetry_side_report: the SYMM sides that block the longshore current of oblique
// waves, said at the start of a coastal run.
#include "solver/waves/coast_symmetry_sides.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "solver/core/run_data.hpp"
#include "solver/waves/coast_action_bin.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

// Without this margin, waves running straight at or along a side would still be reported when
// rounding leaves them an angle slightly above zero.
constexpr double least_angle = 0.5;  // [degrees] an angle below it counts as along the side

}  // namespace

// The result lies between 0 and 45 degrees, because the arcsine of sin(2 phi) cannot tell phi from
// 90 - phi: single directions at 20 and at 70 degrees from the normal both give 20.
double spectrum_angle_to_face(std::span<const double> energy, double nx, double ny) {
  const WaveState& s = waves;
  double along_across = 0.0, total = 0.0;
  for (std::size_t i = 0; i < energy.size(); ++i) {
    const double cs = std::cos(s.theta[i]), sn = std::sin(s.theta[i]);
    const double across = cs * nx + sn * ny, along = -cs * ny + sn * nx;
    // The sign is kept in the sum, so equal energy at +20 and -20 degrees from the normal cancels
    // to 0.
    along_across += energy[i] * along * across;
    total += energy[i];
  }
  // Written as a negation so that a NaN total also returns 0, as an empty spectrum does, before
  // the division.
  if (!(total > 0.0)) return 0.0;
  // sin(phi) cos(phi) = sin(2 phi) / 2
  const double twice = std::asin(std::clamp(2.0 * along_across / total, -1.0, 1.0));
  return std::abs(0.5 * twice) * 180.0 / std::numbers::pi;
}

void coast_symmetry_side_report(const MeshView& m, const BoundaryTable& bt) {
  const WaveState& s = waves;
  if (run.RADIATION <= 0) return;
  // the boundary spectrum's energy by direction
  std::vector<double> energy(static_cast<std::size_t>(s.n_theta), 0.0);
  for (int i = 1; i <= s.n_theta; ++i)
    for (int j = 1; j <= s.n_sigma; ++j)
      energy[static_cast<std::size_t>(i - 1)] += bin_energy(j) * s.action_bc[s.bin(i, j)];
  std::map<int, double> largest;  // by boundary number
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    // The ICELL test has to stand before the wet flag, whose index comes from the row's cell.
    if (row.type() != SYMM || row.ICELL <= 0 || s.wave_wet[static_cast<std::size_t>(row.cell() - 1)] < 1) continue;
    const double nx = m.LOUT(row.ILINK) * m.UNX(row.IFACE), ny = m.LOUT(row.ILINK) * m.UNY(row.IFACE);
    const double angle = spectrum_angle_to_face(energy, nx, ny);
    // A boundary enters the map only here, so one whose faces all stay within the margin gets no
    // line.
    if (angle > least_angle) largest[row.BD_ID] = std::max(largest[row.BD_ID], angle);
  }
  for (const auto& [id, angle] : largest) {
    zan::say("", zan::To::both);
    zan::say(fmt::format(" *** Warning: the waves of the boundary spectrum meet SYMM boundary {} at {:.3g} degrees; it "
                         "passes no water, so it blocks the current they drive along the coast, and the water level "
                         "tilts along the coast instead",
                         id, angle),
             zan::To::both);
  }
}

}  // namespace sol
