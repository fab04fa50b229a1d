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
// Last the flow sums of a sediment call, bstem_flow_to_profiles, for 1,000 profiles whose toes
// lie along a strip of 1,000 by 2 unit squares, every cell wet and two size classes: time per
// call and per profile, and the allocations of the calls, which must be none.
// Usage: bank_bench [CALLS [SUBSTEPS [SUM_CALLS]]]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <span>
#include <vector>

#include "bench/allocation_count.hpp"
#include "bench/generated_mesh.hpp"
#include "solver/banks/bank_profiles.hpp"
#include "solver/banks/bank_stability.hpp"
#include "solver/banks/bank_type_one.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/bank_profile_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/nsed_substep.hpp"

namespace {

long long evaluations = 0;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The user-supplied banks' sub-step against the limiter's pass; false when a timed call allocated.
bool user_bank_substeps(int substeps) {
  benchmesh::load_grid(500, 100, 2.0);
  benchmesh::connect();
  benchmesh::geometry();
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
void __real__ZN3sol14slice_geometryEiiiNS_8OneBasedIKdEES2_S2_S2_S2_S2_S2_iiS2_NS0_IdEE(
    int, int, int, sol::OneBased<const double>, sol::OneBased<const double>, sol::OneBased<const double>,
    sol::OneBased<const double>, sol::OneBased<const double>, sol::OneBased<const double>,
    sol::OneBased<const double>, int, int, sol::OneBased<const double>, sol::OneBased<double>);
void __wrap__ZN3sol14slice_geometryEiiiNS_8OneBasedIKdEES2_S2_S2_S2_S2_S2_iiS2_NS0_IdEE(
    int nP, int i_base, int i_exit, sol::OneBased<const double> xP, sol::OneBased<const double> zP,
    sol::OneBased<const double> xl, sol::OneBased<const double> zl, sol::OneBased<const double> c,
    sol::OneBased<const double> z, sol::OneBased<const double> x, int nS, int m, sol::OneBased<const double> gamma,
    sol::OneBased<double> W) {
  ++evaluations;
  __real__ZN3sol14slice_geometryEiiiNS_8OneBasedIKdEES2_S2_S2_S2_S2_S2_iiS2_NS0_IdEE(nP, i_base, i_exit, xP, zP, xl,
                                                                                     zl, c, z, x, nS, m, gamma, W);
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
    sol::bank.bank_node.push_back(sol::BankNode{.toe_node = vertex(p - 1, 1), .top_node = vertex(p - 1, 2)});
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
  return allocated == 0 && !banks_allocate && sums_allocate_nothing ? 0 : 2;
}
