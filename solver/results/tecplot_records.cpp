// Records of the Tecplot ASCII files through the Fortran-format layer.
#include "solver/results/tecplot_records.hpp"

#include <vector>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/results/map_files.hpp"

namespace sol {

// When the headers outnumber the 30 repeats, Fortran format reversion restarts at the group
// 30(1X,A16) and not at the leading A, so a continuation line holds headers alone.
void tecplot_variables(int unit, std::span<const std::string> headers) {
  std::vector<zan::FArg> items;
  items.reserve(headers.size() + 1);
  items.push_back(zan::farg(" VARIABLES ="));
  for (const std::string& h : headers) items.push_back(zan::farg(h));
  std::string out;
  zan::fortran_write(out, "(A,30(1X,A16))", items);
  zan::unit_write(unit, out);
}

void tecplot_fe_zone(int unit, int nvert, int ncell) {
  zan::unit_write(unit, "ZONE T=\"Zone-Un-1\",N=" + std::to_string(nvert) + ",E=" + std::to_string(ncell) +
                            ",ET=QUADRILATERAL,F=FEBLOCK");
}

void tecplot_dt(int unit, int nvar) {
  std::string out = "DT=(";
  for (int k = 0; k < nvar; ++k) out += "DOUBLE ";
  zan::unit_write(unit, out + ")");
}

void tecplot_varlocation(int unit, int first, int nvar) {
  if (nvar < first) return;
  const std::string opener = "VARLOCATION=(" + std::to_string(first) + "=CELLCENTERED";
  // A single variable closes its record here; the general path below would name it twice, once in
  // the opener and once as the last entry.
  if (nvar == first) {
    zan::unit_write(unit, opener + ")");
    return;
  }
  std::string out = opener + ",";
  // With first 5 and nvar 6 this loop adds nothing, and the record is the opener for 5 followed by
  // the closing line for 6.
  for (int k = first + 1; k < nvar; ++k) out += "\n" + zan::ffmt("(I2,'=CELLCENTERED,')", k);
  zan::unit_write(unit, out + "\n" + zan::ffmt("(I2,'=CELLCENTERED)')", nvar));
}

void tecplot_block(int unit, std::span<const double> values) {
  std::string out;
  put_exponent_lines(out, values, 5, 16, 8);
  zan::unit_write(unit, out);
}

void tecplot_cells(int unit, OneBased<const int> LCLVT1, OneBased<const int> LCLVT2, int ncell, std::string_view stop) {
  constexpr int cells_per_write = 4096;
  std::string out;
  for (int c = 1; c <= ncell; ++c) {
    // Offsets count the entries before a cell, so LCLVT1 needs ncell + 1 values: offsets 0, 4, 7
    // give cell 2 first = 5, count = 3.
    const int first = LCLVT1(c) + 1, count = LCLVT1(c + 1) - LCLVT1(c);
    if (count != 3 && count != 4) {
      // The buffered lines go out before the stop, so the file shows every cell ahead of the bad
      // one.
      if (!out.empty()) zan::unit_write(unit, out);
      error_stop(stop, count);
    }
    if (!out.empty()) out += '\n';
    for (int s = first; s < first + count; ++s) zan::put_I(out, LCLVT2(s), 8);
    if (count == 3) zan::put_I(out, LCLVT2(first + 2), 8);
    if (c % cells_per_write == 0 || c == ncell) {
      zan::unit_write(unit, out);
      out.clear();
    }
  }
}

}  // namespace sol
