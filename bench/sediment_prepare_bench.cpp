// The preparation of a sediment step and the curvature of the flow on the flow benchmark's
// channel: 500 by 100 squares of 2 m, each split into two triangles (100,000 cells), with 1
// and 8 size classes from 0.125 mm, a flow turning and a bed sloping across it, every cell
// wet. Times nsed_prepare (fall velocity, Rouse split, the three stages of the direction, the
// slope factor, the velocity ratio and the face fluxes) and radius_of_curvature, and reports
// nanoseconds per cell and class (per cell for the curvature) and the allocations per call,
// which must be none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/allocation_count.hpp"
#include "bench/generated_mesh.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/nsed_prepare.hpp"
#include "solver/sediment/radius_of_curvature.hpp"

namespace {

// The cell and face fields of the channel's flow.
struct Channel {
  sol::MeshView m;
  std::vector<int> wet;
  std::vector<double> WSE, WD, U, V, N_MANN, ustar, inv_radius, FACE_U, FACE_V, SWEPT, work;
};

template <class T>
sol::OneBased<const T> view(const std::vector<T>& v) {
  return std::span<const T>(v);
}

Channel& channel() {
  static Channel ch = [] {
    Channel c;
    benchmesh::load_grid(500, 100, 2.0);
    benchmesh::connect();
    benchmesh::geometry();
    c.m = sol::mesh_view();
    const sol::MeshView& m = c.m;
    const std::size_t cells = static_cast<std::size_t>(m.NCELL), faces = static_cast<std::size_t>(m.NFACE);
    c.wet.assign(cells, 1);
    c.N_MANN.assign(cells, 0.03);
    for (std::vector<double>* v : {&c.WSE, &c.WD, &c.U, &c.V, &c.ustar, &c.inv_radius}) v->resize(cells);
    const sol::OneBased<double> SLP_BEDX = sol::real_view(sol::pool.rs.SLP_BEDX),
                                SLP_BEDY = sol::real_view(sol::pool.rs.SLP_BEDY);
    for (int ic = 1; ic <= m.NCELL; ++ic) {
      const std::size_t i = static_cast<std::size_t>(ic - 1);
      const double x = m.CELL_X(ic), y = m.CELL_Y(ic);
      c.WD[i] = 0.5 + 0.002 * y;
      c.WSE[i] = 1.0;
      c.ustar[i] = 0.03 + 0.0002 * y;
      c.U[i] = 1.0;
      c.V[i] = 0.1 * std::sin(0.01 * x);
      c.inv_radius[i] = 0.01 * std::cos(0.01 * x);
      SLP_BEDX(ic) = -0.001;
      SLP_BEDY(ic) = 0.02;
    }
    c.FACE_U.assign(faces, 1.0);
    c.FACE_V.resize(faces);
    for (int f = 1; f <= m.NFACE; ++f)
      c.FACE_V[static_cast<std::size_t>(f - 1)] = 0.1 * std::sin(0.01 * m.X(m.vertex1(f)));
    c.SWEPT.assign(faces, 0.0);
    c.work.assign(faces, 0.0);
    sol::run.MOD_EROSION = 2;
    sol::run.IPRT = 0;
    sol::run.C_SPIR = 1.0;
    sol::run.C_GRAV1 = 0.75;
    sol::run.C_GRAV2 = 0.03;
    sol::run.MIN_RADIUS = 1.0;
    sol::run.mod_transport_mode = 0;
    sol::run.mod_secondary_flow = 1;
    sol::run.mod_gravity_effect = 1;
    sol::run.mod_sed_velocity = 1;
    sol::run.sed_step_count = 5;  // no summaries
    return c;
  }();
  return ch;
}

// A sediment module of `classes` classes on the channel.
void size_classes(const Channel& c, int classes) {
  sol::nsed_allocate(c.m.NCELL, c.m.NFACE, sol::run.NBDF, 1, classes, 0, 0, 0, 0, 0, 0);
  sol::sed.SPEC_GRAV = 2.65;
  sol::sed.sed_water_temp = 20.0;
  for (int k = 0; k < classes; ++k) sol::sed.DIAM_medium[static_cast<std::size_t>(k)] = 0.125e-3 * std::pow(2.0, k);
}

void BM_nsed_prepare(benchmark::State& state) {
  Channel& c = channel();
  const int classes = static_cast<int>(state.range(0));
  size_classes(c, classes);
  const sol::TransportFlow flow{view(c.wet),        view(c.WSE),    view(c.WD),     view(c.U),
                                view(c.V),          view(c.N_MANN), sol::real_view(sol::pool.rs.SLP_BEDX),
                                sol::real_view(sol::pool.rs.SLP_BEDY), view(c.ustar), view(c.inv_radius),
                                view(c.FACE_U),     view(c.FACE_V), view(c.SWEPT),  std::span<double>(c.work)};
  long long allocated = 0;
  for (auto _ : state) {
    const long long before = allocations;
    sol::nsed_prepare(c.m, flow, 0, 0);
    allocated += allocations - before;
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_cell_class"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * c.m.NCELL * classes,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_call"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_nsed_prepare)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_radius_of_curvature(benchmark::State& state) {
  Channel& c = channel();
  std::vector<double> result(static_cast<std::size_t>(c.m.NCELL));
  long long allocated = 0;
  for (auto _ : state) {
    const long long before = allocations;
    sol::radius_of_curvature(c.m, view(c.wet), view(c.FACE_U), view(c.FACE_V), view(c.U), view(c.V),
                             std::span<double>(result));
    allocated += allocations - before;
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(state.iterations()) * c.m.NCELL,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_call"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_radius_of_curvature)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
