// The cell-based banks on a fixed mesh of STRIPS strips of 20 unit squares each, the bank
// rising at 45 degrees from the fourth face, a dry angle of 30 and a wet one of 25 degrees,
// the first three cells of every strip under water; two size classes, two bed layers.
// Times the bank step of the angle of repose (the sweep of every strip, the vertex and cell
// beds, the bed layers, the eroded volumes), the bed restored before every call, and the
// release sub-step that hands the volumes back; reports the time per strip of each and the
// memory allocations made during the timed calls, which must be none.
// Usage: cell_bank_bench [STRIPS [CALLS]]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "bench/allocation_count.hpp"
#include "solver/banks/bank5_repose.hpp"
#include "solver/banks/bank5_retreat.hpp"
#include "solver/banks/bank5_zones.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace {

constexpr int nx = 20;  // cells of a strip

struct Grid {
  std::vector<int> LCLVT1, LCLVT2, LFCVT2, LFCCL, LCLFC2, wet;
  std::vector<double> X, Y, ELEV, CELL_ELEV, VOL, WD;
  sol::MeshView m;
};

void build(Grid& g, int ny) {
  const auto vertex = [](int i, int j) { return j * (nx + 1) + i + 1; };
  const auto cell = [](int i, int j) { return j * nx + i + 1; };
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      g.X.push_back(i);
      g.Y.push_back(j);
      g.ELEV.push_back(i <= 3 ? 0.0 : i - 3.0);
    }
  const int ncell = nx * ny;
  std::vector<std::vector<int>> faces_of(static_cast<std::size_t>(ncell));
  auto add_face = [&](int a, int b, int c1, int c2) {
    g.LFCVT2.insert(g.LFCVT2.end(), {a, b});
    g.LFCCL.insert(g.LFCCL.end(), {c1 ? c1 : c2, c2 ? c2 : c1});
    const int f = static_cast<int>(g.LFCVT2.size() / 2);
    if (c1) faces_of[static_cast<std::size_t>(c1 - 1)].push_back(f);
    if (c2) faces_of[static_cast<std::size_t>(c2 - 1)].push_back(f);
  };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i <= nx; ++i) add_face(vertex(i, j), vertex(i, j + 1), i > 0 ? cell(i - 1, j) : 0, i < nx ? cell(i, j) : 0);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i < nx; ++i) add_face(vertex(i, j), vertex(i + 1, j), j > 0 ? cell(i, j - 1) : 0, j < ny ? cell(i, j) : 0);
  g.LCLVT1.push_back(0);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      g.LCLVT2.insert(g.LCLVT2.end(), {vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1)});
      g.LCLVT1.push_back(static_cast<int>(g.LCLVT2.size()));
      for (const int f : faces_of[static_cast<std::size_t>(cell(i, j) - 1)]) g.LCLFC2.push_back(f);
      double z = 0.0;
      for (int k = 4; k >= 1; --k) z += g.ELEV[static_cast<std::size_t>(g.LCLVT2[g.LCLVT2.size() - k] - 1)];
      g.CELL_ELEV.push_back(z / 4);
      g.VOL.push_back(1.0);
      g.WD.push_back(i < 3 ? 0.5 : 0.0);
      g.wet.push_back(i < 3 ? 1 : 0);
    }
  sol::MeshView& m = g.m;
  m.NCELL = ncell;
  m.NVERT = static_cast<int>(g.X.size());
  m.NFACE = static_cast<int>(g.LFCVT2.size() / 2);
  m.LCLVT1 = std::span<int>(g.LCLVT1);
  m.LCLVT2 = std::span<int>(g.LCLVT2);
  m.LFCVT2 = std::span<int>(g.LFCVT2);
  m.LFCCL = std::span<int>(g.LFCCL);
  m.LCLFC2 = std::span<int>(g.LCLFC2);
  m.X = std::span<double>(g.X);
  m.Y = std::span<double>(g.Y);
  m.ELEV = std::span<double>(g.ELEV);
  m.CELL_ELEV = std::span<double>(g.CELL_ELEV);
  m.VOL = std::span<double>(g.VOL);

  sol::run.MOD_BANK_ERO = 6;
  sol::run.WD_MIN = 0.001;
  sol::bank.bank_seg_nodes = {ny + 1};
  for (int j = 0; j <= ny; ++j) {
    sol::bank.bank5_toe_id.push_back(vertex(0, j));
    sol::bank.bank5_top_id.push_back(vertex(nx, j));
  }
  sol::bank.bank5_zone.assign(static_cast<std::size_t>(ny), sol::Bank5Zone{});
  for (sol::Bank5Zone& z : sol::bank.bank5_zone) {
    z.angle_dry = 30.0 * std::numbers::pi / 180.0;
    z.angle_wet = 25.0 * std::numbers::pi / 180.0;
  }
  sol::SedimentData& s = sol::sed;
  s.ncell = ncell;
  s.nlay_max = 2;
  s.sed_nfract = 2;
  const std::size_t bed = static_cast<std::size_t>(ncell) * 2 * 2;
  for (sol::ZeroedVector<double>* v : {&s.P_bed, &s.P_bed_old, &s.bed_solid_fraction, &s.bed_solid_fraction_old})
    v->assign(bed, 0.5);
  s.lay_thick.assign(static_cast<std::size_t>(ncell) * 2, 5.0);
  s.thik_al.assign(static_cast<std::size_t>(ncell), 0.1);
  s.ero_dep.assign(static_cast<std::size_t>(ncell), 0.0);
  s.bed_exchange.assign(static_cast<std::size_t>(ncell) * 2, 0.0);
  s.nlay.assign(static_cast<std::size_t>(ncell), 2);
  s.bank_dt = 100.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int strips = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int calls = argc > 2 ? std::atoi(argv[2]) : 20;
  Grid g;
  build(g, strips);
  sol::bank5_init(g.m);
  const std::vector<double> elev = g.ELEV, cell_elev = g.CELL_ELEV;
  const sol::SedimentData bed = sol::sed;

  using clock = std::chrono::steady_clock;
  double step = 1e30, release = 1e30;
  long long allocated = 0;
  const sol::OneBased<const double> WD = std::span<const double>(g.WD);
  const sol::OneBased<const int> wet = std::span<const int>(g.wet);
  for (int n = 0; n < calls; ++n) {
    g.ELEV = elev;  // the same steep bank every call, restored outside the timing
    g.CELL_ELEV = cell_elev;
    sol::sed.P_bed = bed.P_bed;
    sol::sed.P_bed_old = bed.P_bed_old;
    sol::sed.lay_thick = bed.lay_thick;
    sol::sed.thik_al = bed.thik_al;
    sol::sed.nlay = bed.nlay;
    const long long before = allocations.load();
    const auto t0 = clock::now();
    sol::cell_bank_step(g.m, WD, 10.0);
    const auto t1 = clock::now();
    sol::bank5_volume_release(g.m, wet, WD, 10.0);
    const auto t2 = clock::now();
    allocated += allocations.load() - before;
    step = std::min(step, std::chrono::duration<double>(t1 - t0).count());
    release = std::min(release, std::chrono::duration<double>(t2 - t1).count());
  }
  std::printf("strips %d of %d cells, best of %d calls\n", strips, nx, calls);
  std::printf("bank step (angle of repose): %.3f ms, %.1f ns per strip\n", 1e3 * step, 1e9 * step / strips);
  std::printf("release sub-step:            %.3f ms, %.1f ns per strip\n", 1e3 * release, 1e9 * release / strips);
  std::printf("allocations in the timed calls: %lld\n", allocated);
  return allocated == 0 ? 0 : 1;
}
