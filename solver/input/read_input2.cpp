// read_input2 and the mesh, boundary and cell records of <case>.DAT, as the preprocessor
// writes them, each after its "//" label ([condition]; lengths in metres):
//   LCLVT1 vertex count of each cell (NCELL); LCLVT2 vertex ids (NCLVT); LFCVT2 two vertex
//   ids per face; [IOUTP 1: LCLFC2, LOUT, LFCCL]; MESH one line per vertex: id X Y Bed_Elev
//   (raster: id X Y, a second label, then one line per cell: id Bed_Elev); [NBDF_MESH > 0:
//   LBND one line per face: Itype Iface Icell BD_ID (type codes 1 FIX-H, 2 EXIT-EX, 3 SYMM,
//   4 INLET-Q and the exits of known discharge, 5 INLET-SC, 6 INLET-V, 7 EXIT-H and the
//   rating-curve and normal-depth exits, 8 EXIT-AD, 9 WALL, 10 BLOCK-FACE, -1 FIX-H of zero
//   depth; 12, EXIT-ND of boundary lines, becomes 7); RBND one line per face: its values;
//   [Nrough > 0] AROUGH roughness height of every mesh boundary face]; MANNING n (NCELL);
//   [MOD_Manning_Veg > 0: vegetation n (NCELL), not used]; [|init_method| 4: (I2,1X,A) unit
//   flag (0 m, 1 ft) in columns 1-2, file name from column 4]; cell_init zone (NCELL);
//   CELL_TYPE material (NCELL); [CELL_INFIL or CELL_SOIL (NCELL)]; [NCLASS > 1: CELL_LAND];
//   [MOD_STORAGE > 0: CELL_STORAGE (NCELL reals)]. The ids and type codes are checked before
//   use (a k-epsilon run takes no FIX-H and no BLOCK-FACE face), every active cell has a
//   Manning n above 0; the drawdown's boundary ids become inlet_q records.
#include "solver/input/read_input2.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/boundary_table.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/input/read_input2_lists.hpp"
#include "solver/input/record_reader.hpp"

namespace sol {

namespace {

constexpr int highest_material_id = 9999;

constexpr int min_cell_vertices = 3;
constexpr int exit_nd_line_code = 12;  // EXIT-ND of a boundary line

void summary(std::string_view text) { zan::unit_write(zan::unit_summary, text); }

// Vertex counts of the cells: each at least 3 and adding up to NCLVT; then running offsets.
void cell_vertex_offsets(std::span<int> lclvt1) {
  const std::size_t ncell = count_of(run.NCELL);
  long bad = 0;
  long long total = 0;
  for (std::size_t c = 0; c < ncell; ++c) {
    total += lclvt1[c];
    if (lclvt1[c] < min_cell_vertices) {
      ++bad;
      summary(
          zan::ffmt("(A,I0,A,I0,A)", " *** LCLVT1(", c + 1, ") = ", lclvt1[c], ": a cell needs 3 vertices or more"));
    }
  }
  if (total != run.NCLVT) {
    ++bad;
    summary(zan::ffmt("(A,I0,A,I0)", " *** the cell vertex counts add up to ", total, ", not NCLVT = ", run.NCLVT));
  }
  if (bad > 0) error_stop("Stopped in read_input2.f90: wrong cell vertex counts (listed in the run summary)", bad);
  int offset = 0;
  for (std::size_t c = 0; c < ncell; ++c) {
    const int n = lclvt1[c];
    lclvt1[c] = offset;
    offset += n;
  }
  if (ncell > 0) lclvt1[ncell] = offset;
}

void read_mesh_lists() {
  IntSlices& is = pool.is;
  read_label();
  std::span<int> lclvt1 = islice(is.LCLVT1);
  read_list(lclvt1.first(count_of(run.NCELL)));
  cell_vertex_offsets(lclvt1);
  read_label();
  read_list(islice(is.LCLVT2));
  read_label();
  read_list(islice(is.LFCVT2));
  if (run.IOUTP != 1) return;
  read_label();
  read_list(islice(is.LCLFC2));
  read_label();
  read_list(islice(is.LOUT));
  read_label();
  read_list(islice(is.LFCCL));
}

// One line per vertex; the leading id is read and not used.
void read_coordinates() {
  std::span<double> x = rslice(pool.rs.X), y = rslice(pool.rs.Y);
  int id = 0;
  read_label();
  if (run.IGFORM != 0) {
    std::span<double> elev = rslice(pool.rs.ELEV);
    for (std::size_t i = 0; i < x.size(); ++i) read_values({&id, &x[i], &y[i], &elev[i]});
    return;
  }
  for (std::size_t i = 0; i < x.size(); ++i) read_values({&id, &x[i], &y[i]});
  read_label();
  for (double& z : rslice(pool.rs.CELL_ELEV)) read_values({&id, &z});
}

// The values of one boundary face (one column of RBND).
void read_boundary_values(std::span<double> column) {
  std::vector<zan::LdTarget> targets;
  if (run.MOD_EROSION == 20 && run.MSED_NFRACT > 0) {
    // the slots of the given exit level and the face bed (m + 1, m + 2) are not in the file
    const int m = run.NRBD - run.MSED_NFRACT - 2;
    for (int r = 0; r < m; ++r) targets.emplace_back(&column[static_cast<std::size_t>(r)]);
    for (int r = m + 2; r < run.NRBD; ++r) targets.emplace_back(&column[static_cast<std::size_t>(r)]);
  } else {
    const int n = run.MOD_SOLVER == 3 ? 5 : 1;
    for (int r = 0; r < n; ++r) targets.emplace_back(&column[static_cast<std::size_t>(r)]);
  }
  read_targets(targets);
}

// LBND rows keep the inner cell twice: set_lbnd_ilink makes ILINK the link slot, ICELL keeps the cell.
void read_boundary_faces() {
  if (run.NBDF_MESH <= 0) return;
  const std::size_t nbdf = count_of(run.NBDF_MESH), nrbd = count_of(run.NRBD);
  std::span<int> lbnd = islice(pool.is.LBND);
  read_label();
  for (int b = 1; b <= run.NBDF_MESH; ++b) {
    const BoundaryRow row = boundary_row(lbnd, b);
    read_values({&row.ITYPE, &row.IFACE, &row.ILINK, &row.BD_ID});
    if (row.ITYPE == exit_nd_line_code) row.ITYPE = EXIT_H;  // the solver's code of every exit with a given or computed level
    row.ICELL = row.ILINK;
  }
  std::span<double> rbnd = rslice(pool.rs.RBND);
  read_label();
  for (std::size_t l = 0; l < nbdf; ++l) read_boundary_values(rbnd.subspan(l * nrbd, nrbd));

  std::span<double> gbnd = rslice(pool.rs.GBND);
  const std::size_t ngbd = count_of(run.NGBD);
  if (run.MOD_SOLVER == 3)
    for (std::size_t l = 0; l < count_of(run.NBDF); ++l) gbnd[l * ngbd + 3] = 0.0;
  if (run.Nrough <= 0) return;
  read_label();
  if (gbnd.empty()) {  // no wall roughness outside the dynamic-wave solver
    skip_reals(nbdf);
    return;
  }
  std::vector<zan::LdTarget> heights;
  for (std::size_t l = 0; l < nbdf; ++l) heights.emplace_back(&gbnd[l * ngbd + 3]);
  read_targets(heights);
}

// Written by the preprocessor as (I2,1X,A): the unit flag, a blank, the name as it stands.
// A blank unit flag is refused, not taken as 0.
void read_initial_wse_file() {
  read_label();
  std::string name;
  const zan::FReadResult r = zan::ffread(read_text_line(), "(I2,1X,A)", case_data.init_wse_unit, name);
  if (r.status != zan::ReadStatus::ok || r.blank_number)
    error_stop("Stopped in read_input2.f90: bad unit flag of the initial WSE/WD file at line " +
                   std::to_string(case_data.line_no),
               case_data.line_no);
  case_data.init_wse_file = unquoted(name);
}

// Whether the soil codes of a watershed run follow: they do when the case has two soil zones
// or more. With 2-D channel zones (channel mode 3) the zone count holds the channel zone after
// the soil zones when the zones were given properties of their own, and not when they take
// the land use's and soils', while the file carries the same channel mode for both. At a count
// of two (one soil zone and the channel zone, or two soil zones) the label of the list tells:
// older case files of one soil zone and the channel zone have none, and all their cells are
// then in the first zone.
bool soil_codes_follow() {
  if (run.soil_ntype <= 1) return false;
  if (run.MOD_CHAN != channel_zones || run.soil_ntype > 2) return true;
  return next_label_is("// CELL_SOIL");
}

void read_soil_codes() {
  std::span<int> soil = islice(pool.is.cell_soil);
  if (run.MOD_MODULE == 1 && run.MOD_INFIL > 0) {
    if (run.MOD_SOLVER != 3) error_stop("Stopped in read_inptu2.f90 SOLVER MODULE conflicit", run.MOD_SOLVER);
    if (run.MOD_INFIL == 1) {
      std::fill(soil.begin(), soil.end(), 1);
    } else {
      read_label();
      read_list(soil);
    }
  } else if (run.MOD_MODULE == 2) {
    if (!soil_codes_follow()) {
      std::fill(soil.begin(), soil.end(), 1);
    } else {
      read_label();
      // without a soil slice (no infiltration, no watershed erosion) the codes are dropped
      if (soil.empty())
        skip_integers(count_of(run.NCELL));
      else
        read_list(soil);
    }
  }
}

// Every active cell (material above 0) has a Manning n above 0: friction divides by it, and
// one below 0 would drive the flow. The cells without one are counted, the first named.
void check_manning(std::span<const double> n, std::span<const int> cell_type, std::string_view label) {
  std::size_t first = 0, bad = 0;
  for (std::size_t c = 0; c < n.size(); ++c) {
    if (cell_type[c] <= 0 || n[c] > 0.0) continue;
    if (bad++ == 0) first = c;
  }
  if (bad == 0) return;
  const std::string more = bad > 1 ? " (and " + std::to_string(bad - 1) + " more cells)" : "";
  error_stop("Stopped in read_input2.f90: cell " + std::to_string(first + 1) + more + " has the Manning n " +
                 fmt::format("{}", n[first]) + " (record \"" + std::string(zan::trim(label)) + "\"), not above 0",
             static_cast<long>(first + 1));
}

// A cell of the case takes part in the flow with its material id (1 to 9999, the ids a
// case may have) or not at all (0 or less, as the preprocessor writes an inactive cell, made
// 0 here: a value below 0 would pass for a cell the run has dried). An id above 9999 is none
// of these.
void check_cell_types(std::span<int> cell_type) {
  for (std::size_t c = 0; c < cell_type.size(); ++c) {
    if (cell_type[c] > highest_material_id)
      error_stop("Stopped in read_input2.f90: cell " + std::to_string(c + 1) + " has the " +
                     record_value("CELL_TYPE", cell_type[c], "", case_data.label) +
                     "; a cell is inactive (0 or less) or its material id (1 to 9999)",
                 static_cast<long>(c + 1));
    if (cell_type[c] < 0) cell_type[c] = 0;
  }
}

void read_cell_arrays() {
  IntSlices& is = pool.is;
  read_label();
  const std::string manning_label = case_data.label;
  read_list(rslice(pool.rs.N_MANN));
  if (run.MOD_Manning_Veg > 0) {
    read_label();
    skip_reals(count_of(run.NCELL));
  }
  if (run.init_method == 4 || run.init_method == -4) read_initial_wse_file();
  read_label();
  read_list(islice(is.cell_init));
  read_label();
  std::span<int> cell_type = islice(is.cell_type);
  read_list(cell_type);
  check_cell_types(cell_type);
  check_manning(rslice(pool.rs.N_MANN), cell_type, manning_label);
  if (run.MOD_MANNING == 0)
    for (int& t : cell_type)
      if (t > 0) t = 1;
  read_soil_codes();
  std::span<int> cell_land = islice(is.cell_land);
  if (run.NCLASS <= 1) {
    std::fill(cell_land.begin(), cell_land.end(), 1);
  } else {
    read_label();
    read_list(cell_land);
  }
  if (run.MOD_STORAGE > 0) {
    read_label();
    read_list(rslice(pool.rs.CELL_STORAGE));
  }
}

// Every vertex, face and cell id of the mesh, boundary and cell lists must name an object of
// the mesh, and every cell an initial-condition zone; all entries out of range are listed in
// the run summary, then the run stops.
struct IdCheck {
  long bad = 0;

  void entry(std::string_view list, std::size_t index, int id, int high, int low = 1) {
    if (id >= low && id <= high) return;
    ++bad;
    summary(zan::ffmt("(A,A,A,I0,A,I0,A,I0,A,I0)", " *** ", list, "(", index, ") = ", id, " is not in ", low, " to ",
                      high));
  }
  void list(std::string_view name, std::span<const int> ids, int high, int low = 1) {
    for (std::size_t i = 0; i < ids.size(); ++i) entry(name, i + 1, ids[i], high, low);
  }
  // entry `column` (1-based) of every row of `width` integers
  void column(std::string_view name, std::span<const int> rows, std::size_t width, std::size_t column, int high) {
    for (std::size_t r = 0; r * width < rows.size(); ++r) entry(name, r + 1, rows[r * width + column - 1], high);
  }
  // the face type code of every boundary-face row
  void face_types(std::span<const int> rows, std::size_t width) {
    for (std::size_t r = 0; r * width < rows.size(); ++r) {
      const int code = rows[r * width];
      if (code == -1 || (code >= 1 && code <= 10)) continue;
      ++bad;
      summary(zan::ffmt("(A,I0,A,I0,A)", " *** LBND type of row ", r + 1, " = ", code, " is not a face type"));
    }
  }
};

// The functions and monitor lines a discharge record takes its values from: a rating curve
// its general function (one of the case file's) and monitor line with that line's faces, a
// weir nothing, any other record its time-value function or step table; the inflow
// temperature its time-value function when the run has temperature.
void check_inlet_sources(IdCheck& check) {
  for (std::size_t k = 0; k < case_data.inlet_q.size(); ++k) {
    const InletQ& q = case_data.inlet_q[k];
    if (q.ID_FUNC > 0) {
      check.entry("INLET_Q rating-curve function of record", k + 1, q.ID_FUNC, run.n_func_case);
      if (q.ID_monitor > 0) check.entry("INLET_Q monitor line of record", k + 1, q.ID_monitor, run.nline);
      if (q.ID_monitor > 0 && q.ID_monitor <= run.nline)
        for (int id : case_data.monitor_line[entry_of(q.ID_monitor)].Face_ID)
          if (id != no_line_face) check.entry("monitor-line face of INLET_Q record", k + 1, std::abs(id), run.NFACE);
    } else if (q.ID_WEIR == 0 && q.ID_TS_Q != 0) {
      check.entry("INLET_Q time-value function of record", k + 1, std::abs(q.ID_TS_Q), run.NTVF);
    }
    if (run.MOD_TEMPERATURE > 0 && q.ID_TS_T > 0)
      check.entry("INLET_Q temperature function of record", k + 1, q.ID_TS_T, run.NTVF);
  }
}

// The faces of the monitor lines that time-dependent levels and normal-depth exits take
// their discharges from.
void check_line_faces(IdCheck& check) {
  const auto faces = [&](const char* what, std::size_t index, int line) {
    if (line < 1 || line > run.nline || line > static_cast<int>(case_data.monitor_line.size())) return;
    for (int id : case_data.monitor_line[entry_of(line)].Face_ID)
      if (id != no_line_face) check.entry(what, index, std::abs(id), run.NFACE);
  };
  const std::span<const int> ltdbc = islice(pool.is.LTDBC);
  for (std::size_t r = 0; r + 2 < ltdbc.size(); r += 3)
    if (ltdbc[r + 1] != tdbc_series) faces("monitor-line face of LTDBC record", r / 3 + 1, ltdbc[r + 1]);
  for (std::size_t i = 0; i < case_data.exit_normal.size(); ++i)
    faces("monitor-line face of normal-depth exit", i + 1, case_data.exit_normal[i].Q_method);
}

void check_ids() {
  const IntSlices& is = pool.is;
  IdCheck check;
  check.list("LCLVT2", islice(is.LCLVT2), run.NVERT);
  check.list("LFCVT2", islice(is.LFCVT2), run.NVERT);
  if (run.IOUTP == 1) {
    check.list("LCLFC2", islice(is.LCLFC2), run.NFACE);
    // a boundary face has a cell on one side only: 0 stands for the side without one
    check.list("LFCCL", islice(is.LFCCL), run.NCELL, 0);
  }
  const std::size_t nibd = count_of(run.NIBD);
  const std::span<const int> mesh_rows = islice(is.LBND).first(count_of(run.NBDF_MESH) * nibd);
  check.face_types(mesh_rows, nibd);
  check.column("LBND face of row", mesh_rows, nibd, 2, run.NFACE);
  check.column("LBND cell of row", mesh_rows, nibd, 5, run.NCELL);
  const std::span<const int> lmdot = islice(is.LMDOT);
  check.column("LMDOT boundary-face row of pair", lmdot, 2, 1, run.NBDF_MESH);
  check.column("LMDOT inlet of pair", lmdot, 2, 2, run.N_inletQ);
  check.list("LMASS", islice(is.LMASS), run.NCELL);
  check.list("cell_init", islice(is.cell_init), run.init_nzone);
  check.list("overbank", case_data.overbank, run.NCELL);
  for (std::size_t k = 0; k < case_data.drawdown.size(); ++k)
    check.entry("drawdown cell", k + 1, case_data.drawdown[k].WSE_CELL_ID, run.NCELL);
  for (std::size_t k = 0; k < case_data.HydroG.size(); ++k)
    check.entry("hydrograph point cell", k + 1, case_data.HydroG[k].ICELL, run.NCELL);
  for (std::size_t k = 0; k < case_data.exit_special.size(); ++k)
    check.entry("special exit INLET_Q record", k + 1, case_data.exit_special[k].ID_Q, run.N_inletQ);
  check_inlet_sources(check);
  check_line_faces(check);
  if (check.bad > 0)
    error_stop(
        "Stopped in read_input2.f90: ids out of range in the mesh and boundary lists (listed in the run summary)",
        check.bad);
}

// Every discharge pair (LMDOT: a boundary-face row and its discharge record) names a row of a
// discharge face (INLET-Q, INLET-SC or INLET-V): the discharge is spread over those faces
// only, and a pair on any other face would stop the first iteration without saying why.
void check_inlet_pairs() {
  static constexpr const char* names[] = {"FIX-H",  "EXIT-EX", "SYMM", "INLET-Q", "INLET-SC",
                                          "INLET-V", "EXIT-H",  "EXIT-AD", "WALL", "BLOCK-FACE"};
  const std::span<const int> lbnd = islice(pool.is.LBND), lmdot = islice(pool.is.LMDOT);
  for (std::size_t p = 0; p + 1 < lmdot.size(); p += 2) {
    const int b = lmdot[p];
    const auto row = boundary_row(lbnd, b);
    const int type = row.type();
    if (type == INLET_Q || type == INLET_SC || type == INLET_V) continue;
    const long pair = static_cast<long>(p / 2 + 1);
    const std::string name = type >= 1 && type <= 10 ? names[type - 1] : "no face type";
    error_stop("Stopped in read_input2.f90: discharge pair " + std::to_string(pair) + " (of discharge record " +
                   std::to_string(lmdot[p + 1]) + ") names boundary-face row " + std::to_string(b) + " of boundary " +
                   std::to_string(row.BD_ID) + ", a face of type " + std::to_string(row.ITYPE) + " (" + name +
                   "), not a discharge face (INLET-Q, INLET-SC or INLET-V)",
               pair);
  }
}

// The time-dependent boundary records (IDBD IVAR ID_TVF): a boundary id of the case; a
// water-level series (IVAR -999) one of its time-value functions; a rating curve one of its
// general functions and its discharge from the exit itself (-1), the first discharge inlet (0,
// when there is one) or a monitor line (1 .. nline). At most 999 rating curves, as their log
// names hold three digits.
void check_tdbc_records() {
  const std::span<const int> ltdbc = islice(pool.is.LTDBC);
  long rating_curves = 0;
  for (std::size_t r = 0; r + 2 < ltdbc.size(); r += 3) {
    const int IDBD = ltdbc[r], IVAR = ltdbc[r + 1], ID_TVF = ltdbc[r + 2];
    const long j = static_cast<long>(r / 3 + 1);
    const std::string record = "Stopped in read_input2.f90: LTDBC record " + std::to_string(j) + " ";
    const auto outside = [](int id, int high) { return id < 1 || id > high; };
    if (outside(IDBD, run.Nbound))
      error_stop(record + "names boundary id " + std::to_string(IDBD) + ", not one of 1 to " +
                     std::to_string(run.Nbound),
                 j);
    if (IVAR == tdbc_series) {
      if (outside(ID_TVF, run.NTVF))
        error_stop(record + "names time-value function " + std::to_string(ID_TVF) + ", not one of 1 to " +
                       std::to_string(run.NTVF),
                   j);
      continue;
    }
    ++rating_curves;
    if (IVAR < -1 || IVAR > run.nline)
      error_stop(record + "takes its discharge from " + std::to_string(IVAR) +
                     ": -999 (a water-level series), -1 (the exit), 0 (the first discharge inlet) or a monitor line 1 "
                     "to " + std::to_string(run.nline) + " expected",
                 j);
    if (IVAR == 0 && run.N_inletQ < 1)
      error_stop(record + "takes its discharge from the first discharge inlet, and the case has none", j);
    if (outside(ID_TVF, run.n_func_case))
      error_stop(record + "names general function " + std::to_string(ID_TVF) + ", not one of 1 to " +
                     std::to_string(run.n_func_case),
                 j);
  }
  if (rating_curves > max_exit_logs)
    error_stop("Stopped in read_input2.f90: more than 999 EXIT-H boundaries with a rating curve", rating_curves);
}

// A critical-depth exit needs faces of its boundary id for its section; a normal-depth exit
// that takes its discharge from a monitor line needs the line.
void check_depth_exits() {
  const BoundaryTable bt = boundary_table();
  for (std::size_t i = 0; i < case_data.exit_cr.size(); ++i) {
    const int id = case_data.exit_cr[i].IDBD;
    bool found = false;
    for (int b = 1; b <= run.NBDF_MESH && !found; ++b) found = bt.row(b).BD_ID == id;
    if (!found)
      error_stop("Stopped in read_input2.f90: critical-depth exit " + std::to_string(i + 1) + " names boundary id " +
                     std::to_string(id) + ", which no boundary face has",
                 static_cast<long>(i + 1));
  }
  for (std::size_t i = 0; i < case_data.exit_normal.size(); ++i) {
    const int line = case_data.exit_normal[i].Q_method;
    if (line > run.nline)
      error_stop("Stopped in read_input2.f90: normal-depth exit " + std::to_string(i + 1) +
                     " takes its discharge from monitor line " + std::to_string(line) + ", and the case has " +
                     std::to_string(run.nline),
                 static_cast<long>(i + 1));
  }
}

// The inlet_q record of the discharge boundary with boundary id `id`: the record of the first
// discharge face (a pair of LMDOT) whose boundary-face row carries that id; 0 when none does.
int inlet_of_boundary(int id) {
  const std::span<const int> lbnd = islice(pool.is.LBND), lmdot = islice(pool.is.LMDOT);
  for (std::size_t p = 0; p + 1 < lmdot.size(); p += 2)
    if (boundary_row(lbnd, lmdot[p]).BD_ID == id) return lmdot[p + 1];
  return 0;
}

// The drawdown names the boundary that feeds the reservoir and the one it is drawn down
// through by their boundary ids; the run works on their inlet_q records.
void drawdown_records() {
  for (Drawdown& d : case_data.drawdown) {
    for (int* id : {&d.ID_INLET, &d.ID_EXIT}) {
      const int record = inlet_of_boundary(*id);
      if (record == 0)
        error_stop("Stopped in read_input2.f90: drawdown boundary id " + std::to_string(*id) +
                       " is not a discharge boundary",
                   *id);
      *id = record;
    }
  }
}

// The k and epsilon equations have no boundary terms at a fixed-level (FIX-H) or a
// block-interface (BLOCK-FACE) face: a two-equation run with one stops here, naming its
// boundary, rather than at its first iteration after the whole set-up.
void refuse_k_epsilon_faces() {
  if (run.MOD_SOLVER != 3 || run.MOD_TURB < 3) return;
  const std::span<const int> lbnd = islice(pool.is.LBND);
  for (int b = 1; b <= run.NBDF_MESH; ++b) {
    const auto row = boundary_row(lbnd, b);
    const int type = row.type();
    if (type != FIX_H && type != BLOCK_FACE) continue;
    error_stop("Stopped in read_input2.f90: boundary " + std::to_string(row.BD_ID) + " (boundary face " +
                   std::to_string(b) + ") is " + (type == FIX_H ? "FIX-H" : "BLOCK-FACE") +
                   ", which the k-epsilon model does not take",
               row.BD_ID);
  }
}

void write_dumps() {
  const std::span<const double> x = rslice(pool.rs.X), y = rslice(pool.rs.Y);
  prt_array(x, "  X  in read_input2");
  prt_array(y, "  Y  in read_input2");
  if (run.IGFORM != 0)
    prt_array(rslice(pool.rs.ELEV), "ELEV in read_input2");
  else
    prt_array(rslice(pool.rs.CELL_ELEV), "CELL_ELEV in read_input2");
  summary("END of READ_INPUT2");
}

}  // namespace

void read_input2() {
  case_data.reader = "read_input2.f90";
  if (run.IPRT >= 3) {
    summary("");
    summary("START of READ_INPUT2");
  }
  read_mesh_lists();
  read_coordinates();
  read_boundary_faces();
  read_cell_arrays();
  read_channel_network();
  read_time_value_functions();
  read_general_functions();
  read_inlet_records();
  read_cell_lists();
  check_ids();
  check_inlet_pairs();
  check_tdbc_records();
  check_depth_exits();
  refuse_k_epsilon_faces();
  keep_inlet_profiles();
  keep_sediment_inflow();
  drawdown_records();
  read_input2_structures();
  read_input2_closing();
  if (run.IPRT >= 3) write_dumps();
}

}  // namespace sol
