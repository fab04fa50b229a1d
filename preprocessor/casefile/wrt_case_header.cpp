// wrt_case_header: the three header lines of <case>.DAT and its first two records.
//   "// This input file was created by ZAN2D-Pre for use by ZAN-2D"
//   "// casename of the problem:  " + case name (trimmed)
//   "// JobName:  " + job description in its full 400 characters
//   (L,2X,3I4)  TWOD (T two-dimensional, F three-dimensional), IOUTP (0), |IGFORM| mesh kind, PRT_FaceV (0/1)
//   (5I12)      NCELLT NVERTT NFACET NBDF NCLVT: cells, vertices, faces, boundary faces, cell-vertex entries
#include <cstdlib>

#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

constexpr std::size_t job_name_length = 400;

}  // namespace

void wrt_case_header() {
  wrt_line("// This input file was created by ZAN2D-Pre for use by ZAN-2D");
  wrt_line("// casename of the problem:  " + std::string(trimmed(pd.case_name)));
  wrt_line("// JobName:  " + full_length(pd.JobName, job_name_length));
  wrt_label("// TWOD IOUTP IGFORM PRT_FaceV(0/1)");
  // a logical is written as T or F right-aligned in two columns
  wrt("(A2,2X,3I4)", pd.TWOD != 0 ? "T" : "F", pd.IOUTP, std::abs(pd.IGFORM), pd.PRT_FaceV);
  wrt_label("// NCELLT NVERTT NFACET NBDF NCLVT");
  wrt("(5I12)", msh.NCELLT, msh.NVERTT, msh.NFACET, msh.NBDF, msh.NCLVT);
}

}  // namespace pre
