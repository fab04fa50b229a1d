// A plane of nx by ny squares of dx (each split into two triangles, or not; the inner
// vertices may be jittered) as a whole watershed case of the explicit (or the implicit)
// overland solver in the pools, set up the way the main program and the run driver set it
// up before the time loop: bed falling along x with `slope`, constant rain, a free exit
// (EXIT-EX, boundary id 2) over the faces at x = L and an inlet of a constant discharge
// (INLET-Q, boundary id 3) over those at x = 0 when asked for, walls (SYMM, boundary id 1)
// elsewhere, one land-use class with its interception, and one Green-Ampt soil when asked
// for. The physics tests and the benchmarks of the overland steps march it in time.
#pragma once
#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "common/conversions.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/input/read_input2.hpp"
#include "solver/mesh/boundary_setup.hpp"
#include "solver/mesh/mesh_connectivity.hpp"
#include "solver/run/solve.hpp"
#include "tests/solver/mesh/mesh_input.hpp"
#include "tests/solver/watershed/channel_case.hpp"

namespace wscase {

struct Plane {
  int nx = 50, ny = 3;
  double dx = 2.0;         // [m]
  bool triangles = true;
  double jitter = 0.0;     // inner vertices move by up to this share of dx (a fixed pattern)
  double slope = 0.01;     // bed drop per metre along x
  double bed = 0.0;        // [m] the bed at x = 0
  double manning = 0.03;
  double rain = 50.0;      // [mm/h]; 0: no rain
  double rain_end = 10.0;  // [h]
  double intercept = 0.0;  // interception store of every cell [m]
  bool exit = true;        // a free exit at x = L, walls elsewhere
  double inlet = 0.0;      // [m3/s] over the faces at x = 0 (INLET-Q, boundary id 3, V-Dis 1); 0: none
  bool soil = false;       // Green-Ampt infiltration with the values below
  double K = 1.0, psi = 10.0, dtheta = 0.3;  // [cm/h], [cm], [-]
  double depth = 0.0;      // initial depth [m]
  double DT = 1.0;         // [s]
  int solver = 1;          // MOD_SOLVER: 1 the explicit step, 2 the implicit one
  int niter = 3;           // NITER of the implicit step (the outer iterations a modeller gets)
  // A channel in the cells of the last column (x > L - dx) when `channel`: one link from
  // y = 0 to its outlet at y = width, the plane's exit closed; its section of bottom
  // chan_width, bank-full chan_depth, side slope 1 and Manning's chan_n, its steps dt_chan.
  bool channel = false;
  double cross_slope = 0.0;  // bed drop per metre along y
  double chan_width = 1.0, chan_depth = 0.5, chan_n = 0.03, dt_chan = 1.0;  // [m], [m], -, [s]

  double length() const { return nx * dx; }
  double width() const { return ny * dx; }
  double intensity() const { return rain / (zan::millimetres_per_metre * zan::seconds_per_hour); }  // [m/s]
};

// The kinematic-wave time of concentration (n L / (sqrt(S) i^(2/3)))^(3/5) [s].
inline double concentration_time(const Plane& p) {
  return std::pow(p.manning * p.length() / (std::sqrt(p.slope) * std::pow(p.intensity(), 2.0 / 3.0)), 0.6);
}

inline meshtest::MeshInput plane_mesh(const Plane& p) {
  meshtest::MeshInput mesh = meshtest::grid(p.nx, p.ny, p.triangles, p.dx);
  for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) {
    const bool inner = mesh.x[iv] > 0.0 && mesh.x[iv] < p.length() && mesh.y[iv] > 0.0 && mesh.y[iv] < p.width();
    if (inner && p.jitter > 0.0) {
      mesh.x[iv] += p.jitter * p.dx * std::sin(12.9898 * static_cast<double>(iv));
      mesh.y[iv] += p.jitter * p.dx * std::cos(78.233 * static_cast<double>(iv));
    }
    mesh.z[iv] = p.bed - p.slope * mesh.x[iv] - p.cross_slope * mesh.y[iv];
  }
  for (std::array<int, 4>& row : mesh.rows) {
    const std::array<int, 2>& f = mesh.faces[static_cast<std::size_t>(row[1] - 1)];
    const double xa = mesh.x[static_cast<std::size_t>(f[0] - 1)], xb = mesh.x[static_cast<std::size_t>(f[1] - 1)];
    const bool at_exit = p.exit && !p.channel && xa == p.length() && xb == p.length();
    const bool at_inlet = p.inlet > 0.0 && xa == 0.0 && xb == 0.0;
    row[0] = at_exit ? sol::EXIT_EX : at_inlet ? sol::INLET_Q : sol::SYMM;
    row[3] = at_exit ? 2 : at_inlet ? 3 : 1;
  }
  return mesh;
}

// The case in fresh pools up to the first pass of the time loop, with the run summary and the
// run log opened in `folder`. False when the run driver's preparation says there is no loop.
inline bool start_plane(const Plane& p, const std::filesystem::path& folder) {
  using sol::case_data;
  using sol::run;
  const meshtest::MeshInput mesh = plane_mesh(p);
  run.MOD_MODULE = 2;
  run.MOD_RAIN = p.rain > 0.0 ? 1 : 0;
  run.MOD_INFIL = p.soil ? 1 : 0;
  run.ITRANS = 1;
  run.NITER = p.solver == 2 ? p.niter : 1;
  run.DT = run.DTNEW = p.DT;
  run.TOTAL_SIMU_TIME = 1e12;  // the tests stop marching themselves
  run.ITIME_FREQ = 1000000000;
  run.init_nzone = 1;
  run.Nbound = 3;
  int inlet_faces = 0;
  for (const std::array<int, 4>& row : mesh.rows) inlet_faces += row[0] == sol::INLET_Q;
  if (inlet_faces > 0) {
    run.N_inletQ = 1;
    run.N_Qbdf = inlet_faces;
  }
  run.NCLASS = 1;
  run.soil_ntype = p.soil ? 1 : 0;
  if (p.channel) {
    run.MOD_CHAN = 1;
    run.MOD_COUP = 1;
    run.DT_CHAN = p.dt_chan;
  }
  meshtest::load(mesh, p.solver);
  if (p.channel) {
    // the cells of the last column from y = 0 up: a square, or its two triangles, each
    // sharing a face with the next
    std::vector<int> link;
    const int per_square = p.triangles ? 2 : 1;
    for (int j = 0; j < p.ny; ++j)
      for (int t = 1; t <= per_square; ++t) link.push_back(per_square * (j * p.nx + p.nx - 1) + t);
    chancase::lay_network({link}, link.back(), [&](int, int) {
      return chancase::section(p.chan_width, p.chan_depth, 1.0, p.chan_n);
    });
  }

  case_data.casename = "case";
  case_data.init_zone.assign(1, {});
  case_data.init_zone[0].WSE = -p.depth;
  case_data.bd_budget.assign(3, {});
  if (inlet_faces > 0) {
    case_data.inlet_q.assign(1, {});
    case_data.inlet_q[0].Q = p.inlet;
    case_data.inlet_q[0].v_dist = 1;
    const sol::OneBased<int> lmdot = sol::int_view(sol::pool.is.LMDOT);
    const sol::BoundaryTable bt = sol::boundary_table();
    int pair = 0;
    for (int b = 1; b <= bt.NBDF; ++b)
      if (bt.row(b).ITYPE == sol::INLET_Q) {
        lmdot(2 * ++pair - 1) = b;
        lmdot(2 * pair) = 1;
      }
  }
  case_data.landuse_class.assign(1, {});
  case_data.landuse_class[0].MANNING = p.manning;
  case_data.landuse_class[0].INTERCEPT = p.intercept;
  if (p.soil) {
    case_data.soil_type.assign(1, {});
    sol::SoilType& s = case_data.soil_type[0];
    s.H_COND = p.K * zan::metres_per_centimetre / zan::seconds_per_hour;
    s.S_HEAD = p.psi * zan::metres_per_centimetre;
    s.M_DEFICIT = p.dtheta;
    s.T_END = 1e10;
    for (int& k : sol::islice(sol::pool.is.cell_soil)) k = 1;
  }
  run.RAIN_START = 0.0;
  run.RAIN_END = p.rain_end * zan::seconds_per_hour;
  run.CONST_INTENSITY = p.intensity();
  for (int& z : sol::islice(sol::pool.is.cell_init)) z = 1;
  for (int& k : sol::islice(sol::pool.is.cell_land)) k = 1;
  for (double& n : sol::rslice(sol::pool.rs.N_MANN)) n = p.manning;

  if (!zan::unit_open(zan::unit_summary, folder / "case_OUT.dat", zan::FileStatus::unknown) ||
      !zan::unit_open(sol::unit_inf, folder / "case_INF.dat", zan::FileStatus::unknown))
    return false;
  run.misc_folder = (folder / "Output_MISC").string() + "/";
  std::filesystem::create_directories(run.misc_folder);
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  sol::mesh_connectivity(m, bt, sol::int_view(sol::pool.is.cell_type), {}, {});
  sol::set_lbnd_ilink(m, bt);
  return sol::prepare_run();
}

// Water on the cells and in the channels, rain that reached them, infiltrated water and water
// that left through the boundaries and the outlet since the start [m3].
struct Volumes {
  double stored = 0, rain = 0, infiltrated = 0, out = 0;
};

inline Volumes volumes() {
  const sol::RealSlices& rs = sol::pool.rs;
  const sol::OneBased<const double> WD = sol::real_view(rs.WD), VOL = sol::real_view(rs.VOL);
  const sol::OneBased<const int> type = sol::int_view(sol::pool.is.cell_type);
  const sol::OneBased<const double> rain = sol::real_view(rs.CELL_TOTRAIN_DEP), infil = sol::real_view(rs.CELL_INFIL_DEP);
  Volumes v;
  for (int c = 1; c <= sol::run.NCELL; ++c) {
    if (type(c) > 0) v.stored += WD(c) * VOL(c);
    if (!rain.empty()) v.rain += rain(c) * VOL(c);
    if (!infil.empty()) v.infiltrated += infil(c) * VOL(c);
  }
  for (const sol::BdBudget& b : sol::case_data.bd_budget) v.out += b.VOL;
  if (sol::has_channel_network()) {
    const sol::OneBased<const double> depth = sol::real_view(rs.CELL_CHAN_DEPTH);
    for (const sol::ChannelCell& e : sol::channel_network.channel_cell_list) {
      const sol::ChanNodeProp& p = sol::case_data.CHAN_NODE_PROP[static_cast<std::size_t>(e.node - 1)];
      v.stored += sol::channel_volume(p, depth(e.cell), p.cell_len * p.SINUO);
    }
    v.out += sol::channel_network.watershed_exit.vol_out;
  }
  return v;
}

}  // namespace wscase
