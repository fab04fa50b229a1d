// A channel network laid on a mesh of the test as the case file gives it: the links as lists
// of cells from upstream down, one cross-section for every node, the outlet cell; the mesh
// loaded for the explicit overland solver with channel model 1 (the channel slices in the
// pools), its connectivity, link slots and geometry. The set-up, channel-solver and
// interface tests and the channel benchmark build their cases on it.
#pragma once
#include <functional>
#include <vector>

#include "solver/core/case_data.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/mesh/boundary_setup.hpp"
#include "solver/mesh/mesh_connectivity.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "tests/solver/mesh/mesh_input.hpp"

namespace chancase {

// The trapezoid of the tests: bottom 2 m, bank-full 0.5 m, side slope 1, n 0.03, no crest.
inline sol::ChanNodeProp section(double width = 2.0, double depth = 0.5, double slope = 1.0, double manning = 0.03,
                                 double sinuosity = 1.0) {
  sol::ChanNodeProp p;
  p.TYPE = 1;
  p.WIDTH = width;
  p.DEPTH = depth;
  p.SLOPE = slope;
  p.MANNING = manning;
  p.SINUO = sinuosity;
  p.Z_weir = -9999.0;
  return p;
}

// `mesh` in fresh pools with channel model 1 and the overland solver `solver` (MOD_SOLVER 1
// explicit, 2 implicit), connected and measured.
inline sol::MeshView load_channel_mesh(const meshtest::MeshInput& mesh, int solver = 1) {
  sol::run.MOD_MODULE = 2;
  sol::run.MOD_CHAN = 1;
  sol::run.MOD_COUP = 1;
  meshtest::load(mesh, solver);
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  sol::mesh_connectivity(m, bt, sol::int_view(sol::pool.is.cell_type), {}, {});
  sol::set_lbnd_ilink(m, bt);
  const sol::RealSlices& rs = sol::pool.rs;
  sol::mesh_process(m, bt, {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3), sol::real_view(rs.SCR4)},
                    sol::real_view(rs.cell_press_area));
  return m;
}

// The links (cells from upstream down, link k at entry k-1) in the case data and the cells'
// link and node numbers, every node with `node` (or the section `of(link, node)`), the
// outlet `exit_cell`.
inline void lay_network(const std::vector<std::vector<int>>& links, int exit_cell,
                        const std::function<sol::ChanNodeProp(int, int)>& of = [](int, int) { return section(); }) {
  using sol::case_data;
  case_data.CHAN_NLINK.clear();
  case_data.CHAN_NODE_PROP.clear();
  const sol::OneBased<int> cell_link = sol::int_view(sol::pool.is.cell_link), cell_node = sol::int_view(sol::pool.is.cell_node);
  for (int c = 1; c <= cell_link.size(); ++c) cell_link(c) = cell_node(c) = 0;
  int offset = 0;
  for (std::size_t k = 0; k < links.size(); ++k) {
    const int n = static_cast<int>(links[k].size());
    case_data.CHAN_NLINK.push_back({n, offset});
    for (int j = 1; j <= n; ++j) {
      case_data.CHAN_NODE_PROP.push_back(of(static_cast<int>(k) + 1, j));
      cell_link(links[k][static_cast<std::size_t>(j - 1)]) = static_cast<int>(k) + 1;
      cell_node(links[k][static_cast<std::size_t>(j - 1)]) = j;
    }
    case_data.CHAN_NODE_PROP.push_back({});  // the junction record
    offset += n + 1;
  }
  sol::run.CHAN_NNODET = offset - static_cast<int>(links.size());
  case_data.watershed_exit_cell = exit_cell;
}

// The node record of node j of link k.
inline const sol::ChanNodeProp& node(int k, int j) {
  return sol::case_data.CHAN_NODE_PROP[static_cast<std::size_t>(
      sol::node_record(sol::case_data.CHAN_NLINK, k, j) - 1)];
}

}  // namespace chancase
