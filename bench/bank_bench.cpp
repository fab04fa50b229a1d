// bank_failure on one layered bank profile of 60 points and 5 layers (a 10 m bank, water at
// 3 m, groundwater at 5 m): the failure-plane search over its hundred base points and the
// cut of the critical block, the profile restored before every call. Reports the time per
// call, the evaluations of factor_of_safety per call (the linker routes the block weights of
// each through a counter) and the memory allocations made during the timed calls, which must be none.
// Then the sub-step of the user-supplied bank sediment (bank_type_one) on the sediment
// benchmarks' channel of 100,000 cells: 100 banks along its 1000 m south side, 5 classes, every
// cell in one of 10 zones of 100 m; its time per sub-step against the limiter of the sediment
// sub-step's exchange (limit_exchange, one pass over the cells and classes) on the same cells,
// and its allocations.
// Then the flow sums of a sediment call, bstem_flow_to_profiles, for 1,000 profiles whose toes
// lie along a strip of 1,000 by 2 unit squares, every cell wet and two size classes: time per
// call and per profile, and the allocations of the calls, which must be none.
// Last one bank step of the failure-based banks on a moving mesh: 200 cohesive profiles on a
// channel of 100,000 cells whose toes the flow scours and whose banks fail, the step as the
// last sediment sub-step of a bank period runs it (nsed_bstem_share and the relaxation and
// remap of nsed_bstem_mesh_update), every step from the same banks and mesh; its CPU time
// against a flow step on the same channel, its share of the run at a bank step every 10 flow
// steps, and its allocations, which must be none.
// Usage: bank_bench [CALLS [SUBSTEPS [SUM_CALLS [BANK_STEPS [FLOW_STEPS [CELLS]]]]]]; CELLS 20000
// puts the bank step on the channel of 20,020 quadrilaterals.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "bench/allocation_count.hpp"
#include "bench/cpu_time.hpp"
#include "bench/generated_mesh.hpp"
#include "solver/banks/bank_mesh_remap.hpp"
#include "solver/banks/bank_profiles.hpp"
#include "solver/banks/bank_stability.hpp"
#include "solver/banks/bank_type_one.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/banks/bstem_step.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/bank_profile_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/run/flow_iteration.hpp"
#include "solver/sediment/nsed_substep.hpp"
#include "tests/solver/run/channel_case.hpp"

namespace {

long long evaluations = 0;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The user-supplied banks' sub-step against the limiter's pass; false when a timed call allocated.
bool user_bank_substeps(int substeps) {
  benchmesh::load_channel();
  const sol::MeshView m = sol::mesh_view();
  const int nk = 5, nb = 100, nz = 10;
  sol::nsed_allocate(m.NCELL, m.NFACE, 0, 2, nk, 0, 0, nb * nk, 3 * nb * nk, 0, 0);
  sol::SedimentData& s = sol::sed;
  for (int c = 1; c <= m.NCELL; ++c) {
    s.nlay[sol::entry_of(c)] = 2;
    s.thik_al[sol::entry_of(c)] = 0.1;
    s.lay_thick[sol::entry_of(c)] = 0.2;
    for (int k = 1; k <= nk; ++k) {
      sol::cell_layer_class(s.P_bed)(c, 1, k) = sol::cell_layer_class(s.P_bed_old)(c, 1, k) = 1.0 / nk;
      sol::cell_layer_class(s.bed_solid_fraction)(c, 1, k) = 0.6;
    }
  }
  // the toe line: the vertices of the south side from west to east
  std::vector<std::pair<double, int>> south;
  for (int v = 1; v <= m.NVERT; ++v)
    if (m.Y(v) == 0.0) south.emplace_back(m.X(v), v);
  std::sort(south.begin(), south.end());
  sol::BankData& b = sol::bank;
  b.bank_seg_nodes = {static_cast<int>(south.size())};
  for (const auto& [x, v] : south) b.bank_node.emplace_back().toe_node = v;
  b.Cell_Bank_Depositon.resize(static_cast<std::size_t>(m.NCELL));
  for (int c = 1; c <= m.NCELL; ++c)
    b.Cell_Bank_Depositon[sol::entry_of(c)] = std::min(static_cast<int>(m.CELL_X(c) / 100.0), nz - 1) + 1;
  s.n_bank_segment = 1;
  s.n_bank_deposition = nz;
  s.n_bank_type1 = nb;
  // every bank and class a series of three rates over the run
  b.bank_rate.resize(static_cast<std::size_t>(nb * nk));
  s.LTVF.clear();
  s.TVFT.clear();
  s.TVFY.clear();
  for (int i = 0; i < nb; ++i) {
    const std::size_t node = static_cast<std::size_t>(i) * (south.size() - 1) / (nb - 1);
    b.bank1_toe_x.push_back(south[node].first);
    b.bank1_toe_y.push_back(0.0);
    for (int k = 0; k < nk; ++k) {
      b.bank_rate[static_cast<std::size_t>(i + nb * k)] = static_cast<double>(s.LTVF.size() / 3 + 1);
      s.LTVF.insert(s.LTVF.end(), {static_cast<int>(s.TVFT.size()) + 1, 3, 1});
      for (const double t : {0.0, 3600.0, 7200.0}) {
        s.TVFT.push_back(t);
        s.TVFY.push_back(1e-5 * (1 + i % 7 + k) * (1.0 + t / 7200.0));
      }
    }
  }
  s.TVFY2 = s.TVFY;
  sol::bank_type_one_init(m);
  const std::vector<int> wet(static_cast<std::size_t>(m.NCELL), 1);
  const sol::OneBased<const int> wet_view = std::span<const int>(wet);

  sol::bank_type_one(wet_view, m.X, m.Y, m.VOL, 0.0, 1.0);  // warm-up
  allocations = 0;
  auto start = std::chrono::steady_clock::now();
  for (int n = 1; n <= substeps; ++n) sol::bank_type_one(wet_view, m.X, m.Y, m.VOL, 10.0 * n, 10.0);
  const double bank_seconds = seconds_since(start) / substeps;
  const long long allocated = allocations;
  double deposit = 0.0;
  for (const double e : s.bed_exchange) deposit -= e;

  start = std::chrono::steady_clock::now();
  for (int n = 1; n <= substeps; ++n) sol::limit_exchange(wet_view);
  const double limiter_seconds = seconds_since(start) / substeps;

  std::printf("bank_type_one, %d cells, %d banks on %zu toe nodes, %d zones, %d classes:\n", m.NCELL, nb,
              south.size(), nz, nk);
  std::printf("  %.3f ms per sub-step (%.1f ns per cell), %.2f times the limiter's pass of %.3f ms\n",
              1e3 * bank_seconds, 1e9 * bank_seconds / m.NCELL, bank_seconds / limiter_seconds,
              1e3 * limiter_seconds);
  std::printf("  mean deposit %.3e m of solids; allocations during the sub-steps: %lld\n", deposit / m.NCELL,
              allocated);
  return allocated == 0;
}

}  // namespace

// Every evaluation of factor_of_safety weighs its block once, by slices or, for a vertical
// plane, by layers: both are counted.
extern "C" {
void __real__ZN3sol14slice_geometryEiiNS_8OneBasedIKdEES2_S2_S2_S2_iiS2_NS0_IdEE(
    int, int, sol::OneBased<const double>, sol::OneBased<const double>, sol::OneBased<const double>,
    sol::OneBased<const double>, sol::OneBased<const double>, int, int, sol::OneBased<const double>,
    sol::OneBased<double>);
void __wrap__ZN3sol14slice_geometryEiiNS_8OneBasedIKdEES2_S2_S2_S2_iiS2_NS0_IdEE(
    int i_base, int i_exit, sol::OneBased<const double> xP, sol::OneBased<const double> zP,
    sol::OneBased<const double> zl, sol::OneBased<const double> x, sol::OneBased<const double> z, int nS, int m,
    sol::OneBased<const double> gamma, sol::OneBased<double> W) {
  ++evaluations;
  __real__ZN3sol14slice_geometryEiiNS_8OneBasedIKdEES2_S2_S2_S2_iiS2_NS0_IdEE(i_base, i_exit, xP, zP, zl, x, z, nS, m,
                                                                           gamma, W);
}
double __real__ZN3sol18vertical_plane_fosERKNS_11BankSectionEidddddiNS_8OneBasedIdEE(
    const sol::BankSection&, int, double, double, double, double, double, int, sol::OneBased<double>);
double __wrap__ZN3sol18vertical_plane_fosERKNS_11BankSectionEidddddiNS_8OneBasedIdEE(
    const sol::BankSection& s, int nL, double x_b, double z_b, double beta, double x1, double z1, int i_exit,
    sol::OneBased<double> Wt) {
  ++evaluations;
  return __real__ZN3sol18vertical_plane_fosERKNS_11BankSectionEidddddiNS_8OneBasedIdEE(s, nL, x_b, z_b, beta, x1, z1,
                                                                                      i_exit, Wt);
}
}

namespace {

// The flow sums of 1,000 profiles on a strip of 1,000 by 2 unit squares; true when the timed
// calls allocated nothing.
bool flow_sums(int calls) {
  constexpr int n = 1000, nv = n + 1;
  const auto vertex = [](int ix, int iy) { return 1 + ix + nv * iy; };
  std::vector<double> X, Y, CELL_X, CELL_Y;
  std::vector<int> LCLVT1{0}, LCLVT2, LFCVT2;
  for (int iy = 0; iy <= 2; ++iy)
    for (int ix = 0; ix <= n; ++ix) {
      X.push_back(ix);
      Y.push_back(iy);
    }
  for (int cy = 0; cy < 2; ++cy)
    for (int cx = 0; cx < n; ++cx) {
      for (const int v : {vertex(cx, cy), vertex(cx + 1, cy), vertex(cx + 1, cy + 1), vertex(cx, cy + 1)})
        LCLVT2.push_back(v);
      LCLVT1.push_back(static_cast<int>(LCLVT2.size()));
      CELL_X.push_back(cx + 0.5);
      CELL_Y.push_back(cy + 0.5);
    }
  for (int iy = 0; iy <= 2; ++iy)
    for (int ix = 0; ix < n; ++ix) LFCVT2.insert(LFCVT2.end(), {vertex(ix, iy), vertex(ix + 1, iy)});
  for (int ix = 0; ix <= n; ++ix)
    for (int iy = 0; iy < 2; ++iy) LFCVT2.insert(LFCVT2.end(), {vertex(ix, iy), vertex(ix, iy + 1)});
  sol::MeshView m;
  m.NCELL = 2 * n;
  m.NVERT = static_cast<int>(X.size());
  m.NFACE = static_cast<int>(LFCVT2.size() / 2);
  m.LCLVT1 = std::span<int>(LCLVT1);
  m.LCLVT2 = std::span<int>(LCLVT2);
  m.LFCVT2 = std::span<int>(LFCVT2);
  m.X = std::span<double>(X);
  m.Y = std::span<double>(Y);
  m.CELL_X = std::span<double>(CELL_X);
  m.CELL_Y = std::span<double>(CELL_Y);
  sol::bank_vertex_lists(m, sol::bank_lists);

  sol::BankProfileData& d = sol::bank_profiles;
  d.N_PROF = d.N_PROF_MOVE = n;
  d.profile.assign(n, sol::BankProfile{});
  for (int p = 1; p <= n; ++p) {
    d.BANK_OF_PROF.push_back(p);
    sol::bank.NODE_OF_BANK.push_back(p);
    sol::BankNode& node = sol::bank.bank_node.emplace_back();
    node.toe_node = vertex(p - 1, 1);
    node.top_node = vertex(p - 1, 2);
  }
  sol::bank.CELL_BANK.assign(static_cast<std::size_t>(m.NCELL), 0);
  sol::SedimentData& s = sol::sed;
  s.ncell = m.NCELL;
  s.nlay_max = 1;
  s.sed_nfract = 2;
  s.solid_fraction = {0.6, 0.6};
  s.bed_exchange.assign(static_cast<std::size_t>(2 * m.NCELL), 1e-6);
  s.bed_solid_fraction.assign(static_cast<std::size_t>(2 * m.NCELL), 0.6);
  const std::vector<int> wet(static_cast<std::size_t>(m.NCELL), 1);
  std::vector<double> U(static_cast<std::size_t>(m.NCELL), 1.0), V(U), WSE(U), PCFU1(U), N_MANN(U), SUY(U);
  for (std::size_t c = 0; c < U.size(); ++c) WSE[c] = 2.0 + 0.001 * static_cast<double>(c);
  const sol::BankToeFlow f{std::span<const int>(wet),   std::span<const double>(U),     std::span<const double>(V),
                           std::span<const double>(WSE), std::span<const double>(PCFU1), std::span<const double>(N_MANN),
                           std::span<const double>(SUY)};
  sol::bstem_flow_to_profiles(m, f, 1.0);  // warm-up
  allocations = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < calls; ++k) sol::bstem_flow_to_profiles(m, f, 1.0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long long allocated = allocations;
  std::printf("bstem_flow_to_profiles, %d profiles, 2 classes: %.1f us per sediment call (%.1f ns per profile)\n", n,
              1e6 * seconds / calls, 1e9 * seconds / calls / n);
  std::printf("allocations during the calls: %lld\n", allocated);
  return allocated == 0;
}

// ---- one bank step of the failure-based banks on a moving mesh ----

// The channel of the step: 500 by 100 squares of 2 m split into triangles (100,000 cells), or
// 286 by 70 squares of 2 m (20,020 quadrilaterals), a bed at 0 up to the toe line y = 120 m, a
// cohesive bank 10 m high whose face runs 8 m to its top at y = 128 m, and the floodplain
// beyond it, falling 0.005 landwards.
int bank_nx = 500, bank_ny = 100;
bool bank_triangles = true;
constexpr double bank_side = 2.0, y_toe = 120.0, y_top = 128.0, bank_height = 10.0, bank_water = 3.0;
constexpr int bank_classes = 2, bank_layers = 5, bank_zones = 10, bank_count = 200;
constexpr double flow_dt = 2.0;  // [s]

// The face from the top (t = 0) to the toe (t = 1), convex above and concave below.
double face_z(double t) { return bank_height * (1.0 - t) * (1.0 - 0.3 * std::sin(std::numbers::pi * t)); }

double bank_bed(double y) {
  if (y <= y_toe) return 0.0;
  if (y < y_top) return face_z((y_top - y) / (y_top - y_toe));
  return bank_height - 0.005 * (y - y_top);
}

using benchclock::cpu_seconds;

long long outer_iterations = 0;
void counted_iteration() {
  ++outer_iterations;
  sol::flow_iteration();
}

// The best of `steps` flow steps on the channel of the bank step, after one that makes what a
// run makes once: the water at 3 m held by the exit and 540 m3/s (1.5 m/s) coming in, the
// run driver's pass.
struct FlowStep {
  double seconds = 1e30;  // CPU
  long long iterations = 0;
};
FlowStep flow_step(int steps, const std::filesystem::path& folder) {
  flowcase::Channel c;
  c.nx = bank_nx;
  c.ny = bank_ny;
  c.dx = c.dy = bank_side;
  c.triangles = bank_triangles;
  c.bump = [](double, double y) { return bank_bed(y); };
  c.manning = 0.03;
  c.Q = 1.5 * bank_water * y_toe;
  c.initial = bank_water;
  c.initial_u = 1.5;
  c.inlet = c.exit = true;
  c.exit_level = bank_water;
  c.DT = flow_dt;
  c.NITER = 10;
  c.EPS = 1e-6;
  benchmesh::fresh_run();
  FlowStep best;
  if (!flowcase::start_channel(c, folder)) return best;
  const sol::IterationSteps pass{counted_iteration, [] {}};
  sol::time_loop_pass(pass);
  for (int k = 0; k < steps; ++k) {
    outer_iterations = 0;
    const double start = cpu_seconds();
    sol::time_loop_pass(pass);
    const double seconds = cpu_seconds() - start;
    if (seconds < best.seconds) best = {seconds, outer_iterations};
  }
  zan::unit_close(zan::unit_summary);
  zan::unit_close(sol::unit_inf);
  return best;
}

// The profile of bank k along the channel, as the mesh has it: 19 floodplain points 2 m apart
// and the top, 20 points down the face to the toe, 20 on the bed 2 m apart; four layers of 2 m
// over a fifth that reaches below the bed, groundwater at 5 m; the cohesion varies by up to a
// fifth from bank to bank.
sol::BankProfile bank_profile(int k) {
  sol::BankProfile P;
  const double d_top = 40.0, run = y_top - y_toe;
  for (int i = 1; i <= 19; ++i) {
    P.PROF_D[static_cast<std::size_t>(i - 1)] = 2.0 * i;
    P.PROF_Z[static_cast<std::size_t>(i - 1)] = bank_height - 0.005 * (d_top - 2.0 * i);
  }
  for (int i = 20; i <= 40; ++i) {
    const double t = (i - 20) / 20.0;
    P.PROF_D[static_cast<std::size_t>(i - 1)] = d_top + run * t;
    P.PROF_Z[static_cast<std::size_t>(i - 1)] = face_z(t);
  }
  for (int i = 41; i <= 60; ++i) {
    P.PROF_D[static_cast<std::size_t>(i - 1)] = d_top + run + 2.0 * (i - 40);
    P.PROF_Z[static_cast<std::size_t>(i - 1)] = 0.0;
  }
  P.N_NODE = 60;
  P.Top_Point = 20;
  P.Toe_Point = 40;
  P.GW_ELEV = 5.0;
  P.N_LAYER = bank_layers;
  P.Bottom_Elev = {10, 8, 6, 4, 2, -1e6};
  sol::layer_face_distance(bank_layers + 1, P.N_NODE, std::span<const double>(P.PROF_D),
                           std::span<const double>(P.PROF_Z), P.Top_Point, std::span<double>(P.Layer_D),
                           std::span<double>(P.Bottom_Elev));
  const double cohesion = 0.9 + 0.2 * (k % 11) / 10.0;
  const double gamma[] = {17500, 18000, 18500, 18800, 19000}, c_prim[] = {6000, 4000, 3000, 2000, 1500};
  for (std::size_t j = 0; j < bank_layers; ++j) {
    P.Porosity[j] = 0.4;
    P.Saturated_Weight[j] = gamma[j];
    P.Tau_cri[j] = 5.0;
    P.Erodibility[j] = 1e-6;
    P.Fric_ang[j] = (26.0 + 2.0 * static_cast<double>(j)) * std::numbers::pi / 180.0;
    P.Phib[j] = 15.0 * std::numbers::pi / 180.0;
    P.C_prim[j] = cohesion * c_prim[j];
    for (std::size_t c = 0; c < bank_classes; ++c) P.Composition[j + sol::max_bank_layers * c] = 0.5;
  }
  return P;
}

// The banks on the channel loaded in the pools, with the flow at the toes summed over nine
// of the ten flow steps of a bank period: the water at 3 m over the channel moving at
// 1.5 m/s, a shear velocity of 0.117 m/s (13.7 Pa), two size classes in two bed layers, ten
// deposition zones of 100 m along the channel.
void set_up_banks() {
  benchmesh::fresh_run();
  sol::sed = {};
  sol::bank = {};
  sol::bank_profiles = {};
  sol::bstem_work = {};
  sol::run.MOD_EROSION = 2;
  sol::run.MOD_BANK_ERO = 3;  // the moving mesh keeps the positions before its moves
  meshtest::MeshInput mesh = meshtest::grid(bank_nx, bank_ny, bank_triangles, bank_side);
  for (std::size_t v = 0; v < mesh.z.size(); ++v) mesh.z[v] = bank_bed(mesh.y[v]);
  meshtest::load(mesh);
  benchmesh::connect();
  benchmesh::geometry();
  const sol::MeshView m = sol::mesh_view();

  sol::nsed_allocate(m.NCELL, m.NFACE, 0, 2, bank_classes, 0, 0, 0, 0, 0, 0);
  sol::SedimentData& s = sol::sed;
  s.solid_fraction.assign(bank_classes, 0.6);
  for (int c = 1; c <= m.NCELL; ++c) {
    s.nlay[sol::entry_of(c)] = 2;
    for (int k = 1; k <= bank_classes; ++k) sol::cell_layer_class(s.bed_solid_fraction)(c, 1, k) = 0.6;
  }
  const sol::RealSlices& rs = sol::pool.rs;
  for (int c = 1; c <= m.NCELL; ++c) {
    const bool wet = m.CELL_ELEV(c) < bank_water;
    sol::int_view(sol::pool.is.cell_type)(c) = wet ? 1 : 0;
    sol::real_view(rs.WSE)(c) = wet ? bank_water : m.CELL_ELEV(c);
    sol::real_view(rs.WD)(c) = wet ? bank_water - m.CELL_ELEV(c) : 0.0;
    sol::real_view(rs.U)(c) = wet ? 1.5 : 0.0;
    sol::real_view(rs.PCFU1)(c) = wet ? 0.117 : 0.0;
    sol::real_view(rs.N_MANN)(c) = 0.03;
  }

  // bank nodes on every vertex of the toe row from west to east, the tops four rows up
  const auto vertex = [](int i, int j) { return j * (bank_nx + 1) + i + 1; };
  const int toe_row = static_cast<int>(y_toe / bank_side), top_row = static_cast<int>(y_top / bank_side);
  sol::BankData& b = sol::bank;
  b.bank_seg_nodes = {bank_nx + 1};
  for (int i = 0; i <= bank_nx; ++i) {
    sol::BankNode& node = b.bank_node.emplace_back();
    node.toe_node = vertex(i, toe_row);
    node.top_node = vertex(i, top_row);
  }
  s.n_bank_segment = 1;
  s.n_bank_deposition = bank_zones;
  b.Cell_Bank_Depositon.assign(static_cast<std::size_t>(m.NCELL), 0);
  for (int c = 1; c <= m.NCELL; ++c)
    if (m.CELL_Y(c) < y_toe)
      b.Cell_Bank_Depositon[sol::entry_of(c)] = std::min(static_cast<int>(m.CELL_X(c) / 100.0), bank_zones - 1) + 1;

  // the banks on 200 of the 501 nodes, the first and the last among them
  sol::BankProfileData& d = sol::bank_profiles;
  d.N_PROF = d.N_PROF_MOVE = bank_count;
  for (int k = 0; k < bank_count; ++k) {
    const double x = bank_side * (bank_nx * k / (bank_count - 1));
    d.X_TOE.push_back(x);
    d.Y_TOE.push_back(y_toe);
    d.X_TOP.push_back(x);
    d.Y_TOP.push_back(y_top);
    d.PROF_OF_BANK.push_back(k + 1);
    d.BANK_OF_PROF.push_back(k + 1);
    d.profile.push_back(bank_profile(k));
  }
  sol::bstem_init(m, sol::boundary_table());
  // sized as the first bank step of a run leaves them
  for (sol::BankNode& r : b.bank_node) r.failed_solid.assign(bank_classes, 0.0);
  b.face_stiffness.assign(static_cast<std::size_t>(m.NFACE), 0.0);

  s.bank_dt_mode = 1;
  s.bank_dt_multiple = 10.0;
  s.sed_interval = s.dt_sed_step = flow_dt;
  sol::run.DT = flow_dt;
  sol::run.TIME = s.sed_time = s.bank_next_time = 3600.0;
  const sol::BankToeFlow flow{sol::int_view(sol::pool.is.cell_type), sol::real_view(rs.U), sol::real_view(rs.V),
                              sol::real_view(rs.WSE),                 sol::real_view(rs.PCFU1), sol::real_view(rs.N_MANN),
                              sol::real_view(rs.SUY)};
  for (int n = 0; n < 9; ++n) sol::bstem_flow_to_profiles(m, flow, flow_dt);
  sol::bstem_work.first_step_done = 1;  // the first step's files and lines are not timed
}

// Everything a bank step changes, to start every timed step from the same banks and mesh.
struct BankState {
  sol::BankProfileData profiles;
  sol::BankData banks;
  std::vector<double> X, Y, ELEV, CELL_ELEV, exchange, load, conc;
  double sed_time = 0.0, bank_next_time = 0.0;

  static void copy(std::span<const double> from, std::span<double> to) { std::copy(from.begin(), from.end(), to.begin()); }
  void save() {
    const sol::RealSlices& rs = sol::pool.rs;
    profiles = sol::bank_profiles;
    banks = sol::bank;
    for (auto [slice, v] : {std::pair{&rs.X, &X}, {&rs.Y, &Y}, {&rs.ELEV, &ELEV}, {&rs.CELL_ELEV, &CELL_ELEV}})
      v->assign(sol::rslice(*slice).begin(), sol::rslice(*slice).end());
    exchange.assign(sol::sed.bed_exchange.begin(), sol::sed.bed_exchange.end());
    load = sol::sed.sed_load;
    conc = sol::sed.sed_conc;
    sed_time = sol::sed.sed_time;
    bank_next_time = sol::sed.bank_next_time;
  }
  void restore() const {
    const sol::RealSlices& rs = sol::pool.rs;
    sol::bank_profiles = profiles;
    sol::bank = banks;
    for (auto [slice, v] : {std::pair{&rs.X, &X}, {&rs.Y, &Y}, {&rs.ELEV, &ELEV}, {&rs.CELL_ELEV, &CELL_ELEV}})
      copy(*v, sol::rslice(*slice));
    copy(exchange, sol::sed.bed_exchange);
    copy(load, sol::sed.sed_load);
    copy(conc, sol::sed.sed_conc);
    sol::sed.sed_time = sed_time;
    sol::sed.bank_next_time = bank_next_time;
  }
};

// One bank step of 200 profiles (the last sub-step of a bank period: the flow sums, the
// scour, the failure, the retreat along the bank lines, the supply, the moves of the bank
// vertices and the relaxation and remap of the mesh) against ten flow steps on the same
// channel; true when the timed steps allocated nothing.
bool bank_steps(int steps, int flow_steps) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zan_bank_bench";
  std::filesystem::create_directories(folder);
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const FlowStep flow = flow_step(flow_steps, folder);

  set_up_banks();
  const sol::MeshView m = sol::mesh_view();
  BankState start;
  start.save();
  // The banks' share of a sub-step, best of `steps` after a warm-up: with the bank step due
  // (the share and the remap timed apart) or not.
  long long allocated = 0;
  const auto best_of = [&](bool due, double& share, double& remap) {
    share = remap = 1e30;
    for (int n = 0; n <= steps; ++n) {
      start.restore();
      if (!due) sol::sed.sed_time = sol::sed.bank_next_time - flow_dt;
      const long long before = allocations;
      const double t0 = cpu_seconds();
      const bool event = sol::nsed_bstem_share(m, 1);
      const double t1 = cpu_seconds();
      sol::nsed_bstem_mesh_update(m, event);
      const double t2 = cpu_seconds();
      if (event != due) std::printf("the bank step %s\n", due ? "did not fall due" : "fell due");
      if (n == 0) continue;
      allocated += allocations - before;
      if (t2 - t0 < share + remap) {
        share = t1 - t0;
        remap = t2 - t1;
      }
    }
  };
  double plain = 0.0, unused = 0.0, share = 0.0, remap = 0.0;
  best_of(false, plain, unused);
  best_of(true, share, remap);
  const double bank_step = share + remap - plain;
  start.restore();  // once more, for the relaxation's sweeps
  sol::nsed_bstem_share(m, 1);
  const int sweeps = sol::bank_mesh_remap(m);

  // what the step did
  int failed = 0;
  double toe = 0.0, top = 0.0, moved = 0.0, supply = 0.0;
  for (int p = 1; p <= bank_count; ++p) {
    const sol::BankNode& r = sol::bank.bank_node[sol::entry_of(sol::bank.NODE_OF_BANK[sol::entry_of(p)])];
    failed += sol::bank_profiles.profile[sol::entry_of(p)].Toe_Deposit[0] > 0.0;  // the failed block lies at the toe
    toe += r.toe_retreat / bank_count;
    top += r.top_retreat / bank_count;
  }
  for (int v = 1; v <= m.NVERT; ++v)
    moved = std::max(moved, std::hypot(m.X(v) - start.X[sol::entry_of(v)], m.Y(v) - start.Y[sol::entry_of(v)]));
  for (const double q : sol::bank.deposition_supply) supply += q;

  std::printf("bank step of %d profiles on %d cells (%d vertices), moving mesh:\n", bank_count, m.NCELL, m.NVERT);
  std::printf("  %d profiles failed; mean retreat of the toes %.3f mm, of the tops %.3f mm; largest vertex move %.3f mm; "
              "supply to the deposition zones %.3e m3/s of solids\n",
              failed, 1e3 * toe, 1e3 * top, 1e3 * moved, supply);
  std::printf("  %.1f ms CPU per bank step (best of %d): the sub-step's bank share %.1f ms with the step (flow sums, "
              "scour, failure, retreat, supply, vertex moves), %.1f ms without, the relaxation (%d sweeps) and remap "
              "%.1f ms\n",
              1e3 * bank_step, steps, 1e3 * share, 1e3 * plain, sweeps, 1e3 * remap);
  std::printf("  flow step on the same mesh %.1f ms CPU, %lld outer iterations (best of %d); at a bank step every 10 "
              "flow steps the bank step takes %.2f %% of the run's time\n",
              1e3 * flow.seconds, flow.iterations, flow_steps, 100.0 * bank_step / (10.0 * flow.seconds + bank_step));
  std::printf("allocations during the bank sub-steps: %lld\n", allocated);
  std::filesystem::current_path(home);
  std::filesystem::remove_all(folder);
  return allocated == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int calls = argc > 1 ? std::atoi(argv[1]) : 200;
  const int sum_calls = argc > 3 ? std::atoi(argv[3]) : 2000;
  // 20 floodplain points, 20 on the face from (20, 10) down a convex-concave curve to the toe
  // at (26, 0), 20 on the bed
  std::vector<double> x0, z0;
  for (int i = 0; i < 20; ++i) {
    x0.push_back(i);
    z0.push_back(10.0 - 0.01 * (19 - i));
  }
  for (int i = 1; i <= 20; ++i) {
    const double t = i / 20.0;
    x0.push_back(19.0 + 7.0 * t);
    z0.push_back(10.0 * (1.0 - t) * (1.0 - 0.3 * std::sin(3.14159 * t)));
  }
  for (int i = 1; i <= 20; ++i) {
    x0.push_back(26.0 + i);
    z0.push_back(0.0);
  }
  const int n0 = static_cast<int>(x0.size()), top0 = 20, toe0 = 40;
  x0.resize(sol::MAX_NumberofPointsXsec);
  z0.resize(sol::MAX_NumberofPointsXsec);

  const int NL = 5;
  std::vector<double> zl{10, 8, 6, 4, 2, -1e6}, xl(NL + 1);
  sol::layer_face_distance(NL + 1, n0, std::span<const double>(x0), std::span<const double>(z0), top0,
                           std::span<double>(xl), std::span<double>(zl));
  const std::vector<double> gamma{17500, 18000, 18500, 18800, 19000}, c_prim{6000, 4000, 3000, 2000, 1500};
  std::vector<double> phi, phib;
  for (int k = 0; k < NL; ++k) {
    phi.push_back((26.0 + 2.0 * k) * 3.14159265358979 / 180.0);
    phib.push_back(15.0 * 3.14159265358979 / 180.0);
  }
  std::vector<double> C(10 * 2, 0.5), V(2, 0.0), xP(x0), zP(z0);

  auto one_call = [&](double& FS) {
    std::copy(x0.begin(), x0.end(), xP.begin());
    std::copy(z0.begin(), z0.end(), zP.begin());
    int nP = n0, i_toe = toe0, i_top = top0;
    sol::bank_failure(nP, i_toe, i_top, std::span<double>(xP), std::span<double>(zP), NL, std::span<const double>(xl),
                      std::span<const double>(zl), sol::Table2<const double>(C.data(), 10, 2),
                      std::span<const double>(gamma), std::span<const double>(c_prim), std::span<const double>(phi),
                      std::span<const double>(phib), 5.0, 3.0, std::span<double>(V), FS);
    return nP;
  };
  double FS = 0.0;
  const int nP_after = one_call(FS);  // warm-up
  evaluations = 0;
  allocations = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < calls; ++k) one_call(FS);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long long allocated = allocations;
  std::printf("bank_failure, 60 points, 5 layers: least factor of safety %.4f, %d points after the call\n", FS,
              nP_after);
  std::printf("  %.1f us per call, %.0f evaluations of factor_of_safety per call (%.2f us each)\n",
              1e6 * seconds / calls, static_cast<double>(evaluations) / calls, 1e6 * seconds / evaluations);
  std::printf("allocations during the calls: %lld\n", allocated);
  const bool banks_allocate = !user_bank_substeps(argc > 2 ? std::atoi(argv[2]) : 100);
  const bool sums_allocate_nothing = flow_sums(sum_calls);
  if (argc > 6 && std::atoi(argv[6]) == 20000) {
    bank_nx = 286;
    bank_ny = 70;
    bank_triangles = false;
  }
  const bool steps_allocate_nothing =
      bank_steps(std::max(argc > 4 ? std::atoi(argv[4]) : 5, 1), std::max(argc > 5 ? std::atoi(argv[5]) : 5, 1));
  return allocated == 0 && !banks_allocate && sums_allocate_nothing && steps_allocate_nothing ? 0 : 2;
}
