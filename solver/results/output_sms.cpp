// output_sms: the cell result file ZANC, <case>_ZANC<i>.dat, written whole at one output time.
//   line 1: " Point_ID, " then per column its header and a comma, right-aligned in 20 columns
//   lines 2..NCELL+1: cell (I8), ",x,y,bed" and ",value" per column (F19.9), output units;
//   the water surface of a dry cell shows -999.000000000 in any unit.
#include <string>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/results/output_results.hpp"
#include "solver/results/output_variables.hpp"

namespace sol {

namespace {

constexpr int max_map_index = 9999;  // ZANC files of one run
constexpr int value_width = 19, value_decimals = 9;

// The selected positions with a cell quantity, each checked against the run's data.
OutputColumns value_columns(const CellResultFields& f) {
  const OutputColumns selected = selected_columns();
  OutputColumns values;
  for (int k = 0; k < selected.n; ++k) {
    const OutputColumn col = selected.column[static_cast<std::size_t>(k)];
    if (!has_cell_value(col.position)) continue;
    check_cell_value_data(col.position, f, "output_sms");
    values.column[static_cast<std::size_t>(values.n++)] = col;
  }
  return values;
}

std::string zanc_name() {
  if (run.ITRANS != 1) return case_data.casename + "_ZANC.dat";
  const int index = run.ITAPE_int[0];
  if (index < 0 || index > max_map_index) error_stop("Stopped in output_sms ITAPE", index);
  return case_data.casename + "_ZANC" + std::to_string(index) + ".dat";
}

void add_title(std::string& line, std::string_view header) {
  const std::string title = std::string(header) + ",";
  zan::fortran_write(line, "(A20)", std::span<const zan::FArg>({zan::farg(title)}));
}

std::string header_line(const OutputColumns& values) {
  std::string line = " Point_ID, ";
  // positions 1 to 3 hold entries 1 to 3
  for (int m = pos_x; m <= pos_bed; ++m) add_title(line, output_header(m));
  for (int k = 0; k < values.n; ++k) add_title(line, output_header(values.column[static_cast<std::size_t>(k)].entry));
  return line;
}

void add_value(std::string& line, double v) {
  line += ',';
  zan::put_F(line, v, value_width, value_decimals);
}

}  // namespace

void output_sms(const CellResultFields& f) {
  const OutputColumns values = value_columns(f);
  if (run.MOD_SOLVER != 3) error_stop("Stopped in gradient_nv.f90 MOD_SOL", run.MOD_SOLVER);
  const std::string name = zanc_name();
  if (!zan::unit_open(unit_map, name, zan::FileStatus::unknown))
    plain_stop("\n *** ERROR: unable to open ZANC output file named " + name, zan::To::both);
  zan::unit_write(unit_map, header_line(values));

  std::array<double, n_output_positions> factor{};
  for (int k = 0; k < values.n; ++k)
    factor[static_cast<std::size_t>(k)] = output_factor(values.column[static_cast<std::size_t>(k)].entry);
  const double fx = output_factor(pos_x), fy = output_factor(pos_y), fz = output_factor(pos_bed);
  std::string line;
  for (int c = 1; c <= f.cell_type.size(); ++c) {
    line.clear();
    zan::put_I(line, c, 8);
    add_value(line, f.CELL_X(c) * fx);
    add_value(line, f.CELL_Y(c) * fy);
    add_value(line, f.CELL_ELEV(c) * fz);
    for (int k = 0; k < values.n; ++k)
      add_value(line, cell_result_value(values.column[static_cast<std::size_t>(k)].position, c, f,
                                        factor[static_cast<std::size_t>(k)]));
    zan::unit_write(unit_map, line);
  }
  zan::unit_close(unit_map);
}

}  // namespace sol
