// The ground of a mesh as the solver holds it after a run of a case of exact_cases.hpp: each
// cell's area (at its vertices' positions) times its bed elevation, summed; and the same at the
// start, from the rectangle's vertices and bed as the solver's set-up finds the cells' beds.
// The moving and fixed-mesh bank models change it by the bed's gain less the banks' supply.
#pragma once
#include <cmath>
#include <filesystem>
#include <vector>

#include "solver/mesh/mesh_geometry.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/restart_record.hpp"

namespace e2etest {

// The cells' ground now [m3].
inline double mesh_ground() {
  const sol::MeshView m = sol::mesh_view();
  double g = 0.0;
  for (int c = 1; c <= m.NCELL; ++c) g += std::abs(sol::cell_centroid(m, c).area) * m.CELL_ELEV(c);
  return g;
}

// The ground the vertices describe [m3]: each cell's area at the positions x, y times the mean
// of its vertices' elevations z (a triangle's plane through them), summed; the vertices'
// positions and elevations as the solver holds them, or as a restart file keeps them.
inline double vertex_ground(std::vector<double> x, std::vector<double> y, std::vector<double> z) {
  sol::MeshView v = sol::mesh_view();
  v.X = sol::OneBased<double>(std::span<double>(x));
  v.Y = sol::OneBased<double>(std::span<double>(y));
  double g = 0.0;
  for (int c = 1; c <= v.NCELL; ++c) {
    double bed = 0.0;
    for (const int k : v.cell_vertices(c)) bed += z[static_cast<std::size_t>(k - 1)];
    g += std::abs(sol::cell_centroid(v, c).area) * bed / v.vertex_count(c);
  }
  return g;
}
inline double vertex_ground() {
  const sol::MeshView m = sol::mesh_view();
  const auto all = [&m](sol::OneBased<double> a) {
    const std::span<double> s = a.all().first(static_cast<std::size_t>(m.NVERT));
    return std::vector<double>(s.begin(), s.end());
  };
  return vertex_ground(all(m.X), all(m.Y), all(m.ELEV));
}
// The same from the vertices' positions and elevations that the restart file `file` keeps
// (its records 22 to 24), on the cells of the run's mesh. Reading the file starts the solver's
// module data afresh (restart_record.hpp): take every other figure of the run first.
inline double vertex_ground(const std::filesystem::path& file) {
  const sol::MeshView m = sol::mesh_view();
  std::vector<std::vector<int>> cells;
  for (int c = 1; c <= m.NCELL; ++c) cells.emplace_back(m.cell_vertices(c).begin(), m.cell_vertices(c).end());
  const std::vector<double> x = restart_record(file, 22), y = restart_record(file, 23), z = restart_record(file, 24);
  double g = 0.0;
  for (const std::vector<int>& cell : cells) {
    double twice_area = 0.0, bed = 0.0;
    for (std::size_t k = 0; k < cell.size(); ++k) {
      const auto a = static_cast<std::size_t>(cell[k] - 1), b = static_cast<std::size_t>(cell[(k + 1) % cell.size()] - 1);
      twice_area += x.at(a) * y.at(b) - x.at(b) * y.at(a);
      bed += z.at(a);
    }
    g += 0.5 * std::abs(twice_area) * bed / static_cast<double>(cell.size());
  }
  return g;
}

// The same at the start of the run of rectangle `r`.
inline double vertex_ground_at_start(const exact::Rectangle& r) {
  const exact::Grid g = exact::grid(r);
  std::vector<double> z(g.x.size());
  for (std::size_t v = 0; v < z.size(); ++v) z[v] = r.bed(g.x[v], g.y[v]);
  return vertex_ground(g.x, g.y, z);
}

// The cells' ground at the start of the run of rectangle `r` [m3]: the solver's cells (and
// vertex numbers) on the rectangle's vertices, each cell's bed found at its centre.
inline double mesh_ground_at_start(const exact::Rectangle& r) {
  const exact::Grid g = exact::grid(r);
  std::vector<double> z(g.x.size());
  for (std::size_t v = 0; v < z.size(); ++v) z[v] = r.bed(g.x[v], g.y[v]);
  std::vector<double> x = g.x, y = g.y;
  sol::MeshView start = sol::mesh_view();
  start.X = sol::OneBased<double>(std::span<double>(x));
  start.Y = sol::OneBased<double>(std::span<double>(y));
  start.ELEV = sol::OneBased<double>(std::span<double>(z));
  double ground = 0.0;
  for (int c = 1; c <= start.NCELL; ++c) {
    const sol::CellCentroid k = sol::cell_centroid(start, c);
    ground += std::abs(k.area) * sol::inter_poly(k.x, k.y, start.X, start.Y, start.ELEV, start.cell_vertices(c), c);
  }
  return ground;
}

}  // namespace e2etest
