// The bucket index of the cells. findel accepts a point in a triangle when none of its area
// coordinates is below -1e-10, in a quadrilateral when none of its edge tests (the doubled
// area of point and edge over the cell's area) is below -1e-6: so each edge's line moved out
// by 1e-10 |2A| / L (triangle) or 1e-6 |A| / L (quadrilateral), L the edge's length, bounds
// what it accepts. The acceptance box of a cell is the box of the corners of that moved
// polygon (the crossings of the moved lines that satisfy all of them), grown by the rounding
// of the triangle test, whose third coordinate is formed from products of the coordinates
// themselves (about 16 eps M^2 / L, M the largest coordinate), and by 1e-9 of the cell's size.
#include "solver/habitat/cell_index.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "solver/mesh/mesh_operation.hpp"

namespace sol {

namespace {

struct Box {
  double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
  void grow(double d) {
    xmin -= d;
    xmax += d;
    ymin -= d;
    ymax += d;
  }
  void take(double x, double y) {
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  }
};

Box acceptance_box(const MeshView& m, int c) {
  const std::span<const int> v = m.cell_vertices(c);
  const int n = static_cast<int>(v.size());
  Box box{m.X(v[0]), m.X(v[0]), m.Y(v[0]), m.Y(v[0])};
  double far = 0.0;  // largest coordinate
  for (const int iv : v) {
    box.take(m.X(iv), m.Y(iv));
    far = std::max({far, std::abs(m.X(iv)), std::abs(m.Y(iv))});
  }
  const double size = std::max(box.xmax - box.xmin, box.ymax - box.ymin);
  // findel stops at a cell of another vertex count, and accepts nothing in a cell of no area:
  // either is found where its corners lie
  if (n != 3 && n != 4) {
    box.grow(size);
    return box;
  }
  std::array<double, 4> x{}, y{};
  for (int k = 0; k < n; ++k) {
    x[static_cast<std::size_t>(k)] = m.X(v[static_cast<std::size_t>(k)]);
    y[static_cast<std::size_t>(k)] = m.Y(v[static_cast<std::size_t>(k)]);
  }
  // the area the test divides by: twice the area of a triangle, the area of a quadrilateral
  double area = 0.0;
  if (n == 3) {
    area = (x[0] - x[2]) * (y[1] - y[2]) - (x[1] - x[2]) * (y[0] - y[2]);
  } else {
    for (int k = 0; k < 4; ++k) area += 0.5 * (x[k] * y[(k + 1) % 4] - x[(k + 1) % 4] * y[k]);
  }
  const double margin = n == 3 ? 1e-10 : std::max(habitat_findel_tol, 1e-6);
  std::array<double, 4> nx{}, ny{}, offset{};  // inward unit normal, moved line: n . p >= offset
  double shortest = std::numeric_limits<double>::infinity();
  const double side = area > 0.0 ? 1.0 : -1.0;
  for (int k = 0; k < n; ++k) {
    const int l = (k + 1) % n;
    const double dx = x[l] - x[k], dy = y[l] - y[k], length = std::hypot(dx, dy);
    shortest = std::min(shortest, length);
    if (!(length > 0.0)) break;
    nx[k] = -side * dy / length;
    ny[k] = side * dx / length;
    offset[k] = nx[k] * x[k] + ny[k] * y[k] - margin * std::abs(area) / length;
  }
  const double rounding = 16.0 * std::numeric_limits<double>::epsilon() * far * (far / shortest + 1.0);
  if (!(std::abs(area) > 0.0) || !(shortest > 0.0) || !std::isfinite(rounding)) {
    box.grow(size);
    return box;
  }
  const double slack = 1e-9 * size;
  for (int k = 0; k < n; ++k)
    for (int l = k + 1; l < n; ++l) {
      const double det = nx[k] * ny[l] - ny[k] * nx[l];
      if (std::abs(det) < 1e-14) continue;
      const double px = (offset[k] * ny[l] - offset[l] * ny[k]) / det;
      const double py = (nx[k] * offset[l] - nx[l] * offset[k]) / det;
      bool inside = true;
      for (int j = 0; j < n && inside; ++j) inside = nx[j] * px + ny[j] * py >= offset[j] - slack;
      if (inside) box.take(px, py);
    }
  box.grow(rounding + slack);
  return box;
}

// The bucket of coordinate t along an axis of `count` buckets from `low`, clamped to the grid.
int bucket_of(double t, double low, double size, int count) {
  const double b = (t - low) / size;
  if (!(b > 0.0)) return 0;
  return b < count - 1 ? static_cast<int>(b) : count - 1;
}

}  // namespace

CellIndex build_cell_index(const MeshView& m) {
  CellIndex index;
  const int ncell = m.NCELL;
  if (ncell < 1) return index;
  std::vector<Box> boxes(static_cast<std::size_t>(ncell));
  Box all = acceptance_box(m, 1);
  for (int c = 1; c <= ncell; ++c) {
    const Box b = acceptance_box(m, c);
    boxes[static_cast<std::size_t>(c - 1)] = b;
    all.take(b.xmin, b.ymin);
    all.take(b.xmax, b.ymax);
  }
  index.xmin = all.xmin;
  index.xmax = all.xmax;
  index.ymin = all.ymin;
  index.ymax = all.ymax;
  const double width = all.xmax - all.xmin, height = all.ymax - all.ymin;
  double size = std::sqrt(width * height / ncell);
  if (!(size > 0.0)) size = std::max(width, height) > 0.0 ? std::max(width, height) / ncell : 1.0;
  index.size = size;
  // about one bucket per cell; a thin extent keeps its buckets within a few per cell
  const double limit = 4.0 * ncell + 1.0;
  index.nx = static_cast<int>(std::clamp(std::ceil(width / size), 1.0, limit));
  index.ny = static_cast<int>(std::clamp(std::ceil(height / size), 1.0, limit));
  const std::size_t buckets = static_cast<std::size_t>(index.nx) * static_cast<std::size_t>(index.ny);

  index.start.assign(buckets + 1, 0);
  const auto each_bucket = [&](const Box& b, auto&& visit) {
    const int i0 = bucket_of(b.xmin, index.xmin, size, index.nx), i1 = bucket_of(b.xmax, index.xmin, size, index.nx);
    const int j0 = bucket_of(b.ymin, index.ymin, size, index.ny), j1 = bucket_of(b.ymax, index.ymin, size, index.ny);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i)
        visit(static_cast<std::size_t>(j) * static_cast<std::size_t>(index.nx) + static_cast<std::size_t>(i));
  };
  for (const Box& b : boxes) each_bucket(b, [&](std::size_t k) { ++index.start[k + 1]; });
  for (std::size_t k = 0; k < buckets; ++k) index.start[k + 1] += index.start[k];
  index.cells.resize(static_cast<std::size_t>(index.start[buckets]));
  std::vector<int> next(index.start.begin(), index.start.end() - 1);
  for (int c = 1; c <= ncell; ++c)
    each_bucket(boxes[static_cast<std::size_t>(c - 1)],
                [&](std::size_t k) { index.cells[static_cast<std::size_t>(next[k]++)] = c; });
  return index;
}

int find_cell(const CellIndex& index, const MeshView& m, double x, double y) {
  if (!(x >= index.xmin && x <= index.xmax && y >= index.ymin && y <= index.ymax)) return 0;
  const int i = bucket_of(x, index.xmin, index.size, index.nx), j = bucket_of(y, index.ymin, index.size, index.ny);
  const std::size_t b = static_cast<std::size_t>(j) * static_cast<std::size_t>(index.nx) + static_cast<std::size_t>(i);
  for (int k = index.start[b]; k < index.start[b + 1]; ++k) {
    const int c = index.cells[static_cast<std::size_t>(k)];
    if (findel(c, x, y, m, habitat_findel_tol) == 1) return c;
  }
  return 0;
}

int find_cell_by_scan(const MeshView& m, double x, double y) {
  for (int c = 1; c <= m.NCELL; ++c)
    if (findel(c, x, y, m, habitat_findel_tol) == 1) return c;
  return 0;
}

}  // namespace sol
