// What the sediment benchmarks share on the flow benchmark's channel of 500 by 100 squares of
// 2 m, each split into two triangles (100,000 cells): the flow they run on, every cell wet, a
// flow turning (V and the curvature vary along the channel) over a bed sloping across it; the
// settings of a mobile-bed run; the channel's ends as an inlet of sediment and an exit.
#pragma once
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "bench/generated_mesh.hpp"
#include "solver/core/boundary_table.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/core/run_data.hpp"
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
  benchmesh::load_channel();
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

// The run settings of a sediment sub-step on the channel: a mobile bed, the secondary flow and
// the gravity effect on the bed-load direction, no printing and no summaries.
inline void mobile_bed_run() {
  sol::run.MOD_EROSION = 2;
  sol::run.IPRT = 0;
  sol::run.C_SPIR = 1.0;
  sol::run.C_GRAV1 = 0.75;
  sol::run.C_GRAV2 = 0.03;
  sol::run.mod_transport_mode = 0;
  sol::run.mod_secondary_flow = 1;
  sol::run.mod_gravity_effect = 1;
  sol::run.sed_step_count = 5;  // no summaries
}

// The channel as the concentration solves of a sub-step see it: every cell wet, every face
// open, the boundary rows of the upstream end an inlet of sediment (INLET-SC) taking 1e-3 m3/s
// per m2 of face of every one of the classes (bc: class fastest, by row), those of the
// downstream end an exit (EXIT-H), a residual per class.
struct ConcChannel {
  sol::MeshView m;
  sol::BoundaryTable bt;
  std::vector<int> wet, dryf;
  std::vector<double> bc, res;
};

// Loads the channel into the pools and sets c up for `classes` classes, with WD_MIN 1e-3 m.
inline void conc_channel(ConcChannel& c, int classes) {
  benchmesh::load_channel();
  c.m = sol::mesh_view();
  c.bt = sol::boundary_table();
  sol::run.WD_MIN = 1e-3;
  const sol::MeshView& m = c.m;
  const sol::BoundaryTable& bt = c.bt;
  c.wet.assign(static_cast<std::size_t>(m.NCELL), 1);
  c.dryf.assign(static_cast<std::size_t>(m.NFACE), 0);
  c.res.assign(static_cast<std::size_t>(classes), 0.0);
  std::vector<double>& bc = c.bc;
  bc.assign(static_cast<std::size_t>(classes) * static_cast<std::size_t>(bt.NBDF), 0.0);
  for (int b = 1; b <= bt.NBDF; ++b) {
    const int f = bt.row(b).IFACE;
    const double x = m.X(m.vertex1(f));
    if (x != m.X(m.vertex2(f))) continue;
    if (x == 0.0) {
      bt.row(b).ITYPE = sol::INLET_SC;
      for (int k = 1; k <= classes; ++k)
        bc[static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(classes) * static_cast<std::size_t>(b - 1)] =
            1e-3 * m.AREA(f);
    } else if (x == 1000.0) {
      bt.row(b).ITYPE = sol::EXIT_H;
    }
  }
}

}  // namespace benchsed
