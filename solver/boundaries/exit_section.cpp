// The cross-sections and level tables of the normal-depth and critical-depth exits, and what
// the two kinds share at their first call.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "solver/boundaries/depth_exits.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

// Turns the faces of a depth exit into a table of area, width and wetted perimeter against water
// level, and reads values back from it. start_depth_exits pairs boundary rows with exits and opens
// the logs; build_exit_section takes such pairs and fills one section per call; table_lookup3
// needs a section filled that way, because it finds its row from the even step dz above z_min.
// tables_due tells when the tables have to be built again.
constexpr int max_log_index = 999;  // the log names hold three digits
constexpr double least_height = 10.0;  // [m] the table reaches at least this far above z_min
constexpr double top_margin = 0.1;     // [m] above the highest level the table must hold
constexpr double target_step = 0.02;   // [m]
constexpr int min_steps = 50, max_steps = 999;

}  // namespace

void start_depth_exits(DepthExits& d, const BoundaryTable& bt, const std::vector<int>& ids, const char* suffix,
                       const char* index_stop, const BoundaryLogTexts& texts) {
  const int n = static_cast<int>(ids.size());
  d.pairs.clear();
  for (int i = 1; i <= n; ++i)
    for (int b = 1; b <= bt.NBDF; ++b)
      if (bt.row(b).BD_ID == ids[entry_of(i)]) d.pairs.push_back({b, i});
  d.section.assign(ids.size(), ExitSection{});
  d.unit_base = run.next_unit;
  run.next_unit += n;
  for (int i = 1; i <= n; ++i) {
    if (i > max_log_index) error_stop(index_stop, i);
    open_boundary_log(d.unit_base + i, run.misc_folder + case_data.casename + suffix + zan::ffmt("(I0)", i) + ".dat",
                      texts);
  }
  d.ready = true;
}

bool tables_due(const DepthExits& d) {
  if (run.MOD_EROSION == 2 || run.ITIME < 2 || (run.IREST > 0 && d.calls < 2)) return true;
  // An exit without faces gets no levels from build_exit_section, so its empty Z keeps this true
  // at every call.
  return std::any_of(d.section.begin(), d.section.end(), [](const ExitSection& s) { return s.Z.empty(); });
}

bool build_exit_section(const MeshView& m, const BoundaryTable& bt, std::span<const std::array<int, 2>> pairs,
                        int exit, double elev_max, ExitSection& s) {
  s.plan.clear();
  s.slant.clear();
  s.bed.clear();
  for (const std::array<int, 2>& p : pairs) {
    if (p[1] != exit) continue;
    const int f = bt.row(p[0]).IFACE, v1 = m.vertex1(f), v2 = m.vertex2(f);
    const double dx = m.X(v2) - m.X(v1), dy = m.Y(v2) - m.Y(v1), dz = m.ELEV(v2) - m.ELEV(v1);
    s.plan.push_back(std::sqrt(dx * dx + dy * dy));
    s.slant.push_back(std::sqrt(dx * dx + dy * dy + dz * dz));
    s.bed.push_back(0.5 * (m.ELEV(v1) + m.ELEV(v2)));
  }
  if (s.bed.empty()) return false;
  const auto [low, high] = std::minmax_element(s.bed.begin(), s.bed.end());
  s.z_min = *low;
  const double d = std::max(elev_max - s.z_min, least_height);
  // With beds from 2 to 5 m and elev_max at 8 m, d is 10 m, more than the 3 m of bed range, so
  // z_top is 12.1 m.
  s.z_top = d <= *high - s.z_min ? *high + top_margin : s.z_min + d + top_margin;
  const double steps = std::min((s.z_top - s.z_min) / target_step + 1.0, static_cast<double>(max_steps));
  const int nlev = std::max(static_cast<int>(steps), min_steps);
  s.dz = (s.z_top - s.z_min) / nlev;
  const std::size_t rows = static_cast<std::size_t>(nlev) + 1;
  s.Z.assign(rows, s.z_min);
  s.A.assign(rows, 0.0);
  s.B.assign(rows, 0.0);
  s.P.assign(rows, 0.0);
  for (std::size_t j = 1; j < rows; ++j) {
    s.Z[j] = s.Z[j - 1] + s.dz;
    for (std::size_t k = 0; k < s.bed.size(); ++k) {
      if (s.bed[k] >= s.Z[j]) continue;
      s.B[j] += s.plan[k];
      s.P[j] += s.slant[k];
    }
    // A face counts with its full width once the level passes its mean bed, and the width at the
    // upper level holds for the whole step: 10 m of face at z_min gives 0.2 m2 after a step of
    // 0.02 m.
    s.A[j] = s.A[j - 1] + s.B[j] * s.dz;
  }
  return true;
}

LevelValues table_lookup3(double z, const ExitSection& s) {
  const std::size_t n = s.Z.size();
  // the first row above z, found from the even steps and then made exact against the levels
  const double steps = std::clamp((z - s.z_min) / s.dz, 0.0, static_cast<double>(n));
  // The steps are clamped before the cast, which is undefined for a negative value, and i stays in
  // 1..n-1 so that row i - 1 exists: 3.4 steps give i = 4.
  std::size_t i = std::clamp(static_cast<std::size_t>(steps) + 1, std::size_t{1}, n - 1);
  while (i > 1 && z < s.Z[i - 1]) --i;
  while (i < n - 1 && z >= s.Z[i]) ++i;
  // For z outside the table w leaves 0..1, and the end interval is continued as a straight line.
  const double w = (z - s.Z[i - 1]) / s.dz;
  LevelValues v;
  v.A = s.A[i - 1] + w * (s.A[i] - s.A[i - 1]);
  v.B = s.B[i - 1] + w * (s.B[i] - s.B[i - 1]);
  v.P = s.P[i - 1] + w * (s.P[i] - s.P[i - 1]);
  v.dB = (s.B[i] - s.B[i - 1]) / s.dz;
  v.dP = (s.P[i] - s.P[i - 1]) / s.dz;
  return v;
}

}  // namespace sol
