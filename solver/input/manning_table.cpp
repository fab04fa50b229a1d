// manning_table and manning_update. A Manning table file (unit 88) holds comment lines
// ("//" or "!") and then Np pairs of water depth [m] (ascending) and Manning n (above 0),
// any number of values per line (lines of any length), to the end of the file. Zone z
// becomes general function n_func_case + z, linear, its points after those in use; a cell
// of material ID takes the table of the first zone with that ID.
#include "solver/input/manning_table.hpp"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/read_aline.hpp"
#include "solver/core/run_data.hpp"
#include "solver/input/spline.hpp"

namespace sol {

namespace {

constexpr int linear_fit = 1;

// Reads the pairs of one table into XFUNC/YFUNC from position p + 1 (1-based), at most Np
// of them; returns the number of pairs in the file.
int read_table_file(const std::string& file_name, int p, int Np) {
  const std::string name(zan::trim(file_name));
  if (!zan::file_exists(name)) error_stop("Manning!WD Data File does not exist in manning_table.f90", 1);
  if (!zan::unit_open(unit_manning, name, zan::FileStatus::old))
    error_stop("Unable to open Manning~WD Data file in manning_table.f90!", 1);
  // The pairs are a list over the lines, any number to a line: every line is split whole,
  // since the word reader's line and word limits would cut a long line of pairs short.
  std::vector<double> values;
  std::string line;
  while (zan::unit_read_line(unit_manning, line)) {
    const std::string_view text = zan::trim(line);
    if (is_comment_line(text)) continue;
    for_each_word(text, [&](std::string_view word) { values.push_back(rread(word, unit_manning)); });
  }
  zan::unit_close(unit_manning);
  if (values.size() % 2 != 0)
    error_stop("Stopped in manning_table.f90: a depth without its Manning n in " + name,
               static_cast<long>(values.size()));
  const int pairs = static_cast<int>(values.size() / 2);
  for (int k = 1; k <= pairs; ++k) {
    const double n = values[2 * entry_of(k) + 1];
    if (!(n > 0.0))
      error_stop("Stopped in manning_table.f90: the Manning n " + fmt::format("{}", n) + " of point " +
                     std::to_string(k) + " in " + name + " is not above 0",
                 k);
  }
  for (int k = 1; k <= pairs && k <= Np; ++k) {
    const std::size_t at = entry_of(p + k);  // point k of the function, after the p points before it
    if (at >= pool.XFUNC.size()) break;
    pool.XFUNC[at] = values[2 * entry_of(k)];
    pool.YFUNC[at] = values[2 * entry_of(k) + 1];
  }
  return pairs;
}

}  // namespace

void manning_table(std::span<int> cell_type, std::span<int> cell_manning) {
  const std::vector<ManningZone>& zones = case_data.manning_zone;
  run.POINTER_FUNC = run.pointer_func_case;
  for (std::size_t z = 0; z < zones.size(); ++z) {
    const int p = run.POINTER_FUNC;
    const std::size_t f = static_cast<std::size_t>(run.n_func_case) + z;
    pool.LFUNC[3 * f] = p + 1;
    pool.LFUNC[3 * f + 1] = zones[z].Np;
    pool.LFUNC[3 * f + 2] = linear_fit;
    run.POINTER_FUNC = p + zones[z].Np;
    const int pairs = read_table_file(zones[z].Fname, p, zones[z].Np);
    if (pairs != zones[z].Np) error_stop("Mismatch in number of data point of n~WD in manning_table.f90", pairs);
  }
  for (std::size_t c = 0; c < cell_manning.size(); ++c) {
    cell_manning[c] = 0;
    if (cell_type[c] == 0) continue;
    for (std::size_t z = 0; z < zones.size(); ++z) {
      if (zones[z].ID != cell_type[c]) continue;
      cell_manning[c] = run.n_func_case + static_cast<int>(z) + 1;
      break;
    }
  }
  run.pointer_func_case = run.POINTER_FUNC;
  for (int& t : cell_type)
    if (t > 0) t = 1;
}

void manning_update(std::span<const int> cell_manning, std::span<double> N_MANN, std::span<const double> WD) {
  if (run.MOD_MANNING < 1) return;
  const std::span<const double> x(pool.XFUNC), y(pool.YFUNC);
  for (std::size_t c = 0; c < cell_manning.size(); ++c) {
    const int k = cell_manning[c];
    if (k == 0) continue;
    const std::size_t row = 3 * entry_of(k);
    const std::size_t first = entry_of(pool.LFUNC[row]);
    const std::size_t n = static_cast<std::size_t>(pool.LFUNC[row + 1]);
    N_MANN[c] =
        function_g(1, WD[c], x.subspan(first, n), y.subspan(first, n), y.subspan(first, n), pool.LFUNC[row + 2]);
  }
}

}  // namespace sol
