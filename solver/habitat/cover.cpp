// The cover step of the rearing habitat.
// Screen: " ==> Start reading vegetation cover shapefile for distance_to_cover", the shapefile's
// counts, " ==> Start performing clipping of cover polygons with wetted 2D cells" and the counts
// after it (A,2I10), the mapping line with a progress line every 10000 cells (A,I8,A,I8), and
// " ==> Final Distance_to_Cover Computation", each after a blank line.
// habitat_WetCover.dat: its header, then per wet point (2X,I12,1P,2E18.8) its number and x, y
// [mesh units]. A point's number is its rank among the wet points of its ring plus the points
// of the polygons before it, closing points included: the numbers start again with every
// ring and pass over one after a ring whose first point is wet.
// habitat_VegCover.2DM: "MESH2D", "MESHNAME "vegetation cover"", "NUM_MATERIALS_PER_ELEM 1";
// per cell (A3,6I10) "E4Q", the cell, its four vertices and its cover, or (A3,5I10) "E3T" and
// three vertices; per vertex (A2,I7,3E18.9) "ND", the vertex, X, Y, ELEV [mesh units].
#include "solver/habitat/cover.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/input/habitat_input.hpp"
#include "solver/mesh/mesh_operation.hpp"

namespace sol {

namespace {

constexpr int grid_side = 100;       // buckets along each side of both grids
constexpr double box_margin = 0.001;  // widening of a grid's box on each side
constexpr int lines_per_write = 4096;
constexpr double infinity = std::numeric_limits<double>::infinity();

// The bucket, 0 .. grid_side - 1, of coordinate v along an axis of buckets d wide from low, a
// coordinate beyond either end (or rounded there) taken into the first or the last bucket.
int bucket_near(double v, double low, double d) {
  const double t = (v - low) / d;
  if (!(t > 0.0)) return 0;
  return t < grid_side - 1 ? static_cast<int>(t) : grid_side - 1;
}

// Lists of items per bucket of a grid_side x grid_side grid, bucket i + grid_side j, sized by
// a counting pass: add() every item's buckets once to count them, then once more to fill.
template <class Item>
struct BucketLists {
  std::vector<int> start = std::vector<int>(grid_side * grid_side + 1, 0);
  std::vector<Item> items;
  std::vector<int> next;
  bool filling = false;
  void add(int bucket, const Item& item) {
    if (filling)
      items[static_cast<std::size_t>(next[static_cast<std::size_t>(bucket)]++)] = item;
    else
      ++start[static_cast<std::size_t>(bucket) + 1];
  }
  // Between the two passes.
  void counted() {
    for (std::size_t b = 0; b + 1 < start.size(); ++b) start[b + 1] += start[b];
    items.resize(static_cast<std::size_t>(start.back()));
    next.assign(start.begin(), start.end() - 1);
    filling = true;
  }
  bool empty(int b) const {
    return start[static_cast<std::size_t>(b)] == start[static_cast<std::size_t>(b) + 1];
  }
  std::span<const Item> bucket(int b) const {
    const std::size_t from = static_cast<std::size_t>(start[static_cast<std::size_t>(b)]);
    const std::size_t to = static_cast<std::size_t>(start[static_cast<std::size_t>(b) + 1]);
    return {items.data() + from, to - from};
  }
};

// The rings of polygon g that hold points: first and last point (1-based) of each.
std::vector<std::pair<int, int>> polygon_rings(const ShpPolygon& g) {
  std::vector<std::pair<int, int>> rings;
  for (int k = 1; k <= g.num_parts; ++k) {
    const int s = g.part[static_cast<std::size_t>(k - 1)];
    const int e = k < g.num_parts ? g.part[static_cast<std::size_t>(k)] - 1 : g.num_points;
    if (s >= 1 && s <= e && e <= g.num_points) rings.emplace_back(s, e);
  }
  return rings;
}

// The mesh grid of the cover points: a 100 x 100 grid over the box of the vertices, widened
// by box_margin [m]; every cell listed, in ascending order, in each bucket its box reaches,
// so that a point inside a cell much larger than a bucket is found there too.
struct MeshGrid {
  double xmin = 1e20, xmax = -1e20, ymin = 1e20, ymax = -1e20, dx = 0.0, dy = 0.0;
  BucketLists<int> cells;
};

MeshGrid mesh_grid(const MeshView& m) {
  MeshGrid g;
  for (int iv = 1; iv <= m.NVERT; ++iv) {
    g.xmin = std::min(g.xmin, m.X(iv));
    g.xmax = std::max(g.xmax, m.X(iv));
    g.ymin = std::min(g.ymin, m.Y(iv));
    g.ymax = std::max(g.ymax, m.Y(iv));
  }
  g.xmin -= box_margin;
  g.xmax += box_margin;
  g.ymin -= box_margin;
  g.ymax += box_margin;
  g.dx = (g.xmax - g.xmin) / grid_side;
  g.dy = (g.ymax - g.ymin) / grid_side;
  for (int pass = 0; pass < 2; ++pass) {
    for (int c = 1; c <= m.NCELL; ++c) {
      const std::span<const int> v = m.cell_vertices(c);
      if (v.empty()) continue;
      double x0 = m.X(v[0]), x1 = x0, y0 = m.Y(v[0]), y1 = y0;
      for (const int iv : v) {
        x0 = std::min(x0, m.X(iv));
        x1 = std::max(x1, m.X(iv));
        y0 = std::min(y0, m.Y(iv));
        y1 = std::max(y1, m.Y(iv));
      }
      const int i0 = bucket_near(x0, g.xmin, g.dx), i1 = bucket_near(x1, g.xmin, g.dx);
      const int j0 = bucket_near(y0, g.ymin, g.dy), j1 = bucket_near(y1, g.ymin, g.dy);
      for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) g.cells.add(i + grid_side * j, c);
    }
    if (pass == 0) g.cells.counted();
  }
  return g;
}

// The cover grid of the distances: a 100 x 100 grid over the box of the wet cover points,
// widened by box_margin [mesh units]. A bucket lists the wet points in it and the ring edges
// next to a wet point that cross it; the buckets along the sides of the grid take what lies
// beyond them, out to the extent of all the edges.
struct CoverPoint {
  double x = 0.0, y = 0.0;
};
struct CoverEdge {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};
struct CoverGrid {
  double xmin = 0.0, ymin = 0.0, dx = 0.0, dy = 0.0;
  double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;  // extent of the points and the edges, the grid's box too
  BucketLists<CoverPoint> points;
  BucketLists<CoverEdge> edges;
  // Sides of bucket i along x and j along y.
  double low_x(int i) const { return i == 0 ? x0 : xmin + i * dx; }
  double high_x(int i) const { return i == grid_side - 1 ? x1 : xmin + (i + 1) * dx; }
  double low_y(int j) const { return j == 0 ? y0 : ymin + j * dy; }
  double high_y(int j) const { return j == grid_side - 1 ? y1 : ymin + (j + 1) * dy; }
};

CoverGrid cover_grid(const std::vector<ShpPolygon>& cover, const CoverBox& box) {
  CoverGrid g;
  g.xmin = box.xmin - box_margin;
  g.ymin = box.ymin - box_margin;
  g.dx = (box.xmax + box_margin - g.xmin) / grid_side;
  g.dy = (box.ymax + box_margin - g.ymin) / grid_side;
  g.x0 = g.xmin;
  g.y0 = g.ymin;
  g.x1 = box.xmax + box_margin;
  g.y1 = box.ymax + box_margin;
  const double G = run.GSCALE;
  for (int pass = 0; pass < 2; ++pass) {
    for (const ShpPolygon& p : cover) {
      if (p.num_points == 0) continue;
      const std::vector<std::pair<int, int>> rings = polygon_rings(p);
      const auto x = [&](int k) { return p.x[static_cast<std::size_t>(k - 1)]; };
      const auto y = [&](int k) { return p.y[static_cast<std::size_t>(k - 1)]; };
      const auto add_edge = [&](int from, int to) {
        if (from < 1 || from > p.num_points || to < 1 || to > p.num_points) return;
        const CoverEdge e{x(from), y(from), x(to), y(to)};
        g.x0 = std::min({g.x0, e.x1, e.x2});
        g.x1 = std::max({g.x1, e.x1, e.x2});
        g.y0 = std::min({g.y0, e.y1, e.y2});
        g.y1 = std::max({g.y1, e.y1, e.y2});
        // row by row, the columns that the part of the edge within the row's band crosses
        const double ylow = std::min(e.y1, e.y2), yhigh = std::max(e.y1, e.y2);
        const int j0 = bucket_near(ylow, g.ymin, g.dy), j1 = bucket_near(yhigh, g.ymin, g.dy);
        const auto x_at = [&](double y) { return e.x1 + (y - e.y1) * (e.x2 - e.x1) / (e.y2 - e.y1); };
        for (int j = j0; j <= j1; ++j) {
          double xa = std::min(e.x1, e.x2), xb = std::max(e.x1, e.x2);
          if (j0 < j1) {
            const double ya = j == j0 ? ylow : g.ymin + j * g.dy, yb = j == j1 ? yhigh : g.ymin + (j + 1) * g.dy;
            xa = std::min(x_at(ya), x_at(yb));
            xb = std::max(x_at(ya), x_at(yb));
          }
          const int i0 = bucket_near(xa, g.xmin, g.dx), i1 = bucket_near(xb, g.xmin, g.dx);
          for (int i = i0; i <= i1; ++i) g.edges.add(i + grid_side * j, e);
        }
      };
      for (int k = 1; k <= p.num_points; ++k) {
        if (p.flag_wet[static_cast<std::size_t>(k - 1)] == 0) continue;
        // placed as the wet box was made: from the point in metres
        const int i = bucket_near(x(k) / G * G, g.xmin, g.dx), j = bucket_near(y(k) / G * G, g.ymin, g.dy);
        g.points.add(i + grid_side * j, {x(k), y(k)});
        g.x0 = std::min(g.x0, x(k));
        g.x1 = std::max(g.x1, x(k));
        g.y0 = std::min(g.y0, y(k));
        g.y1 = std::max(g.y1, y(k));
        // the ring edges on either side, across the ring's closing point
        int before = k - 1, after = k + 1;
        for (const auto& [s, e] : rings) {
          if (k == s) before = e - 1;
          if (k == e) after = s + 1;
        }
        add_edge(before, k);
        add_edge(k, after);
      }
    }
    if (pass == 0) {
      g.points.counted();
      g.edges.counted();
    }
  }
  return g;
}

// The distance [mesh units] from (cx, cy) to the nearest wet cover point or ring edge of the
// grid: the buckets are visited in rings around the bucket of the centre (the nearest bucket
// when the centre lies outside the grid), until every bucket left lies farther than the
// nearest found.
double nearest_cover(const CoverGrid& g, double cx, double cy) {
  constexpr int last = grid_side - 1;
  const int ci = bucket_near(cx, g.xmin, g.dx), cj = bucket_near(cy, g.ymin, g.dy);
  // squared distance from the centre to the buckets i0 .. i1 by j0 .. j1
  const auto away = [&](int i0, int i1, int j0, int j1) {
    const double ox = std::max({g.low_x(i0) - cx, 0.0, cx - g.high_x(i1)});
    const double oy = std::max({g.low_y(j0) - cy, 0.0, cy - g.high_y(j1)});
    return ox * ox + oy * oy;
  };
  double best = infinity;
  const auto visit = [&](int i, int j) {
    const int b = i + grid_side * j;
    if (g.points.empty(b) && g.edges.empty(b)) return;
    if (away(i, i, j, j) > best * best) return;
    for (const CoverPoint& p : g.points.bucket(b)) {
      const double d2 = (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy);
      if (d2 < best * best) best = std::sqrt(d2);
    }
    for (const CoverEdge& e : g.edges.bucket(b)) {
      const double d = point_segment_distance(e.x1, e.y1, e.x2, e.y2, cx, cy);
      if (d < no_segment_foot) best = std::min(best, d);
    }
  };
  for (int r = 0;; ++r) {
    if (r > 0) {
      // the buckets not visited: the columns and rows beyond the square of rings 0 .. r - 1
      double beyond = infinity;
      if (ci - r >= 0) beyond = std::min(beyond, away(0, ci - r, 0, last));
      if (ci + r <= last) beyond = std::min(beyond, away(ci + r, last, 0, last));
      if (cj - r >= 0) beyond = std::min(beyond, away(0, last, 0, cj - r));
      if (cj + r <= last) beyond = std::min(beyond, away(0, last, cj + r, last));
      if (beyond == infinity || beyond > best * best) return best;
    }
    const int i0 = std::max(ci - r, 0), i1 = std::min(ci + r, last);
    for (const int j : {cj - r, cj + r}) {
      if (j >= 0 && j <= last)
        for (int i = i0; i <= i1; ++i) visit(i, j);
      if (r == 0) break;
    }
    const int j0 = std::max(cj - r + 1, 0), j1 = std::min(cj + r - 1, last);
    for (const int i : {ci - r, ci + r}) {
      if (r == 0) break;
      if (i >= 0 && i <= last)
        for (int j = j0; j <= j1; ++j) visit(i, j);
    }
  }
}

// Whole text of an integer field, blanks around it allowed.
bool integer_field(std::string_view field, int& value) {
  field = zan::trim(field);
  if (field.empty()) return false;
  if (field.front() == '+') field.remove_prefix(1);
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  return ec == std::errc() && end == field.data() + field.size();
}

// The first word of a line: its card.
std::string_view card(std::string_view line) {
  line = zan::trim(line);
  return line.substr(0, std::min(line.find_first_of(" \t"), line.size()));
}

}  // namespace

double point_segment_distance(double x1, double y1, double x2, double y2, double px, double py) {
  const auto between = [](double v, double a, double b) { return std::min(a, b) <= v && v <= std::max(a, b); };
  if (std::abs(x2 - x1) > 1e-6) {
    const double L = (y2 - y1) / (x2 - x1), M = 1.0 / (L * L + 1.0), N = y1 - x1 * L;
    const double xf = ((py - N) * L + px) * M, yf = ((py * L + px) * L + N) * M;
    if (between(xf, x1, x2) && between(yf, y1, y2)) return std::abs(py - L * px - N) * std::sqrt(M);
    return no_segment_foot;
  }
  if (between(py, y1, y2)) return std::abs(px - 0.5 * (x1 + x2));
  return no_segment_foot;
}

void clip_cover_polygons(const HabitatArrays& a, double wet_depth) {
  zan::say("");
  zan::say(" ==> Start performing clipping of cover polygons with wetted 2D cells");
  const MeshView m = habitat_mesh(a);
  const MeshGrid grid = mesh_grid(m);
  const double G = run.GSCALE;

  constexpr const char* name = "habitat_WetCover.dat";
  const int unit = unit_habitat_file;
  if (!zan::unit_open(unit, name, zan::FileStatus::unknown))
    error_stop("ERROR in opening habitat_WetCover.dat from habitat_module", 1);
  zan::unit_write(unit, "  ID_Wet_Polygon_Point   X_coordinate(meshunit)   y_coordinate(meshunit)");
  CoverBox& box = habitat.wet_cover;
  box = CoverBox{};
  int total = 0;  // O: the points of the polygons before
  for (int i = 1; i <= static_cast<int>(habitat.cover.size()); ++i) {
    ShpPolygon& g = habitat.cover[static_cast<std::size_t>(i - 1)];
    std::fill(g.flag_wet.begin(), g.flag_wet.end(), 0);
    int kept = 0;  // U
    for (const auto& [s, e] : polygon_rings(g)) {
      int wet = 0;  // c
      for (int p = s; p < e; ++p) {
        const double px = g.x[static_cast<std::size_t>(p - 1)] / G, py = g.y[static_cast<std::size_t>(p - 1)] / G;
        if (px <= grid.xmin || px >= grid.xmax || py <= grid.ymin || py > grid.ymax) continue;
        // a point on the top of the box lies in the top row
        const int col = bucket_near(px, grid.xmin, grid.dx), row = bucket_near(py, grid.ymin, grid.dy);
        int cell = 0;
        for (const int c : grid.cells.bucket(col + grid_side * row))
          if (findel(c, px, py, m, habitat_findel_tol) == 1) {
            cell = c;
            break;
          }
        if (cell == 0 || a.cell_type(cell) <= 0 || !(a.WD(cell) > wet_depth)) continue;
        g.flag_wet[static_cast<std::size_t>(p - 1)] = 1;
        ++wet;
        const double x = px * G, y = py * G;
        box.xmin = std::min(box.xmin, x);
        box.xmax = std::max(box.xmax, x);
        box.ymin = std::min(box.ymin, y);
        box.ymax = std::max(box.ymax, y);
        zan::unit_write(unit, zan::ffmt("(2X,I12,1P,2E18.8)", wet + total, x, y));
      }
      const int first_wet = g.flag_wet[static_cast<std::size_t>(s - 1)];
      g.flag_wet[static_cast<std::size_t>(e - 1)] = first_wet;
      if (wet > 0 && first_wet == 1) ++wet;  // the closing point
      kept += wet;
    }
    if (kept == 0) g.num_points = 0;  // dropped: every later search passes it over
    total += kept;
  }
  zan::unit_close(unit);
  zan::say(zan::ffmt("(A,2I10)",
                     "     Total number of Polygons and Points after clipping of cover polygons using 2D wetted mesh "
                     "cells: ",
                     static_cast<int>(habitat.cover.size()), total));
}

void map_cover(const HabitatArrays& a, std::span<int> ID_CELL) {
  zan::say("");
  zan::say(
      " ==> Start mapping vegetation cover onto 2D mesh cells (This may take a long time with large number of cover "
      "polygons)");
  const double G = run.GSCALE;
  for (int j = 1; j <= a.NCELL; ++j) {
    if (j % 10000 == 0)
      zan::say(zan::ffmt("(A,I8,A,I8)", "     Processing mesh cell ID = ", j, " out of total cells of ", a.NCELL));
    ID_CELL[static_cast<std::size_t>(j - 1)] = find_polygon(a.CELL_X(j) * G, a.CELL_Y(j) * G, habitat.cover) >= 1 ? 1 : 0;
  }
}

void write_cover_map(const HabitatArrays& a, std::span<const int> ID_CELL) {
  const int unit = unit_habitat_file;
  if (!zan::unit_open(unit, "habitat_VegCover.2DM", zan::FileStatus::unknown))
    error_stop("ERROR in opening habitat_VegCover.2DM file from habitat_module", 1);
  zan::unit_write(unit, "MESH2D\nMESHNAME \"vegetation cover\"\nNUM_MATERIALS_PER_ELEM 1");
  std::string block;
  for (int j = 1; j <= a.NCELL; ++j) {
    const int first = a.LCLVT1(j) + 1, count = a.LCLVT1(j + 1) - a.LCLVT1(j);
    if (count != 3 && count != 4) {
      zan::unit_close(unit, true);  // no half map for a later run to read
      plain_stop("ERROR lclvt arrays from habitat_module distance_to_cover_2d");
    }
    if (!block.empty()) block += '\n';
    block += count == 4 ? "E4Q" : "E3T";
    zan::put_I(block, j, 10);
    for (int s = first; s < first + count; ++s) zan::put_I(block, a.LCLVT2(s), 10);
    zan::put_I(block, ID_CELL[static_cast<std::size_t>(j - 1)], 10);
    if (j % lines_per_write == 0) {
      zan::unit_write(unit, block);
      block.clear();
    }
  }
  const double G = run.GSCALE;
  for (int iv = 1; iv <= a.NVERT; ++iv) {
    if (!block.empty()) block += '\n';
    block += "ND";
    zan::put_I(block, iv, 7);
    for (const double v : {a.X(iv) * G, a.Y(iv) * G, a.ELEV(iv) * G}) zan::put_E(block, v, 18, 9);
    if (iv % lines_per_write == 0) {
      zan::unit_write(unit, block);
      block.clear();
    }
  }
  if (!block.empty()) zan::unit_write(unit, block);
  zan::unit_close(unit);
}

void read_cover_map(const HabitatArrays& a, const std::string& name, std::span<int> ID_CELL) {
  const int unit = unit_habitat_file;
  if (!zan::unit_open(unit, name, zan::FileStatus::old))
    error_stop("ERROR in opening habitat_VegCover.2DM file from habitat_module: the cover 2DM file " + name, 3);
  const std::string file = " of the cover 2DM file " + name;
  std::string line;
  int at = 0;  // lines read
  const auto next_line = [&](int cell) {
    if (!zan::unit_read_line(unit, line)) {
      zan::unit_close(unit);
      error_stop("ERROR: the cover 2DM file " + name + " ends at line " + std::to_string(at) +
                     ", before the element line of cell " + std::to_string(cell) + "; habitat_module",
                 at);
    }
    ++at;
  };
  for (int k = 0; k < 3; ++k) next_line(1);
  for (int j = 1; j <= a.NCELL; ++j) {
    next_line(j);
    const int count = a.LCLVT1(j + 1) - a.LCLVT1(j);
    if (count != 3 && count != 4) {
      zan::unit_close(unit);
      plain_stop("ERROR CELL SHAPE is not TRI or QUAD from habitat_module distance_to_cover_2d");
    }
    // (A3,6I10) or (A3,5I10): the card of the cell's shape, the element, its vertices and its
    // material; a line of the other shape would hand a vertex over as the material
    const std::string shape = count == 4 ? "E4Q" : "E3T";
    const auto refuse = [&] {
      zan::unit_close(unit);
      error_stop("ERROR: line " + std::to_string(at) + file + " is no element line of cell " + std::to_string(j) +
                     " in the layout of habitat_VegCover.2DM (" + shape + " and integers of 10 columns); habitat_module",
                 at);
    };
    if (!line.starts_with(shape)) refuse();
    const int fields = count + 2;
    int value = 0;
    for (int k = 0; k < fields; ++k) {
      const std::size_t from = 3 + 10 * static_cast<std::size_t>(k);
      const std::string_view field = from < line.size() ? std::string_view(line).substr(from, 10) : std::string_view();
      if (!integer_field(field, value)) refuse();
    }
    ID_CELL[static_cast<std::size_t>(j - 1)] = value;
  }
  // the rest of the file: no further cells, and the vertices of the mesh when it lists nodes
  int nodes = 0;
  while (zan::unit_read_line(unit, line)) {
    ++at;
    if (card(line) == "E3T" || card(line) == "E4Q") {
      zan::unit_close(unit);
      error_stop("ERROR: line " + std::to_string(at) + file + " is an element beyond the " +
                     std::to_string(a.NCELL) + " cells of the mesh; habitat_module",
                 at);
    }
    if (card(line) == "ND") ++nodes;
  }
  zan::unit_close(unit);
  if (nodes > 0 && nodes != a.NVERT)
    error_stop("ERROR: the cover 2DM file " + name + " lists " + std::to_string(nodes) + " nodes, the mesh has " +
                   std::to_string(a.NVERT) + " vertices; habitat_module",
               nodes);
}

void final_distance_to_cover(const HabitatArrays& a, std::span<const int> ID_CELL, std::span<double> D_to_Cover,
                             double wet_depth) {
  zan::say("");
  zan::say(" ==> Final Distance_to_Cover Computation");
  const double G = run.GSCALE;
  const bool none = habitat.wet_cover.empty();
  CoverGrid grid;
  if (!none) grid = cover_grid(habitat.cover, habitat.wet_cover);
  for (int k = 1; k <= a.NCELL; ++k) {
    double& d = D_to_Cover[static_cast<std::size_t>(k - 1)];
    if (a.cell_type(k) <= 0 || a.WD(k) < wet_depth)
      d = -999.0 / G;
    else if (ID_CELL[static_cast<std::size_t>(k - 1)] >= 1)
      d = 0.0;
    else if (none)
      d = -499.0 / G;
    else
      d = nearest_cover(grid, a.CELL_X(k) * G, a.CELL_Y(k) * G) / G;
  }
}

void distance_to_cover_2d(std::span<double> D_to_Cover, const HabitatArrays& a, double wet_depth) {
  const HabitatInput& h = habitat_input;
  zan::say("");
  zan::say(" ==> Start reading vegetation cover shapefile for distance_to_cover");
  ShapefileStream shp;
  read_shapefile(h.cover_shapefile, shp);
  read_shapefile_polygonz(shp, habitat.cover);
  clip_cover_polygons(a, wet_depth);
  std::vector<int> ID_CELL;
  try {
    ID_CELL.assign(static_cast<std::size_t>(a.NCELL), 0);
  } catch (const std::bad_alloc&) {
    error_stop("ERROR allocating ID_CELL array in habitat_module", 1);
  }
  if (h.cover_2dm.starts_with("NO_USE")) {
    map_cover(a, ID_CELL);
    write_cover_map(a, ID_CELL);
  } else {
    read_cover_map(a, h.cover_2dm, ID_CELL);
  }
  final_distance_to_cover(a, ID_CELL, D_to_Cover, wet_depth);
}

}  // namespace sol
