// output_sms: the cell result file ZANC, <case>_ZANC<i>.dat, written whole at one output time.
//   line 1: " Point_ID, " then per column its header and a comma, right-aligned in 20 columns
//   lines 2..NCELL+1: cell (I8), ",x,y,bed" and ",value" per column (F19.9), output units;
//   the water surface of a dry cell shows -999.000000000 in any unit.
// The velocities of an overland run are formed first (landflow_velocity), as for every map
// of those solvers.
#include <string>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/landflow_velocity.hpp"
#include "solver/results/map_files.hpp"
#include "solver/results/output_results.hpp"
#include "solver/results/output_variables.hpp"

namespace sol {

void output_sms(const CellResultFields& f) {
  const OutputColumns values = value_columns(f, "output_sms");
  if (run.MOD_SOLVER != 3) landflow_velocity(real_view(pool.rs.WD));
  const std::string name = map_file_name("_ZANC", ".dat", "Stopped in output_sms ITAPE");
  open_map(unit_map, name, " *** ERROR: unable to open ZANC output file named ");
  zan::unit_write(unit_map, comma_map_header(" Point_ID, ", values));

  std::array<double, n_output_positions> factor{};
  for (int k = 0; k < values.n; ++k)
    factor[static_cast<std::size_t>(k)] = output_factor(values.column[static_cast<std::size_t>(k)].entry);
  const double fx = output_factor(pos_x), fy = output_factor(pos_y), fz = output_factor(pos_bed);
  std::string& block = map_block();
  for (int c = 1; c <= f.cell_type.size(); ++c) {
    zan::put_I(block, c, 8);
    add_map_value(block, f.CELL_X(c) * fx);
    add_map_value(block, f.CELL_Y(c) * fy);
    add_map_value(block, f.CELL_ELEV(c) * fz);
    for (int k = 0; k < values.n; ++k)
      add_map_value(block, cell_result_value(values.column[static_cast<std::size_t>(k)].position, c, f,
                                             factor[static_cast<std::size_t>(k)]));
    map_line_end(unit_map, block);
  }
  map_block_write(unit_map, block);
  zan::unit_close(unit_map);
}

}  // namespace sol
