// The flow the sediment benchmarks run on: the flow benchmark's channel of 500 by 100 squares
// of 2 m, each split into two triangles (100,000 cells), every cell wet, a flow turning
// (V and the curvature vary along the channel) over a bed sloping across it.
#pragma once
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "bench/generated_mesh.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace benchsed {

// The cell and face fields of the channel's flow.
struct ChannelFlow {
  sol::MeshView m;
  std::vector<int> wet;
  std::vector<double> WSE, WD, U, V, N_MANN, ustar, inv_radius, FACE_U, FACE_V;
};

template <class T>
sol::OneBased<const T> view(const std::vector<T>& v) {
  return std::span<const T>(v);
}

// Loads the channel into the pools and fills its flow and the bed slopes.
inline ChannelFlow channel_flow() {
  ChannelFlow c;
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
  for (int f = 1; f <= m.NFACE; ++f) c.FACE_V[static_cast<std::size_t>(f - 1)] = 0.1 * std::sin(0.01 * m.X(m.vertex1(f)));
  return c;
}

}  // namespace benchsed
