// The round trip inside one test program: the preprocessor's driver writes the case file, the
// solver's main program reads it, and expect_same_case compares the solver's module data with
// the preprocessor's, record group after record group. Reals are compared to the precision
// of the field they were written in (coordinates exactly: 17 significant digits).
#include "tests/e2e/round_trip.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "common/conversions.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/line_order.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/dialogue/initial_conditions.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/driver/pkopre.hpp"
#include "preprocessor/driver/set_defaults.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/watershed_data.hpp"
#include "preprocessor/modules/wave_data.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/set_default.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/run/solver_main.hpp"

namespace e2etest {

namespace {

using pre::bnd;
using pre::msh;
using pre::pd;
using sol::case_data;
using sol::pool;
using sol::run;

// Relative precision of the written fields: 1P,E16.7 keeps 8 significant digits.
constexpr double written_precision = 1e-7;

// The tolerance scales with the stored value: 0.03 may come back off by 3e-9. Rounding to 8
// significant digits moves a value by at most 5e-8 of itself, so 1e-7 leaves a factor of two. The
// floor of 1e-30 stops the tolerance from becoming zero, but a stored 0 must still come back as
// practically 0.
void expect_close(double read, double stored, const std::string& what) {
  EXPECT_NEAR(read, stored, written_precision * std::max(std::abs(stored), 1e-30)) << what;
}

// The spans count from 0 while cells, faces and vertices are numbered from 1, so the solver's
// entry for item i is read at i - 1 in the comparisons below. The preprocessor's mesh arrays leave
// element 0 unused and are read at i.
std::span<const int> ints(const sol::Slice& s) { return sol::islice(s); }
std::span<const double> reals(const sol::Slice& s) { return sol::rslice(s); }

// Builds the label of a failure message. Callers pass the number counted from 1, as the case file
// and the programs number things, not the vector index.
std::string at(const std::string& what, std::size_t k) { return what + " " + std::to_string(k); }

// The written position of the line a reference names: a nodestring id becomes the place of
// its line in the file (lines in ascending order of nodestring id); ZANGEOM monitor strings
// and values <= 0 stay.
int written_reference(int ref) {
  // With ZANGEOM monitor lines in the mesh the reference is expected in the file as it stands, so
  // the search through the nodestring ids must be skipped.
  if (ref <= 0 || msh.n_monitor_lines >= 1) return ref;
  // k is the place in the file and line_order[k] the preprocessor's index of the line written
  // there. With lines of nodestrings 7, 3 and 5 the file order is 3, 5, 7, so a reference to
  // nodestring 5 becomes 2.
  for (int k = 1; k <= pd.prt.nline; ++k)
    if (bnd.prt_line[pre::case_lines.line_order[k]].ID == ref) return k;
  // A reference without a line is recorded as a failure but does not end the test. Returning the
  // id unchanged lets the caller finish its comparison.
  ADD_FAILURE() << "no line of nodestring " << ref;
  return ref;
}

// These counts are the loop bounds and array sizes of the groups that follow, so a mismatch here
// explains many later failures. The checks do not stop the test, and the other groups still run
// after one fails.
void expect_same_counts_and_modes() {
  EXPECT_EQ(run.NCELL, msh.NCELLT);
  EXPECT_EQ(run.NVERT, msh.NVERTT);
  EXPECT_EQ(run.NFACE, msh.NFACET);
  EXPECT_EQ(run.NBDF_MESH, msh.NBDF);
  EXPECT_EQ(run.NCLVT, msh.NCLVT);
  // The preprocessor may hold this value with a minus sign, which the solver's copy does not have,
  // so magnitudes are compared. MOD_CHAN below is treated the same way.
  EXPECT_EQ(run.IGFORM, std::abs(pd.IGFORM));
  EXPECT_EQ(run.MOD_MODULE, pd.MOD_MODULE);
  EXPECT_EQ(run.MOD_SOLVER, pd.MOD_SOLVER);
  EXPECT_EQ(run.MOD_TURB, pd.MOD_TURB);
  EXPECT_EQ(run.MOD_VIS, pd.MOD_VIS);
  EXPECT_EQ(run.MOD_INFIL, pd.MOD_INFIL);
  EXPECT_EQ(run.MOD_RAIN, pd.MOD_RAIN);
  EXPECT_EQ(run.MOD_CHAN, std::abs(pd.MOD_CHAN));
  EXPECT_EQ(run.MOD_MANNING, pre::rough.MOD_MANNING);
  EXPECT_EQ(run.Nbound, msh.Nbound);
  EXPECT_EQ(run.N_inletQ, bnd.N_inletQ);
  EXPECT_EQ(run.N_Qbdf, bnd.N_Qbdf);
  EXPECT_EQ(run.N_tdbc, bnd.N_tdbc);
  EXPECT_EQ(run.Nrough, bnd.Nrough);
  EXPECT_EQ(run.NZTB, bnd.NZTB);
  EXPECT_EQ(run.N_OVERBANK, pre::spo.N_OVERBANK);
}

// Compares the time stepping, the restart switch, the physical constants and the initial zones.
// The reals go through expect_close because the file holds them rounded, while switches and counts
// must agree exactly.
void expect_same_run_control() {
  EXPECT_EQ(run.ITRANS, pd.ITRANS);
  EXPECT_EQ(run.NTSTEP, pd.NTSTEP);
  EXPECT_EQ(run.NITER, pd.NITER);
  EXPECT_EQ(run.IREST, pd.IREST);
  expect_close(run.TSTART, pd.TSTART, "TSTART");
  expect_close(run.DT, pd.DT, "DT");
  expect_close(run.DT_CHAN, pd.DT_CHAN, "DT_CHAN");
  expect_close(run.TOTAL_SIMU_TIME, pd.TOTAL_SIMU_TIME, "TOTAL_SIMU_TIME");
  expect_close(run.ANU, pd.ANU, "ANU");
  expect_close(run.GSCALE, pd.GSCALE, "GSCALE");
  expect_close(run.A_TURB, pd.A_TURB, "A_TURB");
  EXPECT_EQ(run.init_nzone, pre::icd.init_nzone);
  EXPECT_EQ(run.init_method, pre::icd.init_method);
  // A fatal check, because the loop below takes its length from the solver's list and uses it to
  // index the preprocessor's. It leaves this function alone; the caller goes on to the next group.
  ASSERT_EQ(case_data.init_zone.size(), static_cast<std::size_t>(pre::icd.init_nzone));
  for (std::size_t z = 0; z < case_data.init_zone.size(); ++z) {
    const sol::InitZone& read = case_data.init_zone[z];
    // The preprocessor's zone list starts at 1 and the solver's vector at 0, hence the shift.
    const pre::IcZone& stored = pre::icd.ic_zone[z + 1];
    expect_close(read.WSE, stored.HH, at("initial level of zone", z + 1));
    // Velocities, turbulence values and temperature of a zone are compared for solver mode 3
    // alone. The other modes have just the initial level checked.
    if (pd.MOD_SOLVER != 3) continue;
    expect_close(read.U, stored.U, at("U of zone", z + 1));
    expect_close(read.V, stored.V, at("V of zone", z + 1));
    expect_close(read.TK, stored.TK, at("TK of zone", z + 1));
    expect_close(read.ED, stored.ED, at("ED of zone", z + 1));
    expect_close(read.T, stored.T, at("T of zone", z + 1));
  }
}

// Cells by their vertex lists, faces by their vertex pairs, vertices by their coordinates.
void expect_same_mesh() {
  // LCLVT1 holds offsets into the flat vertex list LCLVT2: the vertices of cell ic lie between the
  // offsets of ic and of its successor. A cell's vertex count is thus the difference of two
  // neighbouring offsets, which allows triangles and quadrilaterals in one mesh.
  const std::span<const int> lclvt1 = ints(pool.is.LCLVT1), lclvt2 = ints(pool.is.LCLVT2);
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    // The solver's list starts at index 0 and the preprocessor's at 1. With offsets 0 and 4 the
    // solver's entries 0 to 3 are compared with the preprocessor's 1 to 4. Order counts: the same
    // vertices listed from another corner would fail.
    const std::vector<int> read(lclvt2.begin() + lclvt1[ic - 1], lclvt2.begin() + lclvt1[ic]);
    const std::vector<int> stored(msh.LCLVT2.begin() + msh.LCLVT1[ic] + 1, msh.LCLVT2.begin() + msh.LCLVT1[ic + 1] + 1);
    EXPECT_EQ(read, stored) << "vertices of cell " << ic;
  }
  const std::span<const int> lfcvt2 = ints(pool.is.LFCVT2);
  // Each face has two vertices, so the list must hold twice the face count. The check is fatal
  // because the loop takes its length from the solver's list.
  ASSERT_EQ(lfcvt2.size(), 2 * static_cast<std::size_t>(msh.NFACET));
  for (std::size_t k = 0; k < lfcvt2.size(); ++k) EXPECT_EQ(lfcvt2[k], msh.LFCVT2[k + 1]) << "face-vertex entry " << k + 1;

  const std::span<const double> x = reals(pool.rs.X), y = reals(pool.rs.Y), elev = reals(pool.rs.ELEV);
  ASSERT_EQ(x.size(), static_cast<std::size_t>(msh.NVERTT));
  // The preprocessor holds coordinates and bed multiplied by this factor, and the solver's arrays
  // are compared with the values divided by it.
  const double g = pd.GSCALE;
  for (int i = 1; i <= msh.NVERTT; ++i) {
    // vertex_order[i] is the preprocessor's own number of the vertex that the solver knows as i.
    // Indexing msh.X by i directly would compare different points wherever the mesh was
    // renumbered.
    const int v = msh.vertex_order[i];
    // Exact equality holds because 17 significant digits bring a double back unchanged. It also
    // needs the same division here as in the written value: multiplying by 1 / g could differ in
    // the last bit.
    EXPECT_EQ(x[i - 1], msh.X[v] / g) << "X of vertex " << i;
    EXPECT_EQ(y[i - 1], msh.Y[v] / g) << "Y of vertex " << i;
    EXPECT_EQ(elev[i - 1], msh.ELEV[v] / g) << "bed elevation of vertex " << i;
  }
}

// The slot of face f in the face list of cell c, once the connectivity has filled the lists;
// 0 before.
int slot_of_face(int f, int c) {
  const std::span<const int> lclfc1 = ints(pool.is.LCLFC1), lclfc2 = ints(pool.is.LCLFC2);
  // The offsets are read at c - 1 and at c, so c must lie below the size of the list. An empty
  // list, as before the connectivity is built, gives 0 for any cell.
  if (c < 1 || static_cast<std::size_t>(c) >= lclfc1.size()) return 0;
  // Slots count from 1 through the whole face list, not from the start of the cell. With offsets 4
  // and 8 for a cell, its faces have slots 5 to 8 and are read at indices 4 to 7.
  for (int s = lclfc1[c - 1] + 1; s <= lclfc1[c]; ++s)
    if (lclfc2[s - 1] == f) return s;
  return 0;
}

// Rows of type, face, inner cell and boundary id in the solver's layout (type, face, link
// slot holding the inner cell until the set-up, boundary id, inner cell); the exits of known
// discharge (-4) read as discharge faces, EXIT-ND of boundary lines (12) as level exits. A run
// that gets through the set-up of the table has made the discharge faces of the full 2-D
// solver velocity faces and field 3 the face's slot in its cell's list; a dry start closes
// the level exits whose cell lies below the exit level until the water reaches it.
void expect_same_boundary_faces() {
  // The three tables are flat, one boundary face after another, with NIBD integers, NRBD reals and
  // 4 roughness-related reals a row. Row ib therefore starts at (ib - 1) times the row length.
  const std::span<const int> lbnd = ints(pool.is.LBND);
  const std::span<const double> rbnd = reals(pool.rs.RBND), gbnd = reals(pool.rs.GBND);
  const std::size_t nibd = static_cast<std::size_t>(run.NIBD), nrbd = static_cast<std::size_t>(run.NRBD);
  // A negative count turned into an unsigned size would become huge, so it is raised to 0 first
  // and no boundary values are compared then.
  const std::size_t nvar = static_cast<std::size_t>(std::max(pd.nvar_bd, 0));
  // The number of boundary values compared per row depends on the solver mode: up to five for mode
  // 3, otherwise just the first. The loop below stops at the smaller of this and the count the
  // preprocessor stores.
  const std::size_t nread = run.MOD_SOLVER == 3 ? 5 : 1;
  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    const pre::BndRow& stored = msh.LBND[ib];
    const int type = stored.Itype == -4 ? 4 : stored.Itype == 12 ? 7 : stored.Itype;
    const std::span<const int> row = lbnd.subspan((ib - 1) * nibd, nibd);
    // Accepts the two type changes that the set-up may make, so the same comparison serves a case
    // just read and one that has run. Each change is tied to the type it starts from: a closed
    // exit is accepted where the preprocessor wrote a level exit, not on other faces.
    const bool adjusted =
        (type == 4 && run.MOD_SOLVER == 3 && row[0] == 6) || (type == 7 && row[0] == sol::closed_exit);
    EXPECT_TRUE(row[0] == type || adjusted) << "type of boundary-face row " << ib << ": " << row[0];
    // Stays 0 until the solver has built its face lists. The check below asks for slot > 0, so
    // that a 0 in field 3 cannot pass as a matching slot.
    const int slot = slot_of_face(stored.Iface, stored.Icell);
    EXPECT_TRUE(row[2] == stored.Icell || (slot > 0 && row[2] == slot))
        << "cell or slot of boundary-face row " << ib << ": " << row[2];
    // Face, boundary id and inner cell stay as written through the set-up, so they are compared
    // without exceptions. Field 5 keeps the inner cell even after field 3 has become a slot.
    EXPECT_EQ((std::vector<int>{row[1], row[3], row[4]}), (std::vector<int>{stored.Iface, stored.BD_ID, stored.Icell}))
        << "boundary-face row " << ib;
    // the run driver's set-up keeps the level of an exit that a dry start opens later in its
    // slot NVHB and leaves the level unset until then
    const std::size_t first = (ib - 1) * nrbd;
    // Reading the first value of such a row directly would compare the marker for an unset level
    // with the stored level. The loop below takes k = 0 from column NVHB instead, which counts
    // from 1, hence the - 1.
    const bool unset_level = run.MOD_SOLVER == 3 && rbnd[first] == sol::free_exit_level;
    for (std::size_t k = 0; k < std::min(nvar, nread); ++k) {
      const double read = k == 0 && unset_level ? rbnd[first + static_cast<std::size_t>(run.NVHB) - 1] : rbnd[first + k];
      expect_close(read, pre::row_values(ib)[k], at("boundary value of row", ib));
    }
    // The wall roughness is the fourth of the four reals of a row, at (ib - 1) * 4 + 3. It is
    // skipped without roughness records or when the solver holds no such table.
    if (bnd.Nrough > 0 && !gbnd.empty())
      expect_close(gbnd[(ib - 1) * 4 + 3], pre::row_roughness(ib), at("wall roughness of row", ib));
  }
}

// Compares the arrays with one value per cell. Some exist in the solver just for certain modules,
// so those parts are guarded by the mode, by a check for an empty array, or both.
void expect_same_cell_arrays() {
  const std::span<const double> n = reals(pool.rs.N_MANN);
  const std::span<const int> init = ints(pool.is.cell_init), type = ints(pool.is.cell_type);
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    expect_close(n[ic - 1], msh.MANNING[ic], at("Manning n of cell", ic));
    EXPECT_EQ(init[ic - 1], msh.cell_init[ic]) << "initial zone of cell " << ic;
    // the solver keeps active (1) and inactive cells (0, a material of 0 or less), and the
    // initial state marks the active ones wet (1) or dry (-2, -3 at an exit); a material with
    // a Manning-versus-depth table
    // gives its cells that table, the general function after those of the case file
    // the arrays a RASTER mesh keeps by raster cell are read through cell_entry
    const int material = msh.CELL_TYPE[pre::cell_entry(ic)];
    // The type is checked as a set of allowed states and not as one value, since the initial state
    // may already have marked the cell wet or dry. Its material number itself is not kept here, so
    // only its sign decides what is expected.
    const int t = type[ic - 1];
    if (material > 0)
      EXPECT_TRUE(t == sol::cell_wet || t == sol::cell_dry || t == sol::cell_dry_exit) << "type of cell " << ic << ": " << t;
    else
      EXPECT_EQ(t, 0) << "type of cell " << ic << " of material " << material;
    // MOD_MANNING is the number of Manning-versus-depth files. Without any, the table number is
    // not looked at.
    if (pre::rough.MOD_MANNING <= 0) continue;
    // Stays 0 for a cell whose material has no table. With 2 general functions in the case file, a
    // material matching the first Manning file expects table 3. Should two files name the same
    // material, the later one counts.
    int table = 0;
    for (int r = 1; r <= pre::rough.MOD_MANNING; ++r)
      if (material > 0 && pre::rough.manning_files[r].ID == material) table = pre::gfunc.N_FUNC + r;
    EXPECT_EQ(ints(pool.is.cell_manning)[ic - 1], table) << "Manning table of cell " << ic;
  }
  // One solver array serves two purposes: the infiltration zones of a module 1 run and the soil
  // zones of a module 2 run. The two blocks below exclude each other by MOD_MODULE.
  const std::span<const int> soil = ints(pool.is.cell_soil);
  // With infiltration mode 1 each cell is expected in zone 1, whatever CELL_INFIL holds; the other
  // modes take the zone from that array.
  if (pd.MOD_MODULE == 1 && pd.MOD_INFIL > 0 && !soil.empty()) {
    for (int ic = 1; ic <= msh.NCELLT; ++ic)
      EXPECT_EQ(soil[ic - 1], pd.MOD_INFIL == 1 ? 1 : msh.CELL_INFIL[ic]) << "infiltration zone of cell " << ic;
  }
  if (pd.MOD_MODULE == 2 && !soil.empty()) {
    // the 2-D channel zone of channel mode 3 is one of the zones
    const int zones = pre::soil.soil_ntype + (pd.MOD_CHAN == 3 ? 1 : 0);
    // With a single zone the solver's cells are expected to hold 1, and the preprocessor's array
    // is not consulted. The land use below follows the same rule with its number of classes.
    for (int ic = 1; ic <= msh.NCELLT; ++ic)
      EXPECT_EQ(soil[ic - 1], zones > 1 ? msh.CELL_SOIL[pre::cell_entry(ic)] : 1) << "soil zone of cell " << ic;
  }
  const std::span<const int> land = ints(pool.is.cell_land);
  for (int ic = 1; ic <= msh.NCELLT; ++ic)
    EXPECT_EQ(land[ic - 1], pre::rough.NCLASS > 1 ? msh.CELL_LAND[pre::cell_entry(ic)] : 1)
        << "land use of cell " << ic;
  if (pd.MOD_STORAGE > 0) {
    const std::span<const double> storage = reals(pool.rs.CELL_STORAGE);
    for (int ic = 1; ic <= msh.NCELLT; ++ic)
      expect_close(storage[ic - 1], msh.CELL_STORAGE[pre::cell_entry(ic)], at("storage", ic));
  }
}

// Functions of one table: per function its head and its points, stored one function after
// the other by the preprocessor and at each function's first point by the solver.
void expect_same_functions(int count, const std::vector<std::array<int, 4>>& heads, std::span<const int> read_heads,
                           const std::vector<double>& x, const std::vector<double>& y, std::span<const double> read_x,
                           std::span<const double> read_y, const std::string& what) {
  // Counts the points of the functions already passed. It is the preprocessor's offset, as its
  // functions lie end to end without a stored start.
  int before = 0;
  for (int f = 1; f <= count; ++f) {
    // The solver's heads are one flat list of three integers a function, so function 2 has its
    // head at indices 3 to 5.
    const std::size_t h = 3 * static_cast<std::size_t>(f - 1);
    EXPECT_EQ((std::vector<int>{read_heads[h], read_heads[h + 1], read_heads[h + 2]}),
              (std::vector<int>{heads[f][0], heads[f][1], heads[f][2]}))
        << what << " " << f;
    // The start comes from the solver's own head and the number of points from the preprocessor's,
    // so each side is read by its own layout.
    const int first = read_heads[h], np = heads[f][1];
    for (int j = 0; j < np; ++j) {
      // Both indices turn counted positions into array places. If function 1 has 4 points and
      // function 2 starts at the solver's point 5, its first point is read_x[4] and x[5], as the
      // preprocessor's array starts at 1.
      const std::size_t r = static_cast<std::size_t>(first - 1 + j), s = static_cast<std::size_t>(before + 1 + j);
      // the solver moves the end abscissae of a spline table outward by 1e-20
      EXPECT_NEAR(read_x[r], x[s], written_precision * std::abs(x[s]) + 1e-19) << what << " " << f << " x " << j + 1;
      expect_close(read_y[r], y[s], what + " " + std::to_string(f) + " y " + std::to_string(j + 1));
    }
    // Must follow the point loop, since the index s of this function still needs the count of the
    // functions before it.
    before += np;
  }
}

void expect_same_function_tables() {
  EXPECT_EQ(run.NTVF, pre::tvf.NTVF);
  EXPECT_EQ(run.NTVFSZ, pre::tvf.NTVFSZ);
  EXPECT_EQ(run.n_func_case, pre::gfunc.N_FUNC);
  // the Manning-versus-depth tables come after the functions of the case file
  int manning_points = 0;
  // Adds up the points of the Manning tables, which share the solver's storage with the general
  // functions. A case with 10 function points and tables of 5 and 6 points must give 21.
  for (int r = 1; r <= pre::rough.MOD_MANNING; ++r) manning_points += pre::rough.manning_files[r].Np;
  EXPECT_EQ(run.pointer_func_case, pre::gfunc.POINTER_FUNC + manning_points);
  // The tables are compared when there is at least one function. The general functions below go
  // through the same helper with their own heads and points.
  if (pre::tvf.NTVF > 0) {
    const std::span<const double> peri = reals(pool.rs.TVF_PERI);
    for (int f = 1; f <= pre::tvf.NTVF; ++f) expect_close(peri[f - 1], pre::tvf.TVF_PERI[f], at("period of function", f));
    expect_same_functions(pre::tvf.NTVF, pre::tvf.LTVF, ints(pool.is.LTVF), pre::tvf.TVFT, pre::tvf.TVFY,
                          reals(pool.rs.TVFT), reals(pool.rs.TVFY), "time-value function");
  }
  if (pre::gfunc.N_FUNC > 0)
    expect_same_functions(pre::gfunc.N_FUNC, pre::gfunc.LFUNC, pool.LFUNC, pre::gfunc.XFUNC, pre::gfunc.YFUNC,
                          pool.XFUNC, pool.YFUNC, "general function");
  // Fatal because the loop indexes the preprocessor's files by the solver's count.
  ASSERT_EQ(case_data.manning_zone.size(), static_cast<std::size_t>(pre::rough.MOD_MANNING));
  for (std::size_t r = 0; r < case_data.manning_zone.size(); ++r) {
    const pre::ManningFile& f = pre::rough.manning_files[r + 1];
    EXPECT_EQ(case_data.manning_zone[r].ID, f.ID);
    EXPECT_EQ(case_data.manning_zone[r].Np, f.Np);
    // The preprocessor's name is trimmed so that blanks around it do not count as a difference.
    EXPECT_EQ(case_data.manning_zone[r].Fname, zan::trim(f.Fname));
  }
}

// Compares the records behind the boundary faces: inlets, discharge entries, time-dependent
// entries and the three kinds of exits. References to monitor lines go through written_reference,
// since the file names a line by its place and the preprocessor by its nodestring.
void expect_same_boundary_records() {
  ASSERT_EQ(case_data.inlet_q.size(), static_cast<std::size_t>(bnd.N_inletQ));
  for (int k = 1; k <= bnd.N_inletQ; ++k) {
    const sol::InletQ& read = case_data.inlet_q[k - 1];
    const pre::InletQ& stored = bnd.INLET_Q[k];
    EXPECT_EQ((std::vector<int>{read.ID_TS_Q, read.ID_TS_T, read.ID_FUNC, read.ID_monitor, read.v_dist, read.ID_WEIR}),
              (std::vector<int>{stored.ID_TS_Q, stored.t_series, stored.ID_FUNC, written_reference(stored.ID_monitor),
                                stored.v_dist, stored.weir}))
        << "inlet record " << k;
    expect_close(read.Q, stored.Q, at("Q of inlet", k));
    expect_close(read.T_GIVEN, stored.t_value, at("temperature of inlet", k));
    expect_close(read.ZC, stored.ZC, at("weir crest of inlet", k));
    expect_close(read.LW, stored.LW, at("weir length of inlet", k));
    expect_close(read.CW, stored.CW, at("weir coefficient of inlet", k));
  }
  // Two integers belong to each discharge boundary. Unlike most lists of the preprocessor this one
  // is read from index 0, so no shift is applied; a negative count is taken as an empty list.
  const std::span<const int> lmdot = ints(pool.is.LMDOT);
  EXPECT_EQ(std::vector<int>(lmdot.begin(), lmdot.end()),
            std::vector<int>(bnd.LQBDF.begin(), bnd.LQBDF.begin() + 2 * std::max(bnd.N_Qbdf, 0)));
  const std::span<const int> ltdbc = ints(pool.is.LTDBC);
  // Three integers an entry: boundary id, variable and function number. A positive variable field
  // is treated as a line reference and translated, while 0 or a negative value stays as it is.
  for (int k = 1; k <= bnd.N_tdbc; ++k) {
    const pre::Tdbc& t = bnd.Ltdbc[k];
    EXPECT_EQ((std::vector<int>{ltdbc[3 * (k - 1)], ltdbc[3 * (k - 1) + 1], ltdbc[3 * (k - 1) + 2]}),
              (std::vector<int>{t.IDBD, written_reference(t.IVAR), t.ID_TVF}))
        << "time-dependent boundary entry " << k;
  }
  ASSERT_EQ(case_data.exit_normal.size(), static_cast<std::size_t>(bnd.n_EXIT_NORMAL));
  for (int k = 1; k <= bnd.n_EXIT_NORMAL; ++k) {
    const pre::ExitNormal& e = bnd.exit_normal[k];
    EXPECT_EQ(case_data.exit_normal[k - 1].IDBD, e.IDBD);
    // The solver's Q_method carries the monitor reference of the exit, again as the line's place
    // in the file.
    EXPECT_EQ(case_data.exit_normal[k - 1].Q_method, written_reference(e.MONITOR)) << "normal-depth exit " << k;
    expect_close(case_data.exit_normal[k - 1].BED_SLOPE, e.BEDSLOPE, at("bed slope of exit", k));
    expect_close(case_data.exit_normal[k - 1].WSE_MIN, e.WSE_MIN, at("lowest level of exit", k));
  }
  ASSERT_EQ(case_data.exit_cr.size(), static_cast<std::size_t>(bnd.n_EXIT_CR));
  for (int k = 1; k <= bnd.n_EXIT_CR; ++k) {
    EXPECT_EQ(case_data.exit_cr[k - 1].IDBD, bnd.exit_cr_table[k].IDBD);
    // The solver holds the angle and not the slope. A slope of 0.01 becomes 0.00999967, a relative
    // change of about 3e-5, far outside the tolerance, so leaving out the arctangent would fail.
    expect_close(case_data.exit_cr[k - 1].Slope, std::atan(bnd.exit_cr_table[k].SLOPE), at("slope of exit", k));
  }
  ASSERT_EQ(case_data.exit_special.size(), static_cast<std::size_t>(bnd.n_exitQ_special));
  for (int k = 1; k <= bnd.n_exitQ_special; ++k) {
    const sol::ExitSpecial& read = case_data.exit_special[k - 1];
    const pre::ExitQSpecial& e = bnd.exitQ_special[k];
    // a special exit (2) scales by the opening and the gate factor, a gated exit (3) by the opening alone
    EXPECT_EQ(read.ITYPE, e.type == 2 ? 2 : 1) << "special exit " << k;
    EXPECT_EQ(read.ID_Q, e.inlet);
    // The six reals are paired with their names so that a failure says which one differs and at
    // which exit.
    for (const auto& [r, s, what] : {std::tuple{read.Z_base, e.Z_base, "Z_base"}, std::tuple{read.Z_top, e.Z_top, "Z_top"},
                                     std::tuple{read.Z_min, e.Z_min, "Z_min"}, std::tuple{read.Z_max, e.Z_max, "Z_max"},
                                     std::tuple{read.Multiplier, e.Multiplier, "Multiplier"},
                                     std::tuple{read.Exponent, e.Exponent, "Exponent"}})
      expect_close(r, s, at(what, k));
  }
}

// Compares what the run reports: monitor points and lines, output times, gauges, the selected
// variables and the window of the maxima.
void expect_same_monitors_and_output() {
  EXPECT_EQ(run.NPOINT, pd.NPOINT);
  ASSERT_EQ(case_data.monitor_point.size(), static_cast<std::size_t>(pd.NPOINT));
  // Monitor points count from 0 on both sides, as do the output times and gauges below, unlike the
  // monitor lines, whose lists start at 1 in the preprocessor.
  for (std::size_t i = 0; i < case_data.monitor_point.size(); ++i) {
    EXPECT_EQ(case_data.monitor_point[i].CELL_ID, pd.mon_cell[i]) << "monitor point " << i + 1;
    expect_close(case_data.monitor_point[i].X, pd.mon_x[i] / pd.GSCALE, at("X of monitor point", i + 1));
    expect_close(case_data.monitor_point[i].Y, pd.mon_y[i] / pd.GSCALE, at("Y of monitor point", i + 1));
  }
  EXPECT_EQ(run.nline, pd.prt.nline);
  ASSERT_EQ(case_data.monitor_line.size(), static_cast<std::size_t>(pd.prt.nline));
  for (int k = 1; k <= pd.prt.nline; ++k) {
    // The solver's line k is the k-th written, so the preprocessor's record must be fetched
    // through line_order. The order must be the one of the same preprocessor run; resetting it
    // would pair the wrong lines.
    const pre::PrtLine& stored = bnd.prt_line[pre::case_lines.line_order[k]];
    const sol::MonitorLine& read = case_data.monitor_line[k - 1];
    EXPECT_EQ(read.Nface, stored.Nface) << "line " << k;
    EXPECT_EQ(read.Flag, stored.Flag) << "line " << k;
    // The stored face list leaves element 0 unused, so its Nface faces start at index 1. The
    // comparison includes their order.
    EXPECT_EQ(read.Face_ID, std::vector<int>(stored.Face_ID.begin() + 1, stored.Face_ID.begin() + 1 + stored.Nface))
        << "faces of line " << k;
  }

  EXPECT_EQ(run.IGRAPH, pd.IGRAPH);
  EXPECT_EQ(run.UNIT, pd.UNIT);
  EXPECT_EQ(run.prt.interval, pd.prt.interval);
  expect_close(run.prt.time_int, pd.prt.time_int, "output interval");
  EXPECT_EQ(run.prt.user_for_print, pd.prt.user_for_print);
  for (int k = 0; k < pd.prt.user_for_print; ++k)
    expect_close(case_data.user_times[k], pd.out_times[k], at("output time", k + 1));
  EXPECT_EQ(run.prt.nhydrog, pd.prt.nhydrog);
  for (int g = 0; g < pd.prt.nhydrog; ++g) {
    EXPECT_EQ(case_data.HydroG[g].ICELL, pd.gauge_info[g].ICELL);
    expect_close(case_data.HydroG[g].AREA, pd.gauge_info[g].AREA, at("area of gauge", g + 1));
  }
  const std::vector<sol::OutputVariable>& table = case_data.output_variable_table;
  // The table has one entry for each of the 40 output positions. The fatal check also covers the
  // header loop below, which reads the same table.
  ASSERT_EQ(table.size(), 40u);
  for (std::size_t k = 0; k < table.size(); ++k)
    EXPECT_EQ(table[k].select, pd.PRT_VSELECT[k]) << "output position " << k + 1;
  ASSERT_EQ(case_data.n_output_variables, pd.n_outvar);
  // Header and factor are indexed by the running number of the selected variable, while the select
  // flag above is indexed by output position. If positions 1 and 3 are selected, their headers sit
  // in entries 0 and 1.
  for (int k = 0; k < pd.n_outvar; ++k) {
    EXPECT_EQ(zan::trim(table[k].header), zan::trim(pd.var_header[k])) << "header " << k + 1;
    expect_close(table[k].factor, pd.var_factor[k], at("unit factor", k + 1));
  }
  EXPECT_EQ(run.N_max, pd.N_max);
  // The window is held in hours by the preprocessor and in seconds by the solver: 0.25 h must come
  // back as 900 s. Without maxima the two times are not compared.
  if (pd.N_max > 0) {
    expect_close(case_data.Time_start, pd.Time_start * zan::seconds_per_hour, "start of the maxima window");
    expect_close(case_data.Time_end, pd.Time_end * zan::seconds_per_hour, "end of the maxima window");
  }
}

void expect_same_special_options() {
  EXPECT_EQ(run.NMASS, pre::spo.NMASS);
  ASSERT_EQ(case_data.mass_zone.size(), static_cast<std::size_t>(std::max(pre::spo.NMASS, 0)));
  // Sums the cells of the zones, because the source cells of all zones stand in one list, zone
  // after zone. The sum is the length compared below.
  int cells = 0;
  for (std::size_t z = 0; z < case_data.mass_zone.size(); ++z) {
    EXPECT_EQ(case_data.mass_zone[z].NCELL, pre::spo.mass_sources[z + 1].NCELL);
    expect_close(case_data.mass_zone[z].QCMS, pre::spo.mass_sources[z + 1].QCMS, at("discharge of source", z + 1));
    cells += pre::spo.mass_sources[z + 1].NCELL;
  }
  const std::span<const int> lmass = ints(pool.is.LMASS);
  for (int c = 0; c < cells; ++c) EXPECT_EQ(lmass[c], pre::spo.Lmass[c + 1]) << "source cell " << c + 1;
  // A negative count is taken as none. The overbank list itself starts at index 1 in the
  // preprocessor.
  const int n_overbank = std::max(pre::spo.N_OVERBANK, 0);
  EXPECT_EQ(case_data.overbank,
            n_overbank == 0 ? std::vector<int>{}
                            : std::vector<int>(pre::spo.overbank.begin() + 1, pre::spo.overbank.begin() + 1 + n_overbank));

  // the drawdown's boundary ids become discharge records in the second pass
  EXPECT_EQ(run.n_Drawdown, pre::spo.n_Drawdown);
  // At most one drawdown record is expected, whatever the positive count; it is the first of the
  // preprocessor's list.
  ASSERT_EQ(case_data.drawdown.size(), static_cast<std::size_t>(pre::spo.n_Drawdown > 0 ? 1 : 0));
  if (pre::spo.n_Drawdown > 0) {
    const sol::Drawdown& read = case_data.drawdown[0];
    const pre::Drawdown& d = pre::spo.drawdown_list[1];
    EXPECT_EQ(read.WSE_CELL_ID, d.CELL_ID_WSE);
    EXPECT_EQ(read.n_storage, d.Np_S);
    EXPECT_EQ(read.n_discharge, d.Np_D);
    EXPECT_EQ(case_data.sc_volume.size(), static_cast<std::size_t>(d.Np_S));
    EXPECT_EQ(case_data.dc_q.size(), static_cast<std::size_t>(d.Np_D));
    expect_close(read.WSE_MIN, d.WSE_MIN, "lowest drawdown level");
  }

  // The solver is expected to hold a plain 0 or 1 here, so any positive setting counts as 1.
  EXPECT_EQ(run.WIND_SHEAR, pre::spo.WIND_SHEAR > 0 ? 1 : 0);
  if (pre::spo.WIND_SHEAR > 0) {
    EXPECT_EQ(case_data.wind.NP, pre::spo.NP);
    expect_close(case_data.wind.CD, pre::spo.CD, "drag coefficient of the wind");
    expect_close(case_data.wind.WSpeed, pre::spo.WSpeed, "wind speed");
    // Degrees in the preprocessor, radians in the solver: 90 becomes 1.5708.
    expect_close(case_data.wind.Angle, pre::spo.Angle * run.PI / 180.0, "wind direction");
  }
  EXPECT_EQ(case_data.mod_WQ, pd.mod_WQ);
}

// Rain, land use and soil zones: the values in the units the preprocessor holds them (a
// watershed run's soils in cm/h and cm, which the solver holds in m/s and m).
void expect_same_watershed_records() {
  // Channel mode 3 adds its 2-D channel zone after the soil zones, so 2 soils give 3 records to
  // compare.
  const int zones = pre::soil.soil_ntype + (pd.MOD_CHAN == 3 ? 1 : 0);
  EXPECT_EQ(run.soil_ntype, zones);
  ASSERT_EQ(case_data.soil_type.size(), static_cast<std::size_t>(std::max(zones, 0)));
  const bool mobile_bed = pd.MOD_MODULE == 2 && pd.MOD_EROSION == 2;
  // Applies the unit change for watershed runs; in the other modules the factor is 1 and the
  // values are compared as stored.
  const double per_cm = pd.MOD_MODULE == 2 ? zan::metres_per_centimetre : 1.0;
  for (int z = 1; z <= zones; ++z) {
    const sol::SoilType& read = case_data.soil_type[z - 1];
    const pre::BedZone& stored = pre::soil.bed_zone_list[z];
    if (pd.MOD_INFIL > 0) {
      // Together with per_cm this turns cm/h into m/s: 3.6 cm/h times 0.01 / 3600 gives 1e-5 m/s.
      const double per_hour = pd.MOD_MODULE == 2 ? 1.0 / zan::seconds_per_hour : 1.0;
      expect_close(read.H_COND, stored.H_COND * per_cm * per_hour, at("H_COND [m/s] of zone", z));
      expect_close(read.S_HEAD, stored.S_HEAD * per_cm, at("S_HEAD [m] of zone", z));
      expect_close(read.M_DEFICIT, stored.M_DEFICIT, at("M_DEFICIT of zone", z));
      expect_close(read.T_END, stored.T_END, at("T_END [h] of zone", z));
    }
    // The capacity formula and KUSLE reach the solver for a watershed run with erosion mode 2. In
    // any other case 0 is expected, even if the preprocessor holds a value.
    EXPECT_EQ(read.cap_formula, mobile_bed ? stored.capacity_id : 0) << "capacity formula of zone " << z;
    expect_close(read.KUSLE, mobile_bed ? stored.KUSLE : 0.0, at("KUSLE of zone", z));
  }
  EXPECT_EQ(run.NCLASS, pre::rough.NCLASS);
  for (int k = 1; k <= pre::rough.NCLASS; ++k) {
    const pre::LanduseProp& stored = pre::rough.landuse_prop[k];
    expect_close(case_data.landuse_class[k - 1].MANNING, stored.MANNING, at("Manning n of class", k));
    expect_close(case_data.landuse_class[k - 1].INTERCEPT, stored.INTERCEPT, at("interception [m] of class", k));
    expect_close(case_data.landuse_class[k - 1].CUSLE, stored.CUSLE, at("CUSLE of class", k));
    expect_close(case_data.landuse_class[k - 1].PUSLE, stored.PUSLE, at("PUSLE of class", k));
  }
  if (pd.MOD_RAIN != 0) {
    expect_close(run.RAIN_START, pre::rain.RAIN_START * zan::seconds_per_hour, "start of the rain");
    expect_close(run.RAIN_END, pre::rain.RAIN_END * zan::seconds_per_hour, "end of the rain");
  }
  // From mm/h to m/s, as 3.6e6 is 1000 mm a metre times 3600 s an hour: 30 mm/h becomes 8.33e-6
  // m/s.
  if (pd.MOD_RAIN == 1) expect_close(run.CONST_INTENSITY, pre::rain.CONST_INTENSITY / 3.6e6, "rain intensity [m/s]");
  if (pd.MOD_RAIN == 2) {
    EXPECT_EQ(run.NGAUGE, pre::rain.NGAUGE);
    for (int k = 1; k <= pre::rain.NGAUGE; ++k) {
      expect_close(case_data.rain_gauge[k - 1].X, pre::rain.rain_gage[k].X, at("X of gauge", k));
      expect_close(case_data.rain_gauge[k - 1].Y, pre::rain.rain_gage[k].Y, at("Y of gauge", k));
    }
    // Files are counted apart from gauges, so their names have a loop of their own.
    for (int k = 1; k <= pre::rain.NFILE; ++k)
      EXPECT_EQ(case_data.rain_gauge[k - 1].file, zan::trim(pre::rain.rain_gage[k].file));
  }
}

void expect_same_channel_network() {
  // Channel modes 1 and 2 have a network of links. For the other modes the solver's list must be
  // empty, and nothing further is compared.
  const bool network = pd.MOD_CHAN == 1 || pd.MOD_CHAN == 2;
  EXPECT_EQ(case_data.CHAN_NLINK.size(), network ? static_cast<std::size_t>(pre::chan.CHAN_NLINK) : 0u);
  if (!network) return;
  EXPECT_EQ(case_data.watershed_exit_cell, bnd.exit.ij);
  const std::span<const int> link = ints(pool.is.cell_link), node = ints(pool.is.cell_node);
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    EXPECT_EQ(link[ic - 1], pre::chan.cell_chan_link[pre::cell_entry(ic)]) << "channel link of cell " << ic;
    EXPECT_EQ(node[ic - 1], pre::chan.cell_chan_node[pre::cell_entry(ic)]) << "channel node of cell " << ic;
  }
  int nodes = 0;
  for (int k = 1; k <= pre::chan.CHAN_NLINK; ++k) {
    const pre::ChannelLink& stored = pre::chan.chan_link[k];
    // Here CHAN_NLINK is the solver's vector of links, whereas in the preprocessor the same name
    // is their number.
    const sol::ChanLink& read = case_data.CHAN_NLINK[k - 1];
    EXPECT_EQ(read.n, stored.nnode) << "link " << k;
    for (int j = 1; j <= stored.nnode; ++j) {
      // Nodes of all links share one array on each side. The preprocessor's first is the index
      // just before the link's first node, and the solver's offset is the index of that node
      // itself: with both 0, node 1 is at index 1 and index 0.
      const pre::ChannelNode& s = pre::chan.CHAN_NODE_PROP[stored.first + j];
      const sol::ChanNodeProp& r = case_data.CHAN_NODE_PROP[read.offset + j - 1];
      EXPECT_EQ(r.TYPE, s.TYPE);
      for (const auto& [a, b] : {std::pair{r.WIDTH, s.WIDTH}, std::pair{r.DEPTH, s.DEPTH}, std::pair{r.SLOPE, s.SLOPE},
                                 std::pair{r.MANNING, s.MANNING}, std::pair{r.SINUO, s.SINUO},
                                 std::pair{r.Z_weir, s.Z_weir}})
        expect_close(a, b, "channel node " + std::to_string(j) + " of link " + std::to_string(k));
    }
    nodes += stored.nnode;
  }
  // The solver's total must equal the sum over the links, which ties the shared node array to the
  // link records.
  EXPECT_EQ(run.CHAN_NNODET, nodes);
}

void expect_same_waves() {
  if (pd.MOD_MODULE != 3) return;
  const pre::WaveParam& s = pre::wave_param;
  const sol::WaveParams& r = case_data.wave;
  EXPECT_EQ((std::vector<int>{r.n_theta, r.n_sigma, r.freq_type, r.angle_type, r.src_wind, r.src_whitecap,
                              r.src_quad, r.src_triad, r.src_break, r.src_friction}),
            (std::vector<int>{s.n_theta, s.n_sigma, s.freq_type, s.ang_type, s.wind_on, s.wc_on, s.quad_on,
                              s.triad_on, s.break_on, s.fric_on}));
  // Pairs each value read with the stored one in the same unit; the wind direction is turned from
  // degrees to radians.
  const std::pair<double, double> values[] = {
      {r.dt_wave, s.dt_wave},     {r.Ang_Mean, s.Ang_Mean},         {r.Ang_Min, s.ang_min},
      {r.Ang_Max, s.ang_max},     {r.S_Para, s.S_Para},             {r.Freq_Peak, s.Freq_Peak},
      {r.Freq_Min, s.Freq_Min},   {r.Freq_Max, s.Freq_Max},         {r.Freq_STD, s.Freq_STD},
      {r.Wave_Height, s.Wave_Height}, {r.U10, s.WIND_SPEED}, {r.wind_dir, s.WIND_DIRECTION * run.PI / 180.0},
      {r.WC_COEF, s.WC_COEF}, {r.WC_Del, s.WC_Del}, {r.WC_p, s.WC_p}, {r.WC_n, s.WC_n},
      {r.BREAK_C1, s.BREAK_C1}, {r.BREAK_C2, s.BREAK_C2}, {r.FRIC_COEF, s.FRIC_COEF}};
  // The number in the message is the place in the list above, so inserting a pair in the middle
  // shifts the numbers of those after it.
  for (std::size_t k = 0; k < std::size(values); ++k) expect_close(values[k].first, values[k].second, at("wave value", k + 1));
  EXPECT_EQ(r.spectrum_file, zan::trim(s.spectrum_file));
  EXPECT_TRUE(r.coastal_terms_read);
  EXPECT_EQ((std::vector<int>{run.WIND_SHEAR, run.CORIOLIS, run.A_PRESSURE, run.RADIATION}),
            (std::vector<int>{pre::spo.WIND_SHEAR, pre::spo.CORIOLIS, pre::spo.A_PRESSURE, pre::spo.RADIATION}));
}

}  // namespace

// Both programs keep their data in globals of this one process, so a second case would start from
// the first one's values. The defaults are set after the preprocessor's data is replaced, as the
// fresh object would overwrite any defaults put there before.
void reset_both_programs() {
  pre::pd = pre::PreData{};
  pre::set_defaults();
  pre::case_lines = pre::LineOrder{};
  sol::reset_module_data();
}

// Copies each file under its bare name, so inputs from different data folders land side by side.
// Two files of the same name would clash: copy_file throws when the target exists.
void RoundTripTest::copy_inputs(const std::vector<std::string>& files) const {
  for (const std::string& f : files) fs::copy_file(data_file(f), dir / fs::path(f).filename());
}

bool RoundTripTest::run_preprocessor(const std::string& name, const std::string& script,
                                     const std::vector<std::string>& options) {
  // The script is stored under the case name with the ending _SIF.dat, and the case name goes last
  // in the arguments, after the options.
  testsupport::write_file(dir / (name + "_SIF.dat"), script);
  std::vector<std::string> args = options;
  args.push_back(name);
  const int status = pre::pre_main(args);
  // A failure shows the captured screen and error text. The result is also returned, so that the
  // caller can skip reading a case file that was not written.
  EXPECT_EQ(status, 0) << screen.str() << error.str();
  return status == 0;
}

namespace {

// The units keep plain pointers to the streams of the test object, which must therefore outlive
// any use of them.
void redirect_units(testsupport::WorkFolderTest& test) {
  zan::units.keyboard = &test.keyboard;
  zan::units.screen = &test.screen;
  zan::units.error = &test.error;
}

}  // namespace

// Runs the solver's whole main program in this process and returns its status. To stop after
// reading, before any set-up alters the data, use read_case_in_solver.
int run_solver(const std::string& name, testsupport::WorkFolderTest& test) {
  redirect_units(test);
  return sol::zan2d_main(std::vector<std::string>{name});
}

int read_case_in_solver(const std::string& name, testsupport::WorkFolderTest& test, const std::function<void()>& then) {
  redirect_units(test);
  const std::vector<std::string> args{name};
  const int status = zan::run_program(
      [&] {
        sol::read_case(args);  // the records as read, before any set-up turns them into faces
        // The callback runs inside the guarded call, straight after a read that finished. It is
        // not reached when reading stops early, so checks made in it cannot be relied on to have
        // run unless the status is looked at as well.
        if (then) then();
      },
      sol::write_stop);
  // Flushed before the units are reset, while the screen unit still leads to the test's stream;
  // callers look for messages there afterwards.
  zan::unit_flush(zan::unit_screen);
  zan::units_reset();
  return status;
}

void expect_case_read(const std::string& name, testsupport::WorkFolderTest& test) {
  const int status = read_case_in_solver(name, test);
  // A non-zero status is accepted if the screen holds the "Not ready in" message. Any other stop
  // fails, and the checks below apply in both cases.
  if (status != 0) {
    EXPECT_NE(test.screen.str().find("Not ready in"), std::string::npos) << name << test.screen.str();
  }
  // both passes are read when the run log is open
  EXPECT_TRUE(std::filesystem::exists(test.dir / (name + "_INF.dat"))) << name << test.screen.str();
  // a temperature case has its block read after the second pass, a morphological case its
  // sediment section, a mobile-bed or watershed-erosion case its sediment block
  const int erosion = sol::run.MOD_EROSION;
  // The name of the reader expected to have run last. The order of the conditions matters: a
  // temperature case is decided first, whatever its erosion mode, and a case with neither ends
  // with the second pass.
  const std::string last_reader = sol::run.MOD_TEMPERATURE > 0       ? "read_temp_param"
                                  : erosion == 1                     ? "read_input_sed"
                                  : erosion == 2 || erosion == 20    ? "nsed_read_input"
                                                                     : "read_input2.f90";
  // A read that stopped in an earlier block leaves another name here, so this shows that the
  // reading got to its last block even where the status is not 0.
  EXPECT_EQ(sol::case_data.reader, last_reader) << name;
}

// Needs the data of both programs still in memory: call it after the preprocessor has written the
// case and the solver has read it, and before reset_both_programs. A fatal check inside one group
// ends that group, and the remaining groups are still compared.
void expect_same_case() {
  expect_same_counts_and_modes();
  expect_same_run_control();
  expect_same_mesh();
  expect_same_boundary_faces();
  expect_same_cell_arrays();
  expect_same_function_tables();
  expect_same_boundary_records();
  expect_same_monitors_and_output();
  expect_same_special_options();
  expect_same_watershed_records();
  expect_same_channel_network();
  expect_same_waves();
}

}  // namespace e2etest
