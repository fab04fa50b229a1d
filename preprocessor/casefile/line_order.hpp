// Order in which <case>.DAT lists the monitor and exit lines, and the references to a line
// as the file writes them: the solver numbers the lines by their place in the file.
#pragma once
#include <vector>

namespace pre {

struct LineOrder {
  std::vector<int> line_order;     // written position k (entry k) -> line record of prt_line
  std::vector<int> line_position;  // line record i (entry i) -> written position
};

inline LineOrder case_lines;  // kept from out_form to the end of the run

// The objects that refer to a line, each with its own messages.
enum class LineRef { exit_normal, inlet, rating_curve, pressure_zone, internal };

// Lines of a 2DM or ZANM mesh in ascending order of their nodestring id (lines of one id in
// the order they were made); the monitor strings of a ZANGEOM mesh in their stored order.
void build_line_order();

// The reference `ref` of object number `number` as written: a nodestring id turned into the
// written position of its line. Values <= 0, and every reference on a ZANGEOM mesh with
// monitor strings, are written unchanged. A reference that names no line stops the run.
int written_line(int ref, LineRef object, int number);

}  // namespace pre
