// The records of the Tecplot ASCII files of the solver (result maps, set-up dumps, views):
// one finite-element zone of quadrilaterals over the whole mesh, or ordered I-J zones, with
// the values in blocks, one variable after the other.
//   VARIABLES  " VARIABLES =" and the 16-character headers, each after a blank, FORMAT
//              (A,30(1X,A16)), so that a header filling its field stays apart from the one
//              before it; the headers past the 30th continue on the next lines
//   ZONE       ZONE T="Zone-Un-1",N=<vertices>,E=<cells>,ET=QUADRILATERAL,F=FEBLOCK
//   DT         DT=(DOUBLE DOUBLE ... ), one DOUBLE per variable
//   VARLOCATION  cell-centred variables `first`..nvar: "VARLOCATION=(first=CELLCENTERED,",
//              then (I2,'=CELLCENTERED,') per variable and (I2,'=CELLCENTERED)') for the last
//   blocks     FORMAT (1P,5E16.8), five values a line, each block on new lines
//   cells      FORMAT (10I8) per cell: its vertices, a triangle's third vertex repeated
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "solver/core/pool_view.hpp"

namespace sol {

void tecplot_variables(int unit, std::span<const std::string> headers);

// The zone record of the finite-element zone over the whole mesh.
void tecplot_fe_zone(int unit, int nvert, int ncell);

void tecplot_dt(int unit, int nvar);

// The location record for variables first..nvar at the cell centres; none when nvar < first.
void tecplot_varlocation(int unit, int first, int nvar);

// The values in lines of five in 1PE16.8, a blank before every number (put_exponent_lines).
void tecplot_block(int unit, std::span<const double> values);

// One line per cell c of LCLVT1/LCLVT2 (offsets, vertices); a cell of neither 3 nor 4
// vertices stops the run with `stop` and its vertex count.
void tecplot_cells(int unit, OneBased<const int> LCLVT1, OneBased<const int> LCLVT2, int ncell, std::string_view stop);

}  // namespace sol
