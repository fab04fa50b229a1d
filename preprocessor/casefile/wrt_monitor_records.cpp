// wrt_monitor_records: the monitor points and the monitor and exit lines of <case>.DAT
// (records 36 to 39), the lines in their written order.
//   (I4)   NPOINT: monitor points
//   [NPOINT > 0] per point (I9,2E20.10) its cell, X [m], Y [m]
//   (I4)   the number of monitor and exit lines
//   per line, each after its own label line: (2I8) Nface, Flag (0 monitor line, 1 exit);
//          (8I10) the Nface signed faces (+f along face f, -f against it, -99999999 none)
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/line_order.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"

namespace pre {

void wrt_monitor_records() {
  wrt_label("// Monitoring Point Output Info: NPOINT=number of points");
  wrt("(I4)", pd.NPOINT);
  if (pd.NPOINT > 0) {
    // point i at entry i-1
    const std::size_t n = static_cast<std::size_t>(pd.NPOINT);
    if (pd.mon_cell.size() < n || pd.mon_x.size() < n || pd.mon_y.size() < n)
      fatal_stop("Stopped in out_form: NPOINT exceeds the monitor points", pd.NPOINT);
    wrt_label("// CELL_ID X(meter) Y(meter) for all NPOINT points");
    for (int i = 0; i < pd.NPOINT; ++i)
      wrt("(I9,2E20.10)", pd.mon_cell[i], pd.mon_x[i] / pd.GSCALE, pd.mon_y[i] / pd.GSCALE);
  }
  wrt_label("// Number of MONITOR LINES + EXITs; output to _LNi.dat & _LN_EXITi.dat files");
  wrt("(I4)", pd.prt.nline);
  check_records(bnd.prt_line.size(), pd.prt.nline, "prt%nline");
  for (int k = 1; k <= pd.prt.nline; ++k) {
    const PrtLine& line = bnd.prt_line[case_lines.line_order[k]];
    wrt_label(
        "// LINE Information: Nface Flag(0 for monitor lines; 1 for exits) & then Face_ID(..) (negative for monitor "
        "lines)");
    wrt("(2I8)", line.Nface, line.Flag);
    wrt_list("(8I10)", entries(line.Face_ID, line.Nface));
  }
}

}  // namespace pre
