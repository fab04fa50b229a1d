// prop_wse_wd: depth WD = WSE - CELL_ELEV of every cell (at most ceiling - bed under a
// pressure ceiling), then wet/dry state. A face between a wet and a dry cell is closed unless
// the wet side's water stands above both the dry side's and the face bed (mean of its two
// vertex beds plus WD_MIN); then it is a wetting face and the dry cell becomes wet. A cell that
// dries keeps its level and its water, which the mass balance counts and the continuity of
// its next wetting starts from; it may even stand a little below the bed, where the last
// correction of a thin cell overshot: that shortfall is water the cell owes. Only the levels
// of the initial state are lifted to the bed where they lie below it. Depths in m; cell and
// face numbers fit the marks only while NCELL <= 99,000,000.
#include <algorithm>
#include <cstdlib>

#include "common/console.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/wet_dry.hpp"

namespace sol {

namespace {

constexpr double smallest_depth = 1e-10;  // [m]
constexpr double reset_turbulence = 1e-30;
// A cell wet at the call that falls below WD_MIN: dry, but not counted when it is wetted
// again in the same call (only the state of this routine; it leaves as cell_dry).
constexpr int cell_drying = -4;
// A dry cell that has come to hold this many WD_MIN of water of its own is wet.
constexpr double holds_water = 10.0;

bool dry_state(int type) { return type == cell_dry || type == cell_drying; }

// Returns the number of dry cells that now hold water of their own.
int depths(const MeshView& m, const WetDryFields& f) {
  int wetted = 0;
  const bool pressure = run.N_PRESS != 0;
  const bool floor_depth = run.WD_MIN < smallest_depth;
  for (int c = 1; c <= m.NCELL; ++c) {
    const double d = f.WSE(c) - m.CELL_ELEV(c);
    // an exit holds its cell dry (-3) for one call only: the boundary step below sets it again
    // while the exit has no level; a cell kept at -3 once its exit is closed (SYMM) could never
    // be wetted, so its level would never reach the exit's and the exit would never open
    if (f.cell_type(c) == cell_dry_exit) f.cell_type(c) = cell_dry;
    if (pressure && f.cell_press(c) != 0) {
      const double g = f.cell_ceiling(c) - m.CELL_ELEV(c);
      f.WD(c) = std::min(d, g);
      const int zone = std::abs(f.cell_press(c));
      f.cell_press(c) = d > g ? zone : -zone;
    } else {
      f.WD(c) = floor_depth && !pressure ? std::max(d, smallest_depth) : d;
    }
    if (f.cell_type(c) != 0 && f.WD(c) < run.WD_MIN) f.cell_type(c) = f.cell_type(c) >= 1 ? cell_drying : cell_dry;
    // a dry cell keeps its water, and the fluxes of a large step can bring it a depth of its
    // own before a neighbour wets it
    if (f.cell_type(c) == cell_dry && f.WD(c) >= holds_water * run.WD_MIN && !(pressure && f.cell_press(c) != 0)) {
      f.cell_type(c) = cell_wet;
      ++wetted;
    }
  }
  return wetted;
}

// Inlet cells with water above their bed are wet; cells of exits without a level above the
// face bed cannot be wetted in this call. All inlet rows go first, so that a cell with both
// is a dry exit cell whatever the order of its rows.
void boundary_cells(const MeshView& m, const BoundaryTable& bt, const WetDryFields& f) {
  for (const bool inlets : {true, false})
    for (int b = 1; b <= bt.NBDF; ++b) {
      const BoundaryRow row = bt.row(b);
      if (!row.live()) continue;
      const int c = row.cell();
      if (f.cell_type(c) == 0) continue;
      switch (row.type()) {
        case INLET_SC:
        case INLET_V:
          if (inlets && f.WSE(c) > m.CELL_ELEV(c)) f.cell_type(c) = cell_wet;
          break;
        case FIX_H:
        case EXIT_H:
        case EXIT_AD:
          if (!inlets && bt.RBND(run.NVH, b) <= bt.RBND(run.NVZB, b) + run.WD_MIN) f.cell_type(c) = cell_dry_exit;
          break;
        default:
          break;
      }
    }
}

// Mark of an interior face with one wet side: -wet cell when its water spills into the dry
// one, else the wet cell.
int wet_dry_mark(int wet_cell, int dry_type, double wse_wet, double wse_dry, double bed) {
  return dry_state(dry_type) && wse_wet > wse_dry && wse_wet > bed ? -wet_cell : wet_cell;
}

void face_marks(const MeshView& m, const WetDryFields& f) {
  int edges = 0;  // faces of a front or a bank, where cells can wet and dry
  for (int jf = 1; jf <= m.NFACE; ++jf) {
    const int c1 = m.cell1(jf), c2 = m.cell2(jf);
    if (c1 == c2) {
      f.dryf(jf) = 0;
      continue;
    }
    const int t1 = f.cell_type(c1), t2 = f.cell_type(c2);
    const double zc = 0.5 * (m.ELEV(m.vertex1(jf)) + m.ELEV(m.vertex2(jf))) + run.WD_MIN;
    if (t1 < 1 && t2 >= 1) {
      f.dryf(jf) = wet_dry_mark(c2, t1, f.WSE(c2), f.WSE(c1), zc);
      ++edges;
    } else if (t1 >= 1 && t2 < 1) {
      f.dryf(jf) = wet_dry_mark(c1, t2, f.WSE(c1), f.WSE(c2), zc);
      ++edges;
    } else if (t1 < 1) {
      f.dryf(jf) = dryf_both_dry;
    } else {
      f.dryf(jf) = zc >= f.WSE(c1) && zc >= f.WSE(c2) ? dryf_bed_above : 0;
    }
  }
  run.wet_dry_faces = edges;
}

// The dry cell of a wetting face becomes wet with the turbulence and temperature of its
// wet neighbour. A cell that owes water is first paid for by the neighbour, from what it
// holds above WD_MIN; one that still owes stays dry until another wetting face pays the rest.
// (Under a pressure ceiling the depth is not the level over the bed: such cells pay nothing.)
bool wet_from(const MeshView& m, int c, int from, const WetDryFields& f) {
  const double owed = (m.CELL_ELEV(c) - f.WSE(c)) * m.VOL(c);  // [m3]
  const bool zoned = run.N_PRESS != 0 && (f.cell_press(c) != 0 || f.cell_press(from) != 0);
  if (owed > 0.0 && !zoned) {
    const double paid = std::min(owed, std::max(f.WD(from) - run.WD_MIN, 0.0) * m.VOL(from));
    f.WSE(from) -= paid / m.VOL(from);
    f.WD(from) -= paid / m.VOL(from);
    if (paid < owed) {
      f.WSE(c) += paid / m.VOL(c);
      f.WD(c) += paid / m.VOL(c);
      return false;
    }
    f.WSE(c) = m.CELL_ELEV(c);
    f.WD(c) = 0.0;
  }
  f.cell_type(c) = cell_wet;
  if (run.MOD_TURB > 2) {
    f.TK(c) = f.TK(from);
    f.ED(c) = f.ED(from);
  }
  if (run.MOD_TEMPERATURE > 0) f.TT(c) = f.TT(from);
  return true;
}

// Returns the number of cells wetted that were dry at the call. Cells that dried in the call
// leave it as cell_dry through reset_cells.
int wetting(const MeshView& m, const WetDryFields& f) {
  int wetted = 0;
  bool spills = false;
  for (int jf = 1; jf <= m.NFACE; ++jf) {
    if (f.dryf(jf) >= 0) continue;
    spills = true;
    const int c1 = m.cell1(jf), c2 = m.cell2(jf);
    const int c = dry_state(f.cell_type(c1)) ? c1 : dry_state(f.cell_type(c2)) ? c2 : 0;
    if (c == 0) continue;
    const bool was_dry = f.cell_type(c) == cell_dry;
    if (wet_from(m, c, c == c1 ? c2 : c1, f) && was_dry) ++wetted;
  }
  // without a wetting face no cell changed state here and the marks stand as they are
  if (!spills) return wetted;
  for (int jf = 1; jf <= m.NFACE; ++jf) {
    const int c1 = m.cell1(jf), c2 = m.cell2(jf);
    // a face between two dry cells of which the wetting wetted one is closed with that cell
    // as its wet side: its level values are the wet cell's, not those of the dry cell's bed
    if (f.dryf(jf) == dryf_both_dry) {
      const bool wet1 = f.cell_type(c1) == cell_wet, wet2 = f.cell_type(c2) == cell_wet;
      if (wet1 && wet2)
        f.dryf(jf) = 0;
      else if (wet1 || wet2)
        f.dryf(jf) = wet1 ? c1 : c2;
    }
    // a cell still owing water takes none through its wetting face yet
    if (f.dryf(jf) < 0 && (f.cell_type(c1) < 1 || f.cell_type(c2) < 1)) f.dryf(jf) = -f.dryf(jf);
  }
  return wetted;
}

void reset_cells(const MeshView& m, const WetDryFields& f) {
  for (int c = 1; c <= m.NCELL; ++c) {
    if (f.cell_type(c) >= 1) {
      f.WD(c) = std::max(f.WD(c), smallest_depth);
      continue;
    }
    if (f.cell_type(c) == cell_drying) f.cell_type(c) = cell_dry;
    f.U(c) = 0.0;
    f.V(c) = 0.0;
    if (run.MOD_TURB > 2) {
      f.TK(c) = reset_turbulence;
      f.ED(c) = reset_turbulence;
    }
    if (run.MOD_TEMPERATURE > 0) f.TT(c) = f.bed_temp_top(c);
  }
}

}  // namespace

WetDryFields wet_dry_fields() {
  const IntSlices& is = pool.is;
  const RealSlices& rs = pool.rs;
  const std::span<const double> bed_temp_top = case_data.temperature.bed_temp_top;
  return {int_view(is.cell_type), int_view(is.cell_press),    int_view(is.dryf),
          real_view(rs.WD),       real_view(rs.WSE),          real_view(rs.U),
          real_view(rs.V),        real_view(rs.TK),           real_view(rs.ED),
          real_view(rs.TT),       real_view(rs.cell_ceiling), bed_temp_top};
}

int prop_wse_wd(const MeshView& m, const BoundaryTable& bt, const WetDryFields& f, WetDryCall call) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of prop_wse_wd", zan::To::summary);
  }
  if (run.MOD_SOLVER != 3) error_stop("Stopped in prop_wse_to-wd", 1);
  if (m.NCELL > dryf_both_dry) error_stop("Stopped in prop_wse_wd", m.NCELL);
  if (call == WetDryCall::initial)  // a level below the bed at the start: no water, nothing owed
    for (int c = 1; c <= m.NCELL; ++c) f.WSE(c) = std::max(f.WSE(c), m.CELL_ELEV(c));
  int wetted = depths(m, f);
  boundary_cells(m, bt, f);
  face_marks(m, f);
  wetted += wetting(m, f);
  reset_cells(m, f);
  if (run.IPRT > 8) {
    prt_iarray(f.cell_type.all(), "CELL_TYPE");
    prt_iarray(f.dryf.all(), "DRYF");
    prt_array(f.WD.all(), "WD");
  }
  if (run.IPRT > 2) zan::say("END of prop_wse_wd", zan::To::summary);
  return wetted;
}

}  // namespace sol
