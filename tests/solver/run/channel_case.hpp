// A rectangular channel of nx by ny cells (rectangles of dx by dy, or each split into two
// triangles, or rectangles in structured blocks side by side; the inner vertices may be
// jittered) as a whole flow case in the pools, set up the way the main program and the run
// driver set up a case before the time loop: bed falling along x with `slope` plus a `bump`,
// walls along both sides, an INLET-Q of discharge Q (or of a hydrograph) over the faces at
// x = 0 (boundary id 1) and an exit at `exit_level` (EXIT-H, or EXIT-AD) over the faces at
// x = L (boundary id 2), each when asked for, WALL faces there otherwise. The physics tests
// and the flow benchmark march it in time.
#pragma once
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/input/read_input2.hpp"
#include "solver/mesh/boundary_setup.hpp"
#include "solver/mesh/mesh_connectivity.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "solver/run/solve.hpp"
#include "tests/solver/mesh/mesh_input.hpp"

namespace flowcase {

struct Channel {
  int nx = 20, ny = 4;
  double dx = 10.0, dy = 2.5;  // [m]
  bool triangles = true;
  double jitter = 0.0;  // inner vertices move by up to this share of dx and dy (a fixed pattern)
  std::vector<int> block_columns;  // a structured mesh: the cells along x of each block, left to right, summing to nx
  double slope = 0.0;                           // bed drop per metre along x
  std::function<double(double, double)> bump;   // added to the bed at each vertex (x, y) [m]
  double manning = 0.03;
  double initial = 1.0;  // initial level [m]; below 0: minus a depth above the bed
  double initial_u = 0.0;  // initial velocity along x [m/s]
  bool inlet = false;
  double Q = 0.0;        // inlet discharge [m3/s]
  std::vector<std::array<double, 2>> hydrograph;  // (time [s], discharge [m3/s]), linear; empty: Q
  bool exit = false;
  int exit_type = sol::EXIT_H;  // or sol::EXIT_AD
  double exit_level = 0.0;  // [m]
  int MOD_TURB = 0;              // turbulence model
  double ANU = 0.0, ANUT = 0.0;  // laminar and constant eddy viscosity [m2/s]
  int ITRANS = 1;
  bool symmetry_sides = false;  // SYMM faces along both sides in place of walls
  double DT = 1.0;  // [s]
  int NITER = 20;
  double EPS = 1e-4;
  // Sets further boundary records (exit kinds and their tables) once the pools hold the
  // mesh, before the run driver prepares the run; the counts that size the pools are set
  // before start_channel.
  std::function<void()> boundaries;
  // Structure zones, each a pair (x0, x1) [m]: the cells whose centroid lies between them take
  // no part in the flow (cell_type 0); a zone's faces towards the active cells are SYMM rows
  // of boundary id 0 on the active side, as the preprocessor leaves a structure's
  // nodestrings. Empty: no zone.
  std::vector<double> zone;
  // Sets up the structures once the connectivity is in place, before the run driver.
  std::function<void()> structures;
  // Moves the vertices (x, y) of the straight channel once its boundary rows are set (a bend
  // made of it; not with structure zones); empty: none.
  std::function<void(double&, double&)> reshape;

  double length() const { return nx * dx; }
  double width() const { return ny * dy; }
  double bed(double x, double y) const { return -slope * x + (bump ? bump(x, y) : 0.0); }
};

// Manning's normal depth of discharge Q on the channel's width and slope [m].
inline double normal_depth(const Channel& c, double Q) {
  return std::pow(c.manning * Q / c.width() / std::sqrt(c.slope), 0.6);
}

// A channel of quadrilaterals, 600 m by 10 m, slope 0.001, Manning n 0.03, 2 m3/s from its
// inlet: its normal depth is (n q / sqrt(S))^(3/5) = 0.369 m. It starts at rest at that depth,
// which its exit holds; 30 s steps of up to 30 iterations to 1e-6.
inline Channel normal_depth_channel() {
  Channel c;
  c.nx = 30;
  c.dx = 20.0;
  c.ny = 4;
  c.triangles = false;
  c.slope = 0.001;
  c.manning = 0.03;
  c.Q = 2.0;
  c.inlet = c.exit = true;
  c.DT = 30.0;
  c.NITER = 30;
  c.EPS = 1e-6;
  c.initial = -normal_depth(c, c.Q);
  c.exit_level = c.bed(c.length(), 0.0) + normal_depth(c, c.Q);
  return c;
}

// Cell k (from 1) of the mesh lies in one of the channel's structure zones.
inline bool in_zone(const Channel& c, const meshtest::MeshInput& mesh, int k) {
  if (c.zone.empty()) return false;
  const std::vector<int>& v = mesh.cells[static_cast<std::size_t>(k - 1)];
  double x = 0.0;
  for (const int iv : v) x += mesh.x[static_cast<std::size_t>(iv - 1)];
  x /= static_cast<double>(v.size());
  for (std::size_t z = 0; z + 1 < c.zone.size(); z += 2)
    if (x > c.zone[z] && x < c.zone[z + 1]) return true;
  return false;
}

// The channel's mesh with its boundary rows: type 4 (INLET-Q) at x = 0 and the exit type at
// x = L where asked for, SYMM along the sides when asked for, the rest WALL.
inline meshtest::MeshInput channel_mesh(const Channel& c) {
  std::vector<meshtest::BlockRect> blocks;
  for (const int columns : c.block_columns)
    blocks.push_back({blocks.empty() ? 0 : blocks.back().i0 + blocks.back().ni, 0, columns, c.ny});
  meshtest::MeshInput mesh = blocks.empty() ? meshtest::grid(c.nx, c.ny, c.triangles, 1.0) : meshtest::block_grid(blocks);
  for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) {
    mesh.x[iv] *= c.dx;
    mesh.y[iv] *= c.dy;
    const bool inner = mesh.x[iv] > 0.0 && mesh.x[iv] < c.length() && mesh.y[iv] > 0.0 && mesh.y[iv] < c.width();
    if (inner && c.jitter > 0.0) {
      mesh.x[iv] += c.jitter * c.dx * std::sin(12.9898 * static_cast<double>(iv));
      mesh.y[iv] += c.jitter * c.dy * std::cos(78.233 * static_cast<double>(iv));
    }
    mesh.z[iv] = c.bed(mesh.x[iv], mesh.y[iv]);
  }
  if (!c.zone.empty()) {
    std::map<std::pair<int, int>, std::size_t> face_of;
    for (std::size_t f = 0; f < mesh.faces.size(); ++f)
      face_of[{std::min(mesh.faces[f][0], mesh.faces[f][1]), std::max(mesh.faces[f][0], mesh.faces[f][1])}] = f;
    std::vector<std::array<int, 2>> cells_of(mesh.faces.size(), {0, 0});
    for (std::size_t k = 0; k < mesh.cells.size(); ++k) {
      const std::vector<int>& v = mesh.cells[k];
      for (std::size_t j = 0; j < v.size(); ++j) {
        const int p = v[j], q = v[(j + 1) % v.size()];
        std::array<int, 2>& cells = cells_of[face_of.at({std::min(p, q), std::max(p, q)})];
        cells[cells[0] == 0 ? 0 : 1] = static_cast<int>(k) + 1;
      }
    }
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
      const int a = cells_of[f][0], b = cells_of[f][1];
      if (b == 0 || in_zone(c, mesh, a) == in_zone(c, mesh, b)) continue;
      mesh.rows.push_back({sol::SYMM, static_cast<int>(f) + 1, in_zone(c, mesh, a) ? b : a, 0});
    }
  }
  for (std::array<int, 4>& row : mesh.rows) {
    const std::array<int, 2>& f = mesh.faces[static_cast<std::size_t>(row[1] - 1)];
    const double xa = mesh.x[static_cast<std::size_t>(f[0] - 1)], xb = mesh.x[static_cast<std::size_t>(f[1] - 1)];
    if (c.inlet && xa == 0.0 && xb == 0.0) {
      row[0] = sol::INLET_Q;
      row[3] = 1;
    } else if (c.exit && xa == c.length() && xb == c.length()) {
      row[0] = c.exit_type;
      row[3] = 2;
    } else if (c.symmetry_sides && xa != xb) {
      row[0] = sol::SYMM;
    }
  }
  if (c.reshape)
    for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) c.reshape(mesh.x[iv], mesh.y[iv]);
  return mesh;
}

// The case in fresh pools up to the first pass of the time loop, with the run summary and
// the run log opened in `folder`. Returns false when the run driver's preparation says the
// run has no time loop.
inline bool start_channel(const Channel& c, const std::filesystem::path& folder) {
  using sol::run;
  using sol::case_data;
  const meshtest::MeshInput mesh = channel_mesh(c);
  run.ITRANS = c.ITRANS;
  run.MOD_TURB = c.MOD_TURB;
  run.ANU = c.ANU;
  run.ANUT = c.ANUT;
  run.NITER = c.NITER;
  run.EPS = c.EPS;
  run.DT = run.DTNEW = c.DT;
  run.TOTAL_SIMU_TIME = 1e12;  // the tests stop marching themselves
  run.ITIME_FREQ = 1000000000;
  run.init_nzone = 1;
  run.Nbound = 2;
  int inlet_faces = 0;
  for (const std::array<int, 4>& row : mesh.rows) inlet_faces += row[0] == sol::INLET_Q;
  if (inlet_faces > 0) {
    run.N_inletQ = 1;
    run.N_Qbdf = inlet_faces;
  }
  if (!c.hydrograph.empty()) {
    run.NTVF = 1;
    run.NTVFSZ = static_cast<int>(c.hydrograph.size()) + 1;
  }
  meshtest::load(mesh);
  for (int k = 1; k <= run.NCELL; ++k)
    if (in_zone(c, mesh, k)) sol::int_view(sol::pool.is.cell_type)(k) = 0;
  sol::check_solver_setup(sol::islice(sol::pool.is.LBND), {});  // marks an EXIT-AD exit

  case_data.casename = "case";
  case_data.init_zone.assign(1, {});
  case_data.init_zone[0].WSE = c.initial;
  case_data.init_zone[0].U = c.initial_u;
  case_data.bd_budget.assign(2, {});
  for (int& z : sol::islice(sol::pool.is.cell_init)) z = 1;
  for (double& n : sol::rslice(sol::pool.rs.N_MANN)) n = c.manning;
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  const sol::OneBased<int> lmdot = sol::int_view(sol::pool.is.LMDOT);
  int pair = 0;
  for (int b = 1; b <= bt.NBDF; ++b) {
    const sol::BoundaryRow row = bt.row(b);
    if (row.ITYPE == sol::INLET_Q) {
      lmdot(2 * ++pair - 1) = b;
      lmdot(2 * pair) = 1;
    }
    if (row.ITYPE == sol::EXIT_H || row.ITYPE == sol::EXIT_AD) bt.RBND(run.NVH, b) = c.exit_level;
  }
  if (run.N_inletQ > 0) {
    case_data.inlet_q.assign(1, {});
    case_data.inlet_q[0].Q = c.Q;
    case_data.inlet_q[0].v_dist = 1;
  }
  if (run.N_inletQ > 0 && !c.hydrograph.empty()) {
    const int n = static_cast<int>(c.hydrograph.size());
    const sol::OneBased<int> ltvf = sol::int_view(sol::pool.is.LTVF);
    ltvf(1) = 1;
    ltvf(2) = n;
    ltvf(3) = 1;  // linear between the points
    const sol::OneBased<double> t = sol::real_view(sol::pool.rs.TVFT), q = sol::real_view(sol::pool.rs.TVFY);
    for (int k = 1; k <= n; ++k) {
      t(k) = c.hydrograph[static_cast<std::size_t>(k - 1)][0];
      q(k) = c.hydrograph[static_cast<std::size_t>(k - 1)][1];
    }
    case_data.inlet_q[0].ID_TS_Q = 1;
  }

  if (!zan::unit_open(zan::unit_summary, folder / "case_OUT.dat", zan::FileStatus::unknown) ||
      !zan::unit_open(sol::unit_inf, folder / "case_INF.dat", zan::FileStatus::unknown))
    return false;
  run.misc_folder = (folder / "Output_MISC").string() + "/";
  std::filesystem::create_directories(run.misc_folder);
  if (c.boundaries) c.boundaries();
  const sol::OneBased<int> LP1 = sol::int_view(sol::pool.is.LP1), MP1 = sol::int_view(sol::pool.is.MP1);
  if (run.IGFORM == 1) sol::set_block_lines(LP1, MP1);
  sol::mesh_connectivity(m, bt, sol::int_view(sol::pool.is.cell_type), LP1, MP1);
  if (run.SCHEME_MAX >= 3) sol::indhod(m);
  if (c.structures) c.structures();
  sol::bc_type_adjust(bt);
  sol::set_lbnd_ilink(m, bt);
  return sol::prepare_run();
}

}  // namespace flowcase
