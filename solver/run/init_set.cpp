// init_set and uti_init_wse: the initial state of a cold start. Full 2-D solver: each cell
// takes U, V, k, epsilon, temperature and the level H of its zone (H < 0: a depth -H above
// the bed), then the water-surface or depth file, then the boundary adjustments, then depths
// and wet/dry state; a turbidity current starts without sediment in suspension. Overland solvers: depth -H (H <= 0) or max(H - bed, 0), at least 1e-50 m.
// Initial volumes [m3] go to the run summary in the form 1P,E13.4.
#include "solver/run/init_set.hpp"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <cctype>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/input/read_2dm.hpp"
#include "solver/run/mass_balance.hpp"
#include "solver/watershed/watershed_sediment_state.hpp"
#include "solver/watershed/network/solve_chan_zan1d.hpp"

namespace sol {

namespace {

// Marks of uti_init_wse
constexpr int untouched = 0, filled = 110, fixed_level_cell = 180, inlet_cell = 190;

const InitZone& zone_of(OneBased<const int> cell_init, int c) {
  return case_data.init_zone[static_cast<std::size_t>(cell_init(c) - 1)];
}

bool is_2dm_name(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& ch : tail) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return tail == ".2DM";
}

// |init_method| 4: the cell values of the initial file; levels (4) are raised to the bed,
// depths (-4) of 0 or less leave the cell at its bed.
void initial_file(const MeshView& m, OneBased<double> WSE) {
  std::vector<double> cell_value(static_cast<std::size_t>(m.NCELL)), node_value(static_cast<std::size_t>(m.NVERT));
  const std::string& file = case_data.init_wse_file;
  if (is_2dm_name(file)) {
    int mat = 0;
    read_2dm(mode_node_values, cell_value, node_value, m.LCLVT1.all(), m.LCLVT2.all(), {}, mat, file);
  } else {
    read_nodal_dataset(cell_value, node_value, m.LCLVT1.all(), m.LCLVT2.all(), file);
  }
  for (int c = 1; c <= m.NCELL; ++c) {
    const double v = cell_value[static_cast<std::size_t>(c - 1)];
    if (run.init_method == -4)
      WSE(c) = v > 0.0 ? m.CELL_ELEV(c) + v : m.CELL_ELEV(c);
    else
      WSE(c) = std::max(v, m.CELL_ELEV(c));
  }
}

// A turbidity current starts without suspended sediment and, with a transported Richardson
// number, with RI and its companions at 0.
void clear_turbidity_current() {
  for (const std::span<double> v :
       std::initializer_list<std::span<double>>{sed.sed_conc, sed.sed_load, sed.sed_load_old, sed.conc_tot})
    std::fill(v.begin(), v.end(), 0.0);
  if (run.MOD_TURBIDITY == 2)
    for (const Slice* s : {&pool.rs.RI, &pool.rs.RIO, &pool.rs.S_U, &pool.rs.S_V, &pool.rs.S_HC})
      for (double& x : rslice(*s)) x = 0.0;
}

void dynamic_state(const MeshView& m, const BoundaryTable& bt) {
  const RealSlices& rs = pool.rs;
  const OneBased<const int> cell_init = int_view(pool.is.cell_init);
  const WetDryFields f = wet_dry_fields();
  if (run.MOD_TURBIDITY > 0) clear_turbidity_current();
  for (int c = 1; c <= m.NCELL; ++c) {
    const InitZone& z = zone_of(cell_init, c);
    f.U(c) = z.U;
    f.V(c) = z.V;
    f.WSE(c) = z.WSE < 0.0 ? m.CELL_ELEV(c) - z.WSE : z.WSE;
    if (run.MOD_TURB >= 3) {
      f.TK(c) = std::max(z.TK, 1e-5);
      f.ED(c) = std::max(z.ED, 1e-7);
    }
    if (run.MOD_TEMPERATURE > 0) {
      TemperatureBlock& tb = case_data.temperature;
      f.TT(c) = tb.bed_temp_top[entry_of(c)] = tb.bed_temp_deep[entry_of(c)] = z.T;  // water and both bed layers
    }
  }
  if (run.init_method == 4 || run.init_method == -4) initial_file(m, f.WSE);
  uti_init_wse(m, bt, f.cell_press, f.WSE);
  prop_wse_wd(m, bt, f, WetDryCall::initial);
  if (run.IPRT > 8) {
    prt_array(rslice(rs.U), "  U in INI_SET");
    prt_array(rslice(rs.V), "  V in INI_SET");
    prt_array(rslice(rs.WSE), "WSE in INI_SET");
    prt_array(rslice(rs.WD), " WD in INI_SET");
    if (run.MOD_TURB > 2) {
      prt_array(rslice(rs.TK), "TK in INI_SET");
      prt_array(rslice(rs.ED), "ED in INI_SET");
    }
    if (run.MOD_TEMPERATURE > 0) prt_array(rslice(rs.TT), "Temperature in INI_SET");
  }
}

// Overland solvers: WD (the same slice as WSE) holds the depth; a cell linked to the channel
// network keeps its water in the channel.
void overland_state(const MeshView& m) {
  const RealSlices& rs = pool.rs;
  const OneBased<const int> cell_init = int_view(pool.is.cell_init);
  const OneBased<double> WD = real_view(rs.WD);
  const bool channels = run.MOD_CHAN > 0;
  const OneBased<const int> cell_link = int_view(pool.is.cell_link);
  const OneBased<double> chan_depth = real_view(rs.CELL_CHAN_DEPTH);
  for (int c = 1; c <= m.NCELL; ++c) {
    const double H = zone_of(cell_init, c).WSE;
    const double depth = H <= 0.0 ? -H : std::max(H - m.CELL_ELEV(c), 0.0);
    WD(c) = std::max(depth, 1e-50);
    if (!channels) continue;
    if (cell_link(c) > 0) {
      chan_depth(c) = depth;
      WD(c) = 1e-50;
    } else {
      chan_depth(c) = 0.0;
    }
  }
  if (run.IPRT > 2) {
    prt_array(WD.all(), "Initial Overland Water Depth");
    if (channels) prt_array(chan_depth.all(), "Initial Channel Water Depth");
  }
}

void clear_rain_and_infiltration() {
  const RealSlices& rs = pool.rs;
  if (run.MOD_RAIN > 0) {
    for (double& v : rslice(rs.CELL_RAIN_INT)) v = 0.0;
    for (double& v : rslice(rs.CELL_TOTRAIN_DEP)) v = 0.0;
    const OneBased<double> intercept = real_view(rs.CELL_INTERCEPT);
    const OneBased<const int> cell_land = int_view(pool.is.cell_land);
    const int classes = static_cast<int>(case_data.landuse_class.size());
    for (int c = 1; c <= intercept.size(); ++c) {
      const int k = cell_land(c);
      const bool has_class = run.MOD_MODULE == 2 && k >= 1 && k <= classes;
      intercept(c) = has_class ? case_data.landuse_class[static_cast<std::size_t>(k - 1)].INTERCEPT : 0.0;
    }
  }
  if (run.MOD_INFIL > 0)
    for (double& v : rslice(rs.CELL_INFIL_DEP)) v = 0.0;
}

}  // namespace

void uti_init_wse(const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_press, OneBased<double> WSE) {
  const double d = 1.1 * run.WD_MIN;
  std::vector<int> mark(static_cast<std::size_t>(m.NCELL) + 1, untouched);
  for (int c = 1; c <= m.NCELL; ++c) WSE(c) = run.init_method == 1 ? m.CELL_ELEV(c) : std::max(WSE(c), m.CELL_ELEV(c));
  bool filled_before = false;
  double last_fill = 0.0;  // level of the fill before; a fill to the same level changes nothing
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    const int c = row.ICELL;
    if (c <= 0) continue;
    const int type = row.type();
    if (type == EXIT_EX || type == SYMM || type == WALL) continue;
    if (run.N_PRESS != 0 && cell_press(c) != 0) error_stop("Stopped in uti_init_wse.f90 PRESS", 1);
    const double h = bt.RBND(run.NVH, b);
    const double bed = m.CELL_ELEV(c);
    switch (type) {
      case FIX_H:
      case EXIT_H:
      case EXIT_AD:
        if (run.init_method == 1) {
          if (run.USER[7] != 0 && run.USER[7] != 1) break;
          WSE(c) = std::max(WSE(c), run.USER[7] == 0 ? std::max(bed + d, h) : bed + d);  // any row order
          mark[static_cast<std::size_t>(c)] = fixed_level_cell;
        } else if (run.init_method == 2 && bed < h) {
          WSE(c) = h;
          mark[static_cast<std::size_t>(c)] = fixed_level_cell;
          if (filled_before && h == last_fill) break;
          for (int j = 1; j <= m.NCELL; ++j) {
            int& mj = mark[static_cast<std::size_t>(j)];
            if (mj == fixed_level_cell || mj == inlet_cell) continue;
            if (mj == filled) {
              WSE(j) = std::max(std::min(WSE(j), h), m.CELL_ELEV(j));
            } else if (WSE(j) < h) {
              WSE(j) = h;
              mj = filled;
            }
          }
          filled_before = true;
          last_fill = h;
        }
        break;
      case INLET_SC:
      case INLET_V:
        WSE(c) = std::max(WSE(c), bed + d);
        mark[static_cast<std::size_t>(c)] = inlet_cell;
        break;
      default:
        error_stop("Stopped in uti_init_wse.f90 due to BC type", type);
    }
  }
}

void initial_volumes() {
  const RealSlices& rs = pool.rs;
  // the network takes the channels' water from the cells before it is measured
  if (run.MOD_CHAN == 2 && run.MOD_SOLVER < 3) chan_zan1D_start();
  total_volume_chan(int_view(pool.is.cell_type), real_view(rs.WD), real_view(rs.VOL), real_view(rs.CELL_CHAN_DEPTH));
  run.vol_init = run.vol_total;
  run.vol_chan_init = run.vol_chan;
  zan::say("", zan::To::summary);
  zan::say(" ==> Total water volume (m3) at t=tstart:", zan::To::summary);
  zan::say(zan::ffmt("(A,1P,E13.4,A,1P,E13.4)", "     Within-Channel=", run.vol_chan, "; On-Overland=", run.vol_total),
           zan::To::summary);
}

void init_set(const MeshView& m, const BoundaryTable& bt) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say(" ==> START init_set.f90", zan::To::summary);
  }
  run.ITIME = 0;
  run.TIME = run.TSTART;
  run.DTNEW = run.DT;
  if (run.MOD_STORAGE > 0) error_stop("Stopped in init_set.f90 Ponded Area", run.MOD_STORAGE);
  if (run.MOD_SOLVER == 3)
    dynamic_state(m, bt);
  else
    overland_state(m);
  initial_volumes();
  clear_rain_and_infiltration();
  if (watershed_erosion()) {
    clear_watershed_sediment();
    watershed_bed_state();
  }
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say(" ==> END of init_set.f90", zan::To::summary);
  }
}

}  // namespace sol
