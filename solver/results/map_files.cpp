// Map file names by output index, the checked opening of a map, and the header and values
// of the comma-separated maps.
#include "solver/results/map_files.hpp"

#include <cmath>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

std::string map_file_name(std::string_view tag, std::string_view extension, std::string_view index_stop) {
  std::string name = case_data.casename + std::string(tag);
  if (run.ITRANS == 1) {
    const int index = run.ITAPE_int[0];
    if (index < 0 || index > max_map_index) error_stop(index_stop, index);
    name += std::to_string(index);
  }
  return name + std::string(extension);
}

void open_map(int unit, const std::string& name, std::string_view open_error) {
  if (!zan::unit_open(unit, name, zan::FileStatus::unknown))
    plain_stop("\n" + std::string(open_error) + name, zan::To::both);
}

OutputColumns value_columns(const CellResultFields& f, std::string_view writer) {
  const OutputColumns selected = selected_columns();
  OutputColumns values;
  for (int k = 0; k < selected.n; ++k) {
    const OutputColumn col = selected.column[static_cast<std::size_t>(k)];
    if (!has_cell_value(col.position)) continue;
    check_cell_value_data(col.position, f, writer);
    values.column[static_cast<std::size_t>(values.n++)] = col;
  }
  return values;
}

namespace {

void add_title(std::string& line, std::string_view header) {
  const std::string title = std::string(header) + ",";
  zan::fortran_write(line, "(A20)", std::span<const zan::FArg>({zan::farg(title)}));
}

}  // namespace

std::string comma_map_header(std::string_view label, const OutputColumns& values) {
  std::string line(label);
  // positions 1 to 3 hold entries 1 to 3
  for (int m = pos_x; m <= pos_bed; ++m) add_title(line, output_header(m));
  for (int k = 0; k < values.n; ++k) add_title(line, output_header(values.column[static_cast<std::size_t>(k)].entry));
  return line;
}

void add_map_value(std::string& line, double v) {
  constexpr int width = 19, decimals = 9;
  constexpr double too_wide = 999999999.5;  // F19.9 holds nine digits before the point
  if (!std::isfinite(v)) diverged_stop("A map would hold a value that is no number.");
  line += ',';
  // a finite value too wide for the fixed field keeps its width in the exponent form, which
  // every reader of the comma-separated map takes, instead of a field of asterisks
  if (std::abs(v) >= too_wide)
    zan::put_E(line, v, width, decimals + 1, 0, 1);
  else
    zan::put_F(line, v, width, decimals);
}

}  // namespace sol
