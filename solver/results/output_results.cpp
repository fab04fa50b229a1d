// output_results: the result maps of one output time. Order: the count of cells under
// pressure flow (pressure zones from nodestring pairs only), the map writer of IGRAPH, the
// face-velocity file.
#include "solver/results/output_results.hpp"

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/results/output_xmdf.hpp"
#include "solver/results/text_maps.hpp"

namespace sol {

int pressurized_cells(OneBased<const int> cell_type, OneBased<const int> cell_press, OneBased<const double> WD) {
  int n = 0;
  for (int c = 1; c <= cell_type.size(); ++c)
    if (WD(c) > run.WD_MIN && cell_type(c) > 0 && cell_press(c) > 0) ++n;
  return n;
}

void output_results() {
  if (run.N_PRESS > 0) {
    const int n = pressurized_cells(int_view(pool.is.cell_type), int_view(pool.is.cell_press), real_view(pool.rs.WD));
    const std::string line = zan::ffmt("(/,' ==> Pressurized Zone Info: Number of Cells Pressurized = ',I6)", n);
    zan::say(line, zan::To::summary);
    zan::say(line, zan::To::screen);
  }
  switch (run.IGRAPH) {
    case 1:
      output_sms(cell_result_fields());
      break;
    case 2:
      output_tecplot(cell_result_fields());
      break;
    case 3:
      output_sms_vertex(cell_result_fields());
      break;
    case 4:
      output_xmdf();
      break;
    case 5:
      output_xmdf_cell();
      break;
    case 6:
      output_vtk_legacy(cell_result_fields());
      break;
    default:
      break;  // no map format chosen
  }
  if (run.PRT_FaceV) face_velocity_file();
}

}  // namespace sol
