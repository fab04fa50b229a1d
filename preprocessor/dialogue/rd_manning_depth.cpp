// rd_manning_depth: a table of Manning n against water depth, named in a roughness answer.
//
// Manning-versus-depth file (unit 81), text:
//   comment lines   leading lines that begin (after blanks) with "//" or "!"
//   WD n            one row per point: water depth [m] and Manning n [s/m^(1/3)], numbers
//                   separated by blanks or commas; the solver takes n1 below WD1 and n_m
//                   above the last depth WD_m
#include "common/console.hpp"
#include "common/fatal.hpp"
#include "common/units.hpp"
#include "preprocessor/core/data_table.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/dialogue/roughness.hpp"

namespace pre {

namespace {
constexpr double n_of_an_empty_table = 0.05;
}

int rd_manning_depth(const std::string& file, double& first_n) {
  TableFile f{unit_manning, file};
  if (!zan::unit_open(unit_manning, file, zan::FileStatus::old))
    throw zan::Stop(zan::Stop::plain, " *** ERROR: unable to open Manning Data File! name: " + file);
  first_n = n_of_an_empty_table;
  int rows = 0;
  double depth_n[2] = {0.0, 0.0};
  if (skip_table_header(f)) {
    while (read_table_row(f, depth_n)) {
      if (rows == 0) first_n = depth_n[1];
      ++rows;
    }
  }
  zan::unit_close(unit_manning);
  return rows;
}

}  // namespace pre
