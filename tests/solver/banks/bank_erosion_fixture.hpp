// A small quadrilateral mesh for the moving-mesh bank tests, owning its arrays: nx by ny
// cells of dx by dy, vertex (i, j) at (i dx, j dy), cells counter-clockwise, the horizontal
// faces first, then the vertical ones; every outer face a boundary row of the given type.
// The sediment module holds one layer and `nk` classes of packing 0.6 (loose 0.5).
#pragma once
#include <span>
#include <vector>

#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/boundary_table.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace banktest {

struct RetreatGrid {
  int nx = 0, ny = 0;
  std::vector<int> LCLVT1, LCLVT2, LFCVT2, LFCCL, LBND;
  std::vector<double> X, Y, ELEV, CELL_X, CELL_Y, CELL_ELEV, VOL;
  sol::MeshView m;
  sol::BoundaryTable bt;

  int vertex(int i, int j) const { return j * (nx + 1) + i + 1; }
  int cell(int i, int j) const { return j * nx + i + 1; }

  // boundary_type(face's mid x, mid y) gives the type of each outer face
  template <class Type>
  RetreatGrid(int nx_, int ny_, double dx, double dy, Type boundary_type) : nx(nx_), ny(ny_) {
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        X.push_back(i * dx);
        Y.push_back(j * dy);
      }
    ELEV.assign(X.size(), 0.0);
    LCLVT1.push_back(0);
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        for (int v : {vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1)}) LCLVT2.push_back(v);
        LCLVT1.push_back(static_cast<int>(LCLVT2.size()));
      }
    auto face = [&](int a, int b, int left, int right) {
      LFCVT2.insert(LFCVT2.end(), {a, b});
      LFCCL.insert(LFCCL.end(), {left, right});
      const int f = static_cast<int>(LFCVT2.size() / 2);
      if (right == 0 || left == 0) {
        const int inner = left == 0 ? right : left;
        LFCCL[LFCCL.size() - 2] = LFCCL[LFCCL.size() - 1] = inner;
        const double xm = 0.5 * (X[a - 1] + X[b - 1]), ym = 0.5 * (Y[a - 1] + Y[b - 1]);
        LBND.insert(LBND.end(), {boundary_type(xm, ym), f, 0, 1, inner});
      }
    };
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i < nx; ++i)
        face(vertex(i, j), vertex(i + 1, j), j < ny ? cell(i, j) : 0, j > 0 ? cell(i, j - 1) : 0);
    for (int i = 0; i <= nx; ++i)
      for (int j = 0; j < ny; ++j)
        face(vertex(i, j), vertex(i, j + 1), i > 0 ? cell(i - 1, j) : 0, i < nx ? cell(i, j) : 0);
    CELL_X.assign(static_cast<std::size_t>(nx * ny), 0.0);
    CELL_Y = CELL_ELEV = VOL = CELL_X;
    view();
    geometry();
  }

  void view() {
    m.NCELL = nx * ny;
    m.NVERT = static_cast<int>(X.size());
    m.NFACE = static_cast<int>(LFCVT2.size() / 2);
    m.LCLVT1 = std::span<int>(LCLVT1);
    m.LCLVT2 = std::span<int>(LCLVT2);
    m.LFCVT2 = std::span<int>(LFCVT2);
    m.LFCCL = std::span<int>(LFCCL);
    m.X = std::span<double>(X);
    m.Y = std::span<double>(Y);
    m.ELEV = std::span<double>(ELEV);
    m.CELL_X = std::span<double>(CELL_X);
    m.CELL_Y = std::span<double>(CELL_Y);
    m.CELL_ELEV = std::span<double>(CELL_ELEV);
    m.VOL = std::span<double>(VOL);
    bt.LBND = std::span<int>(LBND);
    bt.NBDF = bt.NBDF_MESH = static_cast<int>(LBND.size()) / sol::lbnd_width;
  }

  // Centres, areas and cell elevations (vertex means) of the current positions.
  void geometry() {
    for (int c = 1; c <= m.NCELL; ++c) {
      const sol::CellCentroid g = sol::cell_centroid(m, c);
      m.CELL_X(c) = g.x;
      m.CELL_Y(c) = g.y;
      m.VOL(c) = g.area;
      double z = 0;
      for (int v : m.cell_vertices(c)) z += m.ELEV(v);
      m.CELL_ELEV(c) = z / 4;
    }
  }
};

// The sediment module of `ncell` cells with one layer and nk classes.
inline void one_layer_bed(int ncell, int nk) {
  sol::sed.ncell = ncell;
  sol::sed.sed_nfract = nk;
  sol::sed.nlay_max = 1;
  sol::sed.bed_exchange.assign(static_cast<std::size_t>(ncell * nk), 0.0);
  sol::sed.P_bed.assign(static_cast<std::size_t>(ncell * nk), 1.0 / nk);
  sol::sed.bed_solid_fraction.assign(static_cast<std::size_t>(ncell * nk), 0.6);
  sol::sed.solid_fraction.assign(static_cast<std::size_t>(nk), 0.5);
}

// The bank nodes as one segment of the failure-based banks on grid g: the cells with every
// vertex on a node's path are bank cells, and the vertex lists are made.
inline void one_bank_segment(const RetreatGrid& g, const std::vector<sol::BankNode>& nodes) {
  sol::BankData& bank = sol::bank;
  std::vector<char> on_path(g.X.size(), 0);
  for (const sol::BankNode& r : nodes)
    for (int k = 0; k < r.n_lateral; ++k) on_path[static_cast<std::size_t>(r.lateral_nodes[static_cast<std::size_t>(k)] - 1)] = 1;
  bank.bank_node = nodes;
  bank.bank_seg_nodes = {static_cast<int>(nodes.size())};
  sol::sed.n_bank_segment = 1;
  bank.CELL_BANK.assign(static_cast<std::size_t>(g.m.NCELL), 0);
  for (int c = 1; c <= g.m.NCELL; ++c) {
    int n = 0;
    for (const int v : g.m.cell_vertices(c)) n += on_path[static_cast<std::size_t>(v - 1)];
    bank.CELL_BANK[static_cast<std::size_t>(c - 1)] = n == g.m.vertex_count(c) ? 1 : 0;
  }
  sol::bank_vertex_lists(g.m, sol::bank_lists);
}

// A bank record from toe to top with law 2 (erodibility 1e-4 m/s, exponent 1.5, 1 Pa).
inline sol::BankSegment bank_pair(int toe, int top) {
  sol::BankSegment s;
  s.toe_node_IDs = toe;
  s.top_node_IDs = top;
  s.lateral_method = 2;
  s.Erodibility = 1e-4;
  s.Exponent = 1.5;
  s.Tau_cri_L = 1.0;
  return s;
}

}  // namespace banktest
