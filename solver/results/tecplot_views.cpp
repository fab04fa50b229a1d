// Tecplot files outside the result maps: the dumps of one or two cell fields that set-up
// steps write (tecplt, tecplt_cell_var), and the views of the cell roles (<case>_SPEC.dat)
// and of sediment results (<case>NSED_TEC<i>.dat). One finite-element zone of the mesh each,
// values in blocks (tecplot_records.hpp); every file is closed at the end of its call.
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/results/map_files.hpp"
#include "solver/results/output_results.hpp"
#include "solver/results/output_variables.hpp"
#include "solver/results/tecplot_records.hpp"
#include "solver/results/text_maps.hpp"

namespace sol {

namespace {

constexpr int unit_tecplt = 89, unit_cell_var = 45;
constexpr std::string_view open_error = " *** ERROR: unable to open output file named ";
// One litre of water weighs 1e6 mg, so a volume fraction of 0.001 at specific gravity 2.65 gives
// 0.001 * 2.65 * 1e6 = 2650 mg/l.
constexpr double mg_per_l_per_volume_fraction = 1e6;  // times the specific gravity

// The first n values of a field (a vertex or a cell field, or a scratch slice holding one).
void block(int unit, OneBased<const double> values, int n) {
  // The view may be longer than n, as a scratch slice can be, but never shorter: first() has
  // undefined behaviour beyond the end of the span.
  tecplot_block(unit, values.all().first(static_cast<std::size_t>(n)));
}

// Scales into a temporary copy, so the solver's own field keeps its values; a factor of 1 still
// takes the copy.
void block_scaled(int unit, OneBased<const double> values, int n, double factor) {
  std::vector<double> scaled(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) scaled[entry_of(k)] = values(k) * factor;
  tecplot_block(unit, scaled);
}

// The mesh with X, Y, ELEV and `vars` cell fields, for the two dumps.
void cell_dump(int unit, std::string_view title, std::string_view variables, OneBased<const int> LCLVT1,
               OneBased<const int> LCLVT2, OneBased<const double> X, OneBased<const double> Y,
               OneBased<const double> ELEV, std::span<const OneBased<const double>> vars) {
  // The three vertex variables X, Y and ELEV come first, so the cell fields are numbered from 4;
  // the VARLOCATION records below rest on that numbering.
  const int nvar = 3 + static_cast<int>(vars.size());
  zan::unit_write(unit, std::string(title));
  zan::unit_write(unit, std::string(variables));
  tecplot_fe_zone(unit, run.NVERT, run.NCELL);
  tecplot_dt(unit, nvar);
  // Only one or two fields get a location record. A third would need its own record here, since
  // Tecplot takes a variable without one as nodal and would then expect NVERT values in its block.
  if (vars.size() == 1) zan::unit_write(unit, "VARLOCATION=(4=CELLCENTERED)");
  if (vars.size() == 2) zan::unit_write(unit, "VARLOCATION=(4=CELLCENTERED,5=CELLCENTERED)");
  // A block carries no name or length of its own: the reader assigns blocks by position. Their
  // order must follow the VARIABLES record, with NVERT values for each vertex variable and NCELL
  // for each cell-centred one.
  for (OneBased<const double> v : {X, Y, ELEV}) block(unit, v, run.NVERT);
  for (OneBased<const double> v : vars) block(unit, v, run.NCELL);
  tecplot_cells(unit, LCLVT1, LCLVT2, run.NCELL, "Stopped in tecplt NVTX");
}

}  // namespace

void tecplt(int count, OneBased<const int> LCLVT1, OneBased<const int> LCLVT2, OneBased<const double> X,
            OneBased<const double> Y, OneBased<const double> ELEV, OneBased<const double> VAR1,
            OneBased<const double> VAR2, std::string_view name) {
  const std::string file(name);
  open_map(unit_tecplt, file, open_error);
  const OneBased<const double> both[] = {VAR1, VAR2};
  // Any count other than 2 is treated as 1, here and in the choice of the VARIABLES record, so the
  // two stay in step; VAR2 is then not written.
  const std::span<const OneBased<const double>> vars(both, count == 2 ? 2 : 1);
  cell_dump(unit_tecplt, " TITLE = \"Output: Unstructured\"",
            count == 2 ? " VARIABLES = \"X\" \"Y\" \"ELEV\" \"VAR1\" \"VAR2\""
                       : " VARIABLES = \"X\" \"Y\" \"ELEV\" \"VAR1\"",
            LCLVT1, LCLVT2, X, Y, ELEV, vars);
  zan::unit_close(unit_tecplt);
}

void tecplt_cell_var(OneBased<const int> LCLVT1, OneBased<const int> LCLVT2, OneBased<const double> VAR,
                     std::string_view suffix, OneBased<const double> X, OneBased<const double> Y,
                     OneBased<const double> ELEV) {
  const std::string name = case_data.casename + std::string(zan::trim_right(suffix)) + "_TEC.dat";
  open_map(unit_cell_var, name, open_error);
  const OneBased<const double> vars[] = {VAR};
  cell_dump(unit_cell_var, " TITLE = \"ZAN-2D Output: Unstructured\"", " VARIABLES = \"X\" \"Y\" \"ELEV\" \"VAR\"",
            LCLVT1, LCLVT2, X, Y, ELEV, vars);
  zan::unit_close(unit_cell_var);
}

// Unlike the two dumps, this view takes its mesh and fields straight from the pool, and its bed is
// the cell value CELL_ELEV, so variable 3 is cell-centred here too.
void output_special_zones() {
  const std::string name = case_data.casename + "_SPEC.dat";
  open_map(unit_map, name, open_error);
  const IntSlices& is = pool.is;
  const RealSlices& rs = pool.rs;
  zan::unit_write(unit_map, " TITLE = \"ZAN-2D Special Variable Output\"");
  zan::unit_write(unit_map, " VARIABLES = X Y ELEV CHAN SOIL LAND");
  tecplot_fe_zone(unit_map, run.NVERT, run.NCELL);
  // Variables 3 to 6 are the bed and the three codes. A variable added to the list above needs an
  // entry here if it has NCELL values.
  zan::unit_write(unit_map, "VARLOCATION=(3=CELLCENTERED,4=CELLCENTERED,5=CELLCENTERED,6=CELLCENTERED)");
  block_scaled(unit_map, real_view(rs.X), run.NVERT, output_factor(pos_x));
  block_scaled(unit_map, real_view(rs.Y), run.NVERT, output_factor(pos_y));
  block_scaled(unit_map, real_view(rs.CELL_ELEV), run.NCELL, output_factor(pos_bed));
  // The codes are integers while tecplot_block takes doubles, so each set is converted into this
  // one buffer, which is reused for all three. The slices are listed in the order of CHAN, SOIL,
  // LAND in the VARIABLES record.
  std::vector<double> role(static_cast<std::size_t>(run.NCELL), 0.0);
  for (const Slice& s : {is.cell_type, is.cell_soil, is.cell_land}) {
    const std::span<const int> codes = islice(s);
    // Clearing on every pass matters: without it a missing slice would repeat the codes of the
    // slice before it, SOIL showing those of CHAN.
    std::fill(role.begin(), role.end(), 0.0);  // a run without soil classes: SOIL 0
    // A slice shorter than NCELL, an empty one included, is not copied at all and shows as zeros;
    // from a longer one only the first NCELL codes are taken.
    if (codes.size() >= role.size())
      std::copy(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(role.size()), role.begin());
    tecplot_block(unit_map, role);
  }
  tecplot_cells(unit_map, int_view(is.LCLVT1), int_view(is.LCLVT2), run.NCELL, "Stopped in output_special NVTX");
  zan::unit_close(unit_map);
}

void output_sed_tecplot(OneBased<const int> LCLVT1, OneBased<const int> LCLVT2, OneBased<const double> X,
                        OneBased<const double> Y, OneBased<const double> bed_first,
                        OneBased<const double> bed_second, OneBased<double> scratch, const SedimentCells& sed) {
  const std::string name = map_file_name("NSED_TEC", ".dat", "Stopped in output_sed_tecplot");
  open_map(unit_map, name, open_error);
  const bool english = run.UNIT == 2;
  // Applies to lengths only: the coordinates, the bed and its changes. The concentration is in
  // mg/l in both unit systems and is written without it.
  const double e = english ? zan::feet_per_metre : 1.0;
  zan::unit_write(unit_map, " TITLE = \"UNSTRUCTURED MESH ZAN-2D Sediment Result Output\"");
  zan::unit_write(unit_map, english ? " VARIABLES = X(ft) Y(ft) Bed_Elev(ft) DZ_ERO(ft) ERO_DEP(ft) CONC(mg/l)"
                                    : " VARIABLES = X(m) Y(m) Bed_Elev(m) DZ_ERO(m) ERO_DEP(m) CONC(mg/l)");
  tecplot_fe_zone(unit_map, run.NVERT, run.NCELL);
  tecplot_dt(unit_map, 6);
  // Declares 5 and 6 cell-centred, which leaves the first four blocks, DZ_ERO among them, at NVERT
  // values and the last two at NCELL.
  tecplot_varlocation(unit_map, 5, 6);
  block_scaled(unit_map, X, run.NVERT, e);
  block_scaled(unit_map, Y, run.NVERT, e);
  block_scaled(unit_map, bed_first, run.NVERT, e);
  std::vector<double> change(static_cast<std::size_t>(run.NVERT));
  // Positive where bed_second lies above bed_first: 10.0 m to 10.2 m gives 0.2, or about 0.656 in
  // feet.
  for (int iv = 1; iv <= run.NVERT; ++iv) change[entry_of(iv)] = (bed_second(iv) - bed_first(iv)) * e;
  tecplot_block(unit_map, change);
  block_scaled(unit_map, sed.ero_dep, run.NCELL, e);
  const std::size_t ncell = static_cast<std::size_t>(run.NCELL);
  for (int c = 1; c <= run.NCELL; ++c) {
    double total = 0.0;
    // The classes lie one after the other, NCELL values each, and k counts from 0 here: with NCELL
    // 100, cell 3 of the second class is entry 1 * 100 + 2 = 102.
    for (int k = 0; k < sed.sed_nfract; ++k) total += sed.sed_conc[static_cast<std::size_t>(k) * ncell + entry_of(c)];
    // Overwrites the first NCELL entries of the caller's scratch, which must be that long and must
    // not overlap sed_conc, still being read in this loop. With no classes the total stays 0.
    scratch(c) = mg_per_l_per_volume_fraction * sed.SPEC_GRAV * total;
  }
  block(unit_map, scratch, run.NCELL);
  tecplot_cells(unit_map, LCLVT1, LCLVT2, run.NCELL, "Stopped in output_sed_tecplot NVTX");
  zan::unit_close(unit_map);
}

}  // namespace sol
