// Meshes made in the tests and the benchmark, loaded into the solver's pools as the second
// pass leaves them: cell-vertex lists, face-vertex pairs, coordinates, boundary rows of the
// case file (type, face, cell, boundary id), every cell active, and the block lists of a
// structured mesh. Faces can be derived from the cells, and a grid of squares (or of squares
// split into triangles) or of rectangular blocks generated.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "solver/core/boundary_table.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/set_memory.hpp"
#include "solver/core/set_parameter.hpp"

namespace meshtest {

struct MeshInput {
  std::vector<double> x, y, z;                // per vertex [m]
  std::vector<std::vector<int>> cells;        // vertices of each cell
  std::vector<std::array<int, 2>> faces;      // first and second vertex of each face
  std::vector<std::array<int, 4>> rows;       // boundary rows as the case file gives them: type, face, cell, boundary id
  std::vector<int> LP1{}, MP1{}, Lvert{};     // a structured mesh's blocks: points in I and J, and the vertex of
                                              // each point; empty for an unstructured mesh
};

// Faces in the order the cells first meet them, directed as that cell lists its vertices;
// an edge of one cell only gets a WALL row (boundary id 0) with that cell.
inline void derive_faces(MeshInput& mesh) {
  std::unordered_map<std::uint64_t, int> face_of;
  std::vector<int> first_cell;
  face_of.reserve(mesh.cells.size() * 2);
  mesh.faces.clear();
  std::vector<int> uses;
  for (std::size_t c = 0; c < mesh.cells.size(); ++c) {
    const std::vector<int>& v = mesh.cells[c];
    for (std::size_t k = 0; k < v.size(); ++k) {
      const int p = v[k], q = v[(k + 1) % v.size()];
      const std::uint64_t key = static_cast<std::uint64_t>(std::min(p, q)) << 32 | static_cast<std::uint64_t>(std::max(p, q));
      const auto [it, added] = face_of.emplace(key, static_cast<int>(mesh.faces.size()) + 1);
      if (added) {
        mesh.faces.push_back({p, q});
        first_cell.push_back(static_cast<int>(c) + 1);
        uses.push_back(0);
      }
      ++uses[static_cast<std::size_t>(it->second - 1)];
    }
  }
  mesh.rows.clear();
  for (std::size_t f = 0; f < mesh.faces.size(); ++f)
    if (uses[f] == 1) mesh.rows.push_back({sol::WALL, static_cast<int>(f) + 1, first_cell[f], 0});
}

// nx by ny squares of side h from (x0, y0), numbered row by row; with `triangles` each square
// is split into two triangles along the diagonal from its lower left to its upper right
// corner, so that every interior face has its two centroids symmetric about its midpoint.
// Bed z = 0.
inline MeshInput grid(int nx, int ny, bool triangles, double h = 1.0, double x0 = 0.0, double y0 = 0.0) {
  MeshInput mesh;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      mesh.x.push_back(x0 + i * h);
      mesh.y.push_back(y0 + j * h);
      mesh.z.push_back(0.0);
    }
  const auto vertex = [&](int i, int j) { return j * (nx + 1) + i + 1; };
  mesh.cells.reserve(static_cast<std::size_t>(nx) * ny * (triangles ? 2 : 1));
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1), d = vertex(i, j + 1);
      if (triangles) {
        mesh.cells.push_back({a, b, c});
        mesh.cells.push_back({a, c, d});
      } else {
        mesh.cells.push_back({a, b, c, d});
      }
    }
  derive_faces(mesh);
  return mesh;
}

// A grid of cells cut into rectangular blocks: cells i0 .. i0 + ni - 1 along I and
// j0 .. j0 + nj - 1 along J of the grid, counted from 0.
struct BlockRect {
  int i0 = 0, j0 = 0, ni = 0, nj = 0;
};

// The cell number of each grid cell (i, j) as a structured mesh numbers the blocks' cells:
// block after block, row after row, I fastest; `at(i, j)` is 0 where no block covers (i, j).
struct BlockNumbering {
  int nx = 0, ny = 0;  // the grid spans cells 0 .. nx - 1 and 0 .. ny - 1
  std::vector<int> cell;
  explicit BlockNumbering(const std::vector<BlockRect>& blocks) {
    for (const BlockRect& b : blocks) {
      nx = std::max(nx, b.i0 + b.ni);
      ny = std::max(ny, b.j0 + b.nj);
    }
    cell.assign(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0);
    int c = 0;
    for (const BlockRect& b : blocks)
      for (int j = b.j0; j < b.j0 + b.nj; ++j)
        for (int i = b.i0; i < b.i0 + b.ni; ++i) cell[static_cast<std::size_t>(j * nx + i)] = ++c;
  }
  int at(int i, int j) const {
    return i < 0 || j < 0 || i >= nx || j >= ny ? 0 : cell[static_cast<std::size_t>(j * nx + i)];
  }
};

// The structured mesh of rectangles dx by dy over the blocks, corner (i, j) of the grid at
// (i dx, j dy): each cell lists its corners (i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1);
// vertices are numbered as the blocks first reach them, and blocks share the vertices of
// their common edges. Bed z = 0.
inline MeshInput block_grid(const std::vector<BlockRect>& blocks, double dx = 1.0, double dy = 1.0) {
  MeshInput mesh;
  std::unordered_map<std::uint64_t, int> vertex_of;
  const auto vertex = [&](int i, int j) {
    const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(i)) << 32 | static_cast<std::uint32_t>(j);
    const auto [it, added] = vertex_of.emplace(key, static_cast<int>(mesh.x.size()) + 1);
    if (added) {
      mesh.x.push_back(i * dx);
      mesh.y.push_back(j * dy);
      mesh.z.push_back(0.0);
    }
    return it->second;
  };
  for (const BlockRect& b : blocks) {
    mesh.LP1.push_back(b.ni + 1);
    mesh.MP1.push_back(b.nj + 1);
    for (int j = b.j0; j <= b.j0 + b.nj; ++j)
      for (int i = b.i0; i <= b.i0 + b.ni; ++i) mesh.Lvert.push_back(vertex(i, j));
    for (int j = b.j0; j < b.j0 + b.nj; ++j)
      for (int i = b.i0; i < b.i0 + b.ni; ++i)
        mesh.cells.push_back({vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1)});
  }
  derive_faces(mesh);
  return mesh;
}

// Counts of the run (with room for the NBDF_ZTB internal-gate rows already counted), the
// pools planned and allocated for them, and the mesh lists, the coordinates, the boundary
// rows (field 3 and field 5 the cell) and cell_type 1 in them; for a structured mesh also its
// block lists, with Lcell the identity. The solver settings of
// `MOD_SOLVER` (3 full 2-D, 1 or 2 overland) on the mesh are set first.
inline void load(const MeshInput& mesh, int MOD_SOLVER = 3) {
  using sol::run;
  run.MOD_SOLVER = MOD_SOLVER;
  const bool structured = !mesh.LP1.empty();
  run.IGFORM = structured ? 1 : 4;  // 4: an unstructured mesh
  run.NBLOCK = static_cast<int>(mesh.LP1.size());
  run.NVPL3D = static_cast<int>(mesh.Lvert.size());
  run.NCELL = static_cast<int>(mesh.cells.size());
  run.NVERT = static_cast<int>(mesh.x.size());
  run.NFACE = static_cast<int>(mesh.faces.size());
  run.NCLVT = 0;
  for (const std::vector<int>& v : mesh.cells) run.NCLVT += static_cast<int>(v.size());
  run.NCLFC = run.NCLVT;
  run.NBDF_MESH = static_cast<int>(mesh.rows.size());
  run.NBDF = run.NBDF_MESH + run.NBDF_ZTB;  // internal-gate rows follow the mesh's own
  sol::set_parameter();
  sol::set_memory();
  sol::allocate_pools();

  const sol::OneBased<int> lclvt1 = sol::int_view(sol::pool.is.LCLVT1), lclvt2 = sol::int_view(sol::pool.is.LCLVT2);
  int s = 0;
  for (std::size_t c = 0; c < mesh.cells.size(); ++c) {
    lclvt1(static_cast<int>(c) + 1) = s;
    for (int v : mesh.cells[c]) lclvt2(++s) = v;
  }
  lclvt1(run.NCELL + 1) = s;
  const sol::OneBased<int> lfcvt2 = sol::int_view(sol::pool.is.LFCVT2);
  for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
    lfcvt2(2 * static_cast<int>(f) + 1) = mesh.faces[f][0];
    lfcvt2(2 * static_cast<int>(f) + 2) = mesh.faces[f][1];
  }
  const sol::OneBased<double> x = sol::real_view(sol::pool.rs.X), y = sol::real_view(sol::pool.rs.Y),
                              z = sol::real_view(sol::pool.rs.ELEV);
  for (int iv = 1; iv <= run.NVERT; ++iv) {
    x(iv) = mesh.x[static_cast<std::size_t>(iv - 1)];
    y(iv) = mesh.y[static_cast<std::size_t>(iv - 1)];
    z(iv) = mesh.z.empty() ? 0.0 : mesh.z[static_cast<std::size_t>(iv - 1)];
  }
  const std::span<int> lbnd = sol::islice(sol::pool.is.LBND);
  for (int b = 1; b <= run.NBDF_MESH; ++b) {
    const std::array<int, 4>& r = mesh.rows[static_cast<std::size_t>(b - 1)];
    const sol::BoundaryRow row = sol::boundary_row(lbnd, b);
    row.ITYPE = r[0];
    row.IFACE = r[1];
    row.ILINK = row.ICELL = r[2];
    row.BD_ID = r[3];
  }
  for (int& t : sol::islice(sol::pool.is.cell_type)) t = 1;
  if (!structured) return;
  const sol::IntSlices& is = sol::pool.is;
  std::copy(mesh.LP1.begin(), mesh.LP1.end(), sol::islice(is.LP1).begin());
  std::copy(mesh.MP1.begin(), mesh.MP1.end(), sol::islice(is.MP1).begin());
  std::copy(mesh.Lvert.begin(), mesh.Lvert.end(), sol::islice(is.Lvert).begin());
  const std::span<int> lcell = sol::islice(is.Lcell);
  for (std::size_t c = 0; c < lcell.size(); ++c) lcell[c] = static_cast<int>(c) + 1;
}

}  // namespace meshtest
