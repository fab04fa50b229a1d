// The text result maps beside the ZANC file: Tecplot (IGRAPH 2), the vertex file ZANN (3),
// legacy VTK (6) and the face-velocity file; the Tecplot dumps of set-up steps and the
// Tecplot views of cell roles and sediment results; the number-to-text helpers. Every map
// is written whole within one call on unit_map, in output units (the SI value times the
// unit factor of its entry of the output-variable table), except the VTK mesh and the face
// velocities, which stay in SI units.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "solver/core/pool_view.hpp"
#include "solver/results/cell_results.hpp"

namespace sol {

// <case>_TEC<ITAPE>.dat (steady runs <case>_TEC.dat). Columns: X, Y, bed and every selected
// position with a quantity (a selected position without one is left out with its header),
// then in a coastal run (MOD_MODULE 3) " WAVE_H(m)", " WAVE_Ang(m)" (mean direction in
// degrees), " WAVE_Fr(Hz)" (mean frequency; peak frequency with USER(6) 2), their vertex
// values from the wet cells only, then AX, AY, AM (advective accelerations, USER(26) >= 1).
// With VERTEX 0 the columns after the water surface (or after the bed, without it) are cell
// values, declared cell-centred; otherwise every column holds vertex values. An unstructured mesh gives one zone of
// quadrilaterals (a triangle repeats its third vertex); a structured mesh (IGFORM 1) one
// ordered I-J zone per block, without connectivity. Stops: ITAPE outside 0 to 9999
// ("Stopped in output_tecplot"), a file that cannot be opened (" *** ERROR: unable to open
// output file named "), a first cell of neither 3 nor 4 vertices ("Wrong Shape in
// outout_tecplt") and another such cell ("Stopped in output_tecplot NVTX"). Under the overland
// solvers the cell velocities and the water-surface slope are those of landflow_velocity, worked
// out first.
void output_tecplot(const CellResultFields& f);

// <case>_ZANN<ITAPE>.dat: the vertex twin of the ZANC file, comma-separated, one line per
// vertex after the header "  Point_ID," and the titles: vertex number (I8), x, y, bed and
// every selected position with a quantity (F19.9), in output units. A null (dry) value shows
// -999 in any unit; cells holding the null are left out of a vertex mean, and a vertex all of
// whose cells hold it shows -999. Under the overland solvers the cell velocities are those
// of landflow_velocity, worked out first. Stops: ITAPE outside 0 to 9999 ("Stopped in
// output_sms_vertex"), a file that cannot be opened (" *** ERROR: unable to open ZANN output
// file named ").
void output_sms_vertex(const CellResultFields& f);

// <case>_ascii<ITAPE>.vtk, legacy ASCII VTK: the mesh (vertices with their bed as third
// coordinate in SI units, cells with 0-based vertex ids, types 5 triangle, 9 quadrilateral,
// 7 polygon), then CELL_DATA with one array per selected column of the ZANC map of the same
// time, named by its header and holding the same values. Stops: ITAPE outside 0 to 9999
// ("Stopped in output_vtk_legacy"), a file that cannot be opened (" *** ERROR: unable to open
// VTK output file named "). Under the overland solvers the velocities are those of
// landflow_velocity, worked out first.
void output_vtk_legacy(const CellResultFields& f);

// <case>_faceV<ITAPE>.dat: the header " X(m) Y(m) Zbed(m) U(m/s) V(m/s) VelMag(m/s)", then
// per face (1X,1P,6E18.8) its midpoint, the bed there (means of its two vertices) and the
// face velocity components u, v with the speed, always in SI units. Stops: ITAPE outside 0
// to 9999 ("Stopped in output_faceV"), a file that cannot be opened (" *** ERROR: unable to
// open _faceV.dat named ").
void output_faceV(OneBased<const int> LFCVT2, OneBased<const double> u, OneBased<const double> v,
                  OneBased<const double> X, OneBased<const double> Y, OneBased<const double> ELEV);

// The face velocity components of the current cell fields, by momentum interpolation in
// velf1's output mode (water-surface gradient in SUX, SUY, face values and normal velocities
// in SCR1, the components in SCR2, SCR3), then output_faceV. A mobile-bed run writes the
// components that its last face-velocity computation kept. The overland solvers' cell
// velocities (landflow_velocity) go to the faces by face_uv, with their VELF.
void face_velocity_file();

// Tecplot dump of one or two cell fields (count 1 or 2) under the caller's file name, with
// X, Y, ELEV at the vertices (unit 89, closed at the end).
void tecplt(int count, OneBased<const int> LCLVT1, OneBased<const int> LCLVT2, OneBased<const double> X,
            OneBased<const double> Y, OneBased<const double> ELEV, OneBased<const double> VAR1,
            OneBased<const double> VAR2, std::string_view name);

// Tecplot dump of one cell field to <case><suffix>_TEC.dat, the suffix without trailing
// blanks (unit 45, closed at the end).
void tecplt_cell_var(OneBased<const int> LCLVT1, OneBased<const int> LCLVT2, OneBased<const double> VAR,
                     std::string_view suffix, OneBased<const double> X, OneBased<const double> Y,
                     OneBased<const double> ELEV);

// <case>_SPEC.dat: the mesh with the cell bed and the cell roles CHAN (cell_type), SOIL
// (cell_soil, 0 where the run keeps none) and LAND (cell_land), all cell-centred.
void output_special_zones();

// The sediment fields of output_sed_tecplot: cumulative bed change per cell [m], volumetric
// suspended concentration of cell c and class k at entry (k - 1) NCELL + c - 1, the number of
// classes and the specific gravity.
struct SedimentCells {
  OneBased<const double> ero_dep;
  std::span<const double> sed_conc;
  int sed_nfract = 0;
  double SPEC_GRAV = 0.0;
};

// <case>NSED_TEC<ITAPE>.dat: X, Y, the bed `bed_first`, its change bed_second - bed_first
// at the vertices, ero_dep and the concentration in mg/l at the cells, in feet with UNIT 2
// (the concentration is built in `scratch`).
void output_sed_tecplot(OneBased<const int> LCLVT1, OneBased<const int> LCLVT2, OneBased<const double> X,
                        OneBased<const double> Y, OneBased<const double> bed_first,
                        OneBased<const double> bed_second, OneBased<double> scratch, const SedimentCells& sed);

// `value` in decimal, left-adjusted in `field` with blanks after it; a value that does not
// fit fills the field with asterisks (a negative value in one character: one asterisk).
void uti_int_to_text(int value, std::span<char> field);

// '0'..'9' for 0..9, '*' for any other value.
char uti_digit_to_char(int d);

}  // namespace sol
