// bank_failure on one layered bank profile of 60 points and 5 layers (a 10 m bank, water at
// 3 m, groundwater at 5 m): the failure-plane search over its hundred base points and the
// cut of the critical block, the profile restored before every call. Reports the time per
// call, the evaluations of factor_of_safety per call (the linker routes the block weights of
// each through a counter) and the memory allocations made during the timed calls, which must be none.
// Then the flow sums of a sediment call, bstem_flow_to_profiles, for 1,000 profiles whose toes
// lie along a strip of 1,000 by 2 unit squares, every cell wet and two size classes: time per
// call and per profile, and the allocations of the calls, which must be none.
// Usage: bank_bench [CALLS [SUM_CALLS]]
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
#include "solver/banks/bank_profiles.hpp"
#include "solver/banks/bank_stability.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/bank_profile_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace {

long long evaluations = 0;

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
  const int sum_calls = argc > 2 ? std::atoi(argv[2]) : 2000;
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
  const bool sums_allocate_nothing = flow_sums(sum_calls);
  return allocated == 0 && sums_allocate_nothing ? 0 : 2;
}
