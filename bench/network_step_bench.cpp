// One routing step of the channel network (assembly, dense solve and update), on one river
// of n = 100 and 300 trapezoids (bottom 2 m, side slopes 1, n 0.03) 50 m apart on a slope of
// 0.001, fed 1 m3/s upstream and closed by a rating curve, every section wet near its normal
// depth: time per step by momentum form (1 DIFUSSIVE, 2 DYNAMIC) and the allocations of a step
// after the first.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/allocation_count.hpp"
#include "solver/watershed/network/channel_routing.hpp"
#include "solver/watershed/network/network_data.hpp"
#include "solver/watershed/network/xc_properties.hpp"

namespace {

void build(sol::Zan1D& net, int n, int solver) {
  net = {};
  sol::set_network_units(net, -1);
  net.n_xc = n;
  net.n_riv = 1;
  net.flow_solver = solver;
  net.dt_channel = 20.0;
  net.loc_riv = {1};
  net.n_xc_riv = {n};
  net.junctions.assign(2, {});
  net.xc.assign(static_cast<std::size_t>(n), {});
  net.xc_var.assign(static_cast<std::size_t>(n), {});
  for (int k = 1; k <= n; ++k) {
    sol::Xc& s = net.sec(k);
    const double bed = 10.0 - 0.05 * (k - 1), h = 1.5, top = 2.0 + 2.0 * h;
    s.x_gis = 50.0 * (k - 1);
    s.xt = s.x_gis;
    s.dx = k < n ? 50.0 : 0.0;
    s.dx_cv = 50.0;
    s.bc_type = k == 1 ? sol::bc_flow_series : k == n ? sol::bc_rating : sol::xc_read;
    s.bc_id = k == 1 || k == n ? 1 : 0;
    s.npts = 2;
    s.z_tab = {bed, bed + h};
    s.w_tab = s.wt_tab = {2.0, top};
    s.p_tab = {2.0, 2.0 + 2.0 * h * std::sqrt(2.0)};
    s.a_tab = s.at_tab = {0.0, h * (2.0 + top) / 2.0};
    s.n_tab = {0.03, 0.03};
    sol::XcVar& v = net.var(k);
    v.z = bed + 0.627329;
    v.q = 1.0;
    sol::xc_properties(sol::xc_from_stage, s, v);
    v.dry = false;
    sol::section_state(net, v);
  }
  net.bc_flow.assign(sol::bc_max_records, {});
  net.bc_flow[0] = {1, {1.0}, {0.0}};
  net.rating_curve.assign(sol::bc_max_records, {});
  const double last = net.sec(n).z_tab[0];
  net.rating_curve[0] = {3, {last, last + 0.5, last + 1.0}, {0.0, 0.674324, 2.302557}};
}

void BM_network_step(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), solver = static_cast<int>(state.range(1));
  sol::Zan1D net;
  build(net, n, solver);
  sol::channel_routing(net, 0.0, 20.0);  // the first step sizes the work arrays
  for (auto _ : state) {
    sol::channel_routing(net, 0.0, 20.0);
    benchmark::DoNotOptimize(net.xc_var.data());
  }
  const long long before = allocations.load();
  sol::channel_routing(net, 0.0, 20.0);
  state.counters["allocations"] = static_cast<double>(allocations.load() - before);
  state.counters["q_last"] = net.var(n).q;
}

}  // namespace

BENCHMARK(BM_network_step)->Args({100, 1})->Args({100, 2})->Args({300, 1})->Args({300, 2})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
