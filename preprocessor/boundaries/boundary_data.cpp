// line_of_reference: the monitor or exit line that a boundary record refers to. On a
// ZANGEOM mesh with monitor strings a reference is the line's record number itself; on
// other meshes it is a nodestring id, looked up in the line each nodestring became. A
// reference that names no line gives 0, which the callers report.
#include "preprocessor/boundaries/boundary_data.hpp"

#include "preprocessor/core/pre_data.hpp"

namespace pre {

int line_of_reference(int ref) {
  // the monitor strings of a ZANGEOM mesh come first and are numbered as their records
  if (msh.n_monitor_lines > 0) return ref >= 1 && ref <= pd.prt.nline ? ref : 0;
  return ref >= 1 && ref <= MAXBOD ? bnd.line_of_string[static_cast<std::size_t>(ref)] : 0;
}

}  // namespace pre
