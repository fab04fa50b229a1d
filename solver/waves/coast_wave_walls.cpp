// coast_wall_sector_report and out_wave_wall_losses: the walls that lose waves outside the
// direction sector, said at the start of a coastal run and summed up at its end.
#include "solver/waves/coast_wave_walls.hpp"

#include <cmath>
#include <cstddef>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/waves/coast_action_bin.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The directions marked in `lost` as ranges of neighbours in the grid: "35 to 70 degrees",
// "0, 15 and 60 to 70 degrees".
std::string direction_ranges(const WaveState& s, const std::vector<char>& lost) {
  std::vector<std::string> ranges;
  for (std::size_t i = 0; i < lost.size();) {
    if (!lost[i]) {
      ++i;
      continue;
    }
    std::size_t last = i;
    while (last + 1 < lost.size() && lost[last + 1]) ++last;
    ranges.push_back(last == i ? fmt::format("{:.4g}", degrees(s.theta[i]))
                               : fmt::format("{:.4g} to {:.4g}", degrees(s.theta[i]), degrees(s.theta[last])));
    i = last + 1;
  }
  std::string text;
  for (std::size_t k = 0; k < ranges.size(); ++k)
    text += (k == 0 ? "" : k + 1 == ranges.size() ? " and " : ", ") + ranges[k];
  return text + " degrees";
}

}  // namespace

void coast_wall_sector_report(const MeshView& m, const BoundaryTable& bt) {
  WaveState& s = waves;
  // the directions each wall boundary loses, by boundary id (0: the walls without a nodestring)
  std::map<int, std::vector<char>> lost;
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (row.type() != WALL || row.ICELL <= 0) continue;
    const double nx = m.LOUT(row.ILINK) * m.UNX(row.IFACE), ny = m.LOUT(row.ILINK) * m.UNY(row.IFACE);
    for (int i = 1; i <= s.n_theta; ++i) {
      if (!(wall_lost_share(s, nx, ny, i) > 1e-12)) continue;
      std::vector<char>& marks = lost[row.BD_ID];
      marks.resize(static_cast<std::size_t>(s.n_theta), 0);
      marks[static_cast<std::size_t>(i - 1)] = 1;
    }
  }
  s.walls_lose = !lost.empty();
  const std::string sector =
      s.n_theta == 1 ? "a grid of a single direction has no mirror image to return them into"
                     : fmt::format("their mirror images lie outside the direction sector {:.4g} to {:.4g} degrees",
                                   degrees(s.theta.front()), degrees(s.theta.back()));
  for (const auto& [id, marks] : lost) {
    const std::string wall = id == 0 ? "the walls without a nodestring" : fmt::format("WALL boundary {}", id);
    const std::string line = fmt::format(" *** Warning: the waves of directions {} that reach {} are lost there: {}",
                                         direction_ranges(s, marks), wall, sector);
    zan::say("", zan::To::both);
    zan::say(line, zan::To::both);
  }
}

double wave_field_energy(std::span<const double> VOL) {
  const WaveState& s = waves;
  double energy = 0.0;
  for (int j = 1; j <= s.n_sigma; ++j) {
    double held = 0.0;
    for (int i = 1; i <= s.n_theta; ++i)
      for (int c = 1; c <= s.ncell; ++c)
        if (s.wave_wet[static_cast<std::size_t>(c - 1)] > 0) held += s.action[s.at(c, i, j)] * VOL[static_cast<std::size_t>(c - 1)];
    energy += bin_energy(j) * held;
  }
  return energy;
}

namespace {

// One line of the summary's wave energy budget: `what`, then `lost` as a share of `came` or,
// when nothing came in, as an amount.
void say_wave_share(const char* what, double lost, double came) {
  const std::string wind = case_data.wave.src_wind > 0 ? " (the wind's input not counted)" : "";
  zan::say("", zan::To::both);
  if (came > 0.0)
    zan::say(zan::ffmt("(A,F8.2,A)", what, 100.0 * lost / came,
                       " % of the wave energy that came in through EXIT-H faces or was held at the start") +
                 wind,
             zan::To::both);
  else
    zan::say(zan::ffmt("(A,1PE12.4,A)", what, lost, " m4, while none came in through EXIT-H faces or was held at the start") +
                 wind,
             zan::To::both);
}

}  // namespace

void out_wave_wall_losses() {
  const double lost = run.ITAPE_real[tape_wave_wall_loss], came = run.ITAPE_real[tape_wave_brought_in];
  if (waves.walls_lose || lost > 0.0)
    say_wave_share(" Wave energy lost through walls outside the direction sector =", lost, came);
  // a share the line would show as 0.00 % is the round-off of a current at rest, not a loss
  const double off_grid = run.ITAPE_real[tape_wave_grid_loss];
  if (came > 0.0 ? std::abs(100.0 * off_grid / came) >= 0.005 : off_grid != 0.0)
    say_wave_share(" Wave energy lost through the ends of the frequency grid =", off_grid, came);
}

}  // namespace sol
