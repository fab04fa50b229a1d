// build_line_order and written_line: the monitor and exit lines of <case>.DAT in ascending
// order of the nodestring they came from, and every reference to a line translated into
// the line's written position. Stored references are left as they are, so that the case
// file comes out the same however often it is written.
#include "preprocessor/casefile/line_order.hpp"

#include <algorithm>
#include <numeric>

#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

struct RefMessages {
  const char* no_line;      // the reference names no line (code: the line found, 0 for none)
  const char* no_position;  // the line has no written position (code: the object's number)
};

const RefMessages& messages(LineRef object) {
  static const RefMessages table[] = {
      {"Wrong Monitor_Line_ID for EXIT_ND Q computation#5; out_form",
       "Wrong Monitor_Line_ID for EXIT_ND Q computation#2; out_form"},
      {"Wrong Monitor_Line ID at EXIT-Q for Q computation#1; out_form",
       "Wrong Monitor_Line ID at EXIT-Q for Q computation#2; out_form"},
      {"Wrong Monitor_Line_ID used by EXIT_H Rating Curve Q computation#1; out_form",
       "Wrong Monitor_Line_ID used by EXIT_H Rating Curve Q computation#2; out_form"},
      {"Wrong Monitor_Line ID at Downstream of Pressure Zone#1; out_form",
       "Wrong Monitor_Line ID at Pressure Zone#2; out_form"},
      {"Wrong Monitor ID at INTERNAL for Rating Curve computation#2; out_form",
       "Wrong Monitor ID at INTERNAL for Rating Curve computation#3; out_form"},
  };
  return table[static_cast<int>(object)];
}

}  // namespace

void build_line_order() {
  const int n = pd.prt.nline;
  case_lines.line_order.assign(static_cast<std::size_t>(n) + 1, 0);
  case_lines.line_position.assign(static_cast<std::size_t>(n) + 1, 0);
  if (n <= 0) return;
  std::iota(case_lines.line_order.begin() + 1, case_lines.line_order.end(), 1);
  if (msh.n_monitor_lines < 1)
    std::stable_sort(case_lines.line_order.begin() + 1, case_lines.line_order.end(),
                     [](int a, int b) { return bnd.prt_line[a].ID < bnd.prt_line[b].ID; });
  for (int k = 1; k <= n; ++k) case_lines.line_position[case_lines.line_order[k]] = k;
}

int written_line(int ref, LineRef object, int number) {
  if (ref <= 0 || msh.n_monitor_lines >= 1) return ref;
  const RefMessages& m = messages(object);
  // a nodestring that is no line, or a line beyond the records, has no place in the order;
  // the line count bounds every reference (a rating curve may well name a line whose
  // position lies beyond the number of flow boundaries)
  const int j = line_of_reference(ref);
  if (j < 1 || j > pd.prt.nline) fatal_stop(m.no_line, j);
  const int position = case_lines.line_position[j];
  if (position < 1 || position > pd.prt.nline)
    fatal_stop(m.no_position, object == LineRef::rating_curve ? position : number);
  return position;
}

}  // namespace pre
