// out_form: <case>.DAT, the solver's main input, in one pass over the module data. The file
// is a sequence of records, each a label line "// ..." and data lines in fixed formats
// (see the writers of the record groups); the solver reads it by position. The mesh block
// stands before the run-control records in the three-dimensional layout and after the
// special exits in the two-dimensional one. The file stays open on unit 11 when a
// temperature or sediment block is to be appended.
#include "preprocessor/casefile/out_form.hpp"

#include <cstdlib>

#include "common/units.hpp"
#include "preprocessor/casefile/line_order.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"

namespace pre {

namespace {

void wrt_records() {
  const bool two_d = pd.TWOD != 0;
  wrt_case_header();
  if (!two_d) wrt_mesh_block();
  wrt_run_control();
  wrt_function_counts();
  wrt_watershed_records();
  wrt_monitor_records();
  wrt_sources_and_exits();
  if (two_d) wrt_mesh_block();
  wrt_boundary_faces();
  wrt_cell_arrays();
  wrt_function_tables();
  wrt_inlets_and_cell_lists();
  wrt_structures();
  if (std::abs(pd.IGFORM) == 1) wrt_block_numbering();
  wrt_output_selection();
}

}  // namespace

void out_form() {
  build_line_order();
  // a case file takes its name only when written whole, its appended block included
  if (!zan::unit_open(unit_aux, case_file(".DAT"), zan::FileStatus::whole))
    fatal_stop("Stopped in out_form OPEN ERROR", 1);
  case_text = CaseText{};
  write_case_text(unit_aux, wrt_records);
  if (pd.MOD_TEMPERATURE < 1 && pd.MOD_EROSION < 2) zan::unit_close(unit_aux);
}

}  // namespace pre
