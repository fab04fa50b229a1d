// grid and sms_to_plot3d: a 2DM mesh of quadrilaterals, its cells grouped into blocks by
// material id, turned into structured blocks and written as a PLOT3D file (plot3d.hpp).
//
// Within a block the corner cells (cells where two block-boundary sides meet) fix the
// numbering: the start corner is the corner cell with the largest angle about the block's
// area-weighted centre, the end corner the one with the smallest (angles -90 to 270
// degrees, the earlier cell winning a tie). I runs from the start corner towards the end
// corner, J along the other side that leaves the start corner; point (1, 1) is the outer
// corner of the start cell. A block of one row of cells has two corner cells, a single cell
// one. Every cell (i, j) found is checked to have the points (i, j), (i+1, j), (i+1, j+1),
// (i, j+1) as its corners in its own counter-clockwise order, so that no block of another
// shape is written.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fatal.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/plot3d.hpp"

namespace pre {

namespace {

constexpr int sides = 4;

std::string num(long long v) { return zan::fmt_I(v, 0); }

// The quadrilateral mesh and what the search keeps of it.
struct Quads {
  int ncell = 0;
  const std::vector<int>& corners;  // corner k (1..4) of cell c at 4(c-1)+k
  const std::vector<int>& block;    // block of each cell
  std::vector<int> nei;             // neighbour across side k (0..3) of cell c at 4(c-1)+k, 0 none
  std::vector<double> xc, yc, area;  // centre and area of each cell
  std::vector<char> used;            // the cell has its place in a block

  // Corner k (0..3, counted round the cell) of cell c.
  int corner(int c, int k) const { return corners[static_cast<std::size_t>(4 * (c - 1) + 1 + (k % sides))]; }
  int neighbour(int c, int k) const { return nei[static_cast<std::size_t>(4 * (c - 1) + k)]; }
  // Side k of cell c lies on the boundary of block b: no cell or a cell of another block across it.
  bool boundary_side(int c, int k, int b) const {
    const int n = neighbour(c, k);
    return n == 0 || block[static_cast<std::size_t>(n)] != b;
  }
  int boundary_sides(int c, int b) const {
    int count = 0;
    for (int k = 0; k < sides; ++k) count += boundary_side(c, k, b);
    return count;
  }
  bool has_vertex(int c, int v) const {
    for (int k = 0; k < sides; ++k)
      if (corner(c, k) == v) return true;
    return false;
  }
};

// Cells across each side. Two cells that share a side run it in opposite directions when
// both are counter-clockwise; the same direction means one of them is clockwise, which
// stops the run. The sides are sorted by their vertex pair, so that each shared side is
// found without scanning all later cells; cell i takes the first later cell (by number and
// side) that runs the side the other way, as a scan of the later cells in order would.
void find_neighbours(Quads& q) {
  struct Side {
    std::uint64_t key;
    int cell, k;
    bool forward;  // runs from the lower vertex number to the higher
  };
  std::vector<Side> all;
  all.reserve(static_cast<std::size_t>(sides) * static_cast<std::size_t>(q.ncell));
  for (int c = 1; c <= q.ncell; ++c)
    for (int k = 0; k < sides; ++k) {
      const int a = q.corner(c, k), b = q.corner(c, k + 1);
      const std::uint64_t lo = static_cast<std::uint32_t>(std::min(a, b)), hi = static_cast<std::uint32_t>(std::max(a, b));
      all.push_back({lo << 32 | hi, c, k, a < b});
    }
  std::sort(all.begin(), all.end(), [](const Side& s, const Side& t) {
    return s.key != t.key ? s.key < t.key : s.cell != t.cell ? s.cell < t.cell : s.k < t.k;
  });
  q.nei.assign(static_cast<std::size_t>(sides) * static_cast<std::size_t>(q.ncell), 0);
  for (std::size_t first = 0; first < all.size();) {
    std::size_t end = first;
    while (end < all.size() && all[end].key == all[first].key) ++end;
    for (std::size_t s = first; s < end; ++s)
      for (std::size_t t = s + 1; t < end; ++t)
        if (all[t].cell != all[s].cell && all[t].forward == all[s].forward) {
          zan::say("ERROR: calculating neiTmpghboring cells in grid");
          fatal_stop("ERROR: vertices are not input in countclockwise direction in cells " + num(all[s].cell) + " " +
                         num(all[t].cell),
                     all[s].cell);
        }
    for (std::size_t s = first; s < end; ++s) {
      int& mine = q.nei[static_cast<std::size_t>(4 * (all[s].cell - 1) + all[s].k)];
      if (mine != 0) continue;
      for (std::size_t t = s + 1; t < end; ++t)
        if (all[t].cell > all[s].cell) {
          mine = all[t].cell;
          q.nei[static_cast<std::size_t>(4 * (all[t].cell - 1) + all[t].k)] = all[s].cell;
          break;
        }
    }
    first = end;
  }
}

// Centre (mean of the corners) and area (four triangles about the centre) of every cell.
void cell_geometry(Quads& q, const std::vector<double>& X, const std::vector<double>& Y) {
  q.xc.assign(static_cast<std::size_t>(q.ncell) + 1, 0.0);
  q.yc = q.xc;
  q.area = q.xc;
  for (int c = 1; c <= q.ncell; ++c) {
    double x = 0.0, y = 0.0;
    for (int k = 0; k < sides; ++k) {
      x += X[static_cast<std::size_t>(q.corner(c, k))];
      y += Y[static_cast<std::size_t>(q.corner(c, k))];
    }
    x /= sides;
    y /= sides;
    double a = 0.0;
    for (int k = 0; k < sides; ++k) {
      const double xp = X[static_cast<std::size_t>(q.corner(c, k))], yp = Y[static_cast<std::size_t>(q.corner(c, k))];
      const double xq = X[static_cast<std::size_t>(q.corner(c, k + 1))], yq = Y[static_cast<std::size_t>(q.corner(c, k + 1))];
      a += 0.5 * std::abs((yp - yq) * x + (xq - xp) * y + xp * yq - yp * xq);
    }
    q.xc[static_cast<std::size_t>(c)] = x;
    q.yc[static_cast<std::size_t>(c)] = y;
    q.area[static_cast<std::size_t>(c)] = a;
  }
}

struct Corner {
  int cell = 0;
  double angle = 0.0;
};

// The block's corner cells are neither 1, 2 nor 4 (the count is the code).
[[noreturn]] void too_few_corners(int b, int count) {
  fatal_stop("Error in grid: too few conners in block " + num(b), count);
}

// A block of 400 or more cells along I or J (the code is the points it would need).
[[noreturn]] void table_too_small(int needed) {
  fatal_stop("ERROR 3 in gridStructure: please increase the size of ln to " + num(needed), needed);
}

[[noreturn]] void not_a_patch(int b, const std::string& what) {
  fatal_stop("Stopped in grid: the cells of block " + num(b) + " do not form one structured patch (" + what + ")", b);
}

// The corner cells of block b with their angles about the block's centre.
std::vector<Corner> corner_cells(const Quads& q, const std::vector<int>& cells, int b) {
  std::vector<Corner> corners;
  double sa = 0.0, sx = 0.0, sy = 0.0;
  for (const int c : cells) {
    int meeting = 0;
    for (int k = 0; k < sides; ++k) meeting += q.boundary_side(c, k, b) && q.boundary_side(c, (k + 1) % sides, b);
    if (meeting >= 1) {
      if (corners.size() == 4) fatal_stop("Error in grid: too many conners in block " + num(b), 5);
      corners.push_back({c, 0.0});
    }
    const double a = q.area[static_cast<std::size_t>(c)];
    sa += a;
    sx += a * q.xc[static_cast<std::size_t>(c)];
    sy += a * q.yc[static_cast<std::size_t>(c)];
  }
  if (corners.size() != 1 && corners.size() != 2 && corners.size() != 4)
    too_few_corners(b, static_cast<int>(corners.size()));
  const double xb = sx / sa, yb = sy / sa;
  for (Corner& k : corners) {
    const double dx = q.xc[static_cast<std::size_t>(k.cell)] - xb, dy = q.yc[static_cast<std::size_t>(k.cell)] - yb;
    const double d = (dx < 0.0 ? -1.0 : 1.0) * std::max(std::abs(dx), 1e-10);
    k.angle = std::atan(dy / d) * 180.0 / std::numbers::pi + (d < 0.0 ? 180.0 : 0.0);
  }
  return corners;
}

// The first neighbour, in side order, of cell c that belongs to block b and has no place
// yet; 0 when there is none.
int next_cell(const Quads& q, int c, int b) {
  for (int k = 0; k < sides; ++k) {
    const int n = q.neighbour(c, k);
    if (n != 0 && q.block[static_cast<std::size_t>(n)] == b && !q.used[static_cast<std::size_t>(n)]) return n;
  }
  return 0;
}

// Cells of block b at (i, j), i = 1..imax, j = 1..jmax.
struct BlockCells {
  int imax = 0, jmax = 0;
  std::vector<int> cell;
  int& at(int i, int j) { return cell[static_cast<std::size_t>((j - 1) * imax + i - 1)]; }
  void size(int ni, int nj) {
    imax = ni;
    jmax = nj;
    cell.assign(static_cast<std::size_t>(ni) * static_cast<std::size_t>(nj), 0);
  }
};

// The cells of block b in their places.
BlockCells place_cells(Quads& q, const std::vector<int>& cells, int b) {
  const std::vector<Corner> corners = corner_cells(q, cells, b);
  Corner start = corners[0], end = corners[0];
  for (const Corner& k : corners) {
    if (k.angle > start.angle) start = k;
    if (k.angle < end.angle) end = k;
  }
  const int ncpb = static_cast<int>(cells.size());
  BlockCells bc;
  q.used[static_cast<std::size_t>(start.cell)] = 1;
  if (corners.size() == 1) {
    if (ncpb != 1) too_few_corners(b, 1);
    bc.size(1, 1);
    bc.at(1, 1) = start.cell;
    return bc;
  }
  if (corners.size() == 2) {  // a single row of cells
    if (ncpb >= max_block_points) table_too_small(ncpb + 1);
    bc.size(ncpb, 1);
    bc.at(1, 1) = start.cell;
    for (int i = 2; i <= ncpb; ++i) {
      const int n = next_cell(q, bc.at(i - 1, 1), b);
      if (n == 0) not_a_patch(b, "its row breaks off after cell " + num(bc.at(i - 1, 1)));
      bc.at(i, 1) = n;
      q.used[static_cast<std::size_t>(n)] = 1;
    }
    return bc;
  }

  // four corner cells: the first line of cells along one side, from the start corner
  std::vector<int> line = {start.cell};
  for (int current = start.cell;;) {
    int found = 0;
    bool corner = false;
    for (int k = 0; k < sides && found == 0; ++k) {
      const int n = q.neighbour(current, k);
      if (n == 0 || q.block[static_cast<std::size_t>(n)] != b || q.used[static_cast<std::size_t>(n)]) continue;
      const int edge = q.boundary_sides(n, b);
      if (edge == 1 || edge == 2) {
        found = n;
        corner = edge == 2;
      }
    }
    if (found == 0) break;
    if (static_cast<int>(line.size()) + 1 >= max_block_points) table_too_small(static_cast<int>(line.size()) + 2);
    line.push_back(found);
    q.used[static_cast<std::size_t>(found)] = 1;
    if (corner) break;
    current = found;
  }
  const int L = static_cast<int>(line.size());
  if (ncpb % L != 0)
    throw zan::Stop(zan::Stop::plain, "error1 in grid: calculating structure block in block " + zan::fmt_I(b, 3) +
                                          "\nnoCell=" + zan::fmt_I(ncpb, 3) + "   iblock=" + zan::fmt_I(b, 5) +
                                          "\njj=" + zan::fmt_I(L, 3));
  const bool along_i = line.back() == end.cell;
  const int across = ncpb / L;
  if (std::max(L, across) >= max_block_points) table_too_small(std::max(L, across) + 1);
  if (along_i) {
    bc.size(L, across);
    for (int i = 1; i <= L; ++i) bc.at(i, 1) = line[static_cast<std::size_t>(i - 1)];
    for (int j = 1; j < bc.jmax; ++j)
      for (int i = 1; i <= bc.imax; ++i) {
        const int n = next_cell(q, bc.at(i, j), b);
        if (n == 0) not_a_patch(b, "no cell follows cell " + num(bc.at(i, j)));
        bc.at(i, j + 1) = n;
        q.used[static_cast<std::size_t>(n)] = 1;
      }
  } else {
    bc.size(across, L);
    for (int j = 1; j <= L; ++j) bc.at(1, j) = line[static_cast<std::size_t>(j - 1)];
    for (int i = 1; i < bc.imax; ++i)
      for (int j = 1; j <= bc.jmax; ++j) {
        const int n = next_cell(q, bc.at(i, j), b);
        if (n == 0) not_a_patch(b, "no cell follows cell " + num(bc.at(i, j)));
        bc.at(i + 1, j) = n;
        q.used[static_cast<std::size_t>(n)] = 1;
      }
  }
  return bc;
}

// The mesh vertex at every point (i, j) of the block, i = 1..imax+1, j = 1..jmax+1.
struct BlockPoints {
  int ni = 0;
  std::vector<int> vertex;
  int& at(int i, int j) { return vertex[static_cast<std::size_t>((j - 1) * ni + i - 1)]; }
};

BlockPoints place_points(const Quads& q, BlockCells& bc, int b, std::vector<int>& assigned) {
  BlockPoints p;
  p.ni = bc.imax + 1;
  p.vertex.assign(static_cast<std::size_t>(bc.imax + 1) * static_cast<std::size_t>(bc.jmax + 1), 0);
  // a vertex is assigned in this block when it holds the block's number
  const auto is_assigned = [&](int v) { return assigned[static_cast<std::size_t>(v)] == b; };
  const auto set = [&](int i, int j, int v) {
    if (v == 0) not_a_patch(b, "no corner found for point " + num(i) + " " + num(j));
    p.at(i, j) = v;
    assigned[static_cast<std::size_t>(v)] = b;
  };
  // the first corner of cell c that passes `take`, 0 when none does
  const auto first_corner = [&](int c, auto take) {
    for (int k = 0; k < sides; ++k)
      if (take(k)) return q.corner(c, k);
    return 0;
  };
  if (bc.imax == 1 && bc.jmax == 1) {
    const int c = bc.at(1, 1);
    set(1, 1, q.corner(c, 0));
    set(2, 1, q.corner(c, 1));
    set(2, 2, q.corner(c, 2));
    set(1, 2, q.corner(c, 3));
  } else if (bc.jmax == 1) {
    const int c1 = bc.at(1, 1), c2 = bc.at(2, 1);
    set(1, 1, first_corner(c1, [&](int k) { return q.has_vertex(c2, q.corner(c1, k + 1)) && q.has_vertex(c2, q.corner(c1, k + 2)); }));
    for (int i = 1; i <= bc.imax; ++i) {
      const int c = bc.at(i, 1);
      const int k = [&] {
        for (int m = 0; m < sides; ++m)
          if (is_assigned(q.corner(c, m))) return m;
        return -1;
      }();
      set(i + 1, 1, k < 0 ? 0 : q.corner(c, k + 1));
    }
    set(1, 2, first_corner(c1, [&](int k) { return is_assigned(q.corner(c1, k + 1)) && is_assigned(q.corner(c1, k + 2)); }));
    for (int i = 1; i <= bc.imax; ++i) {
      const int c = bc.at(i, 1);
      set(i + 1, 2, first_corner(c, [&](int k) { return !is_assigned(q.corner(c, k)); }));
    }
  } else if (bc.imax >= 2 && bc.jmax >= 2) {
    const int c11 = bc.at(1, 1), c21 = bc.at(2, 1), c12 = bc.at(1, 2);
    set(1, 1, first_corner(c11, [&](int k) {
          const int v = q.corner(c11, k);
          return !q.has_vertex(c21, v) && !q.has_vertex(c12, v);
        }));
    for (int i = 1; i <= bc.imax; ++i) {
      const int c = bc.at(i, 1), above = bc.at(i, 2);
      set(i + 1, 1, first_corner(c, [&](int k) { return !q.has_vertex(above, q.corner(c, k)) && !is_assigned(q.corner(c, k)); }));
    }
    for (int j = 1; j <= bc.jmax; ++j) {
      const int c = bc.at(1, j), right = bc.at(2, j);
      set(1, j + 1, first_corner(c, [&](int k) { return !q.has_vertex(right, q.corner(c, k)) && !is_assigned(q.corner(c, k)); }));
    }
    for (int i = 1; i <= bc.imax; ++i)
      for (int j = 1; j <= bc.jmax; ++j) {
        const int c = bc.at(i, j);
        set(i + 1, j + 1, first_corner(c, [&](int k) { return !is_assigned(q.corner(c, k)); }));
      }
  } else {
    not_a_patch(b, "a single column of cells");
  }
  // every cell has the points round it as its corners, in its own counter-clockwise order
  for (int j = 1; j <= bc.jmax; ++j)
    for (int i = 1; i <= bc.imax; ++i) {
      const int c = bc.at(i, j);
      const std::array<int, 4> round = {p.at(i, j), p.at(i + 1, j), p.at(i + 1, j + 1), p.at(i, j + 1)};
      bool same = false;
      for (int s = 0; s < sides && !same; ++s) {
        same = true;
        for (int k = 0; k < sides; ++k) same = same && q.corner(c, s + k) == round[static_cast<std::size_t>(k)];
      }
      if (!same) not_a_patch(b, "cell " + num(c) + " does not fit its place " + num(i) + " " + num(j));
    }
  return p;
}

// One list of a block's values, the points in PLOT3D order (I fastest).
void write_points(const BlockPoints& p, const std::vector<double>& values) {
  std::vector<zan::FArg> items;
  items.reserve(p.vertex.size());
  for (const int v : p.vertex) items.push_back(zan::farg(values[static_cast<std::size_t>(v)]));
  std::string out;
  zan::fortran_write(out, "(1P5E24.16)", items);
  zan::unit_write(unit_tempmesh, out);
}

}  // namespace

QuadBlocks grid(int NCELLT, const std::vector<int>& quad_corners, const std::vector<double>& X,
                const std::vector<double>& Y, const std::vector<int>& block_of_cell, int NBLOCK) {
  zan::say("");
  zan::say(" *** Start CONVERSION from SMS to structured mesh");
  Quads q{NCELLT, quad_corners, block_of_cell, {}, {}, {}, {}, {}};
  std::vector<std::vector<int>> cells_of_block(static_cast<std::size_t>(NBLOCK) + 1);
  for (int c = 1; c <= NCELLT; ++c) {
    const int b = block_of_cell[static_cast<std::size_t>(c)];
    if (b < 1 || b > NBLOCK)
      fatal_stop("Stopped in grid: cell " + num(c) + " has block number " + num(b) + "; blocks are numbered 1 to " +
                     num(NBLOCK),
                 c);
    cells_of_block[static_cast<std::size_t>(b)].push_back(c);
  }
  find_neighbours(q);
  cell_geometry(q, X, Y);
  q.used.assign(static_cast<std::size_t>(NCELLT) + 1, 0);

  QuadBlocks blocks;
  blocks.imax.assign(static_cast<std::size_t>(NBLOCK) + 1, 0);
  blocks.jmax = blocks.imax;
  blocks.cells.resize(static_cast<std::size_t>(NBLOCK) + 1);
  blocks.points.resize(static_cast<std::size_t>(NBLOCK) + 1);
  std::vector<int> assigned(X.size(), 0);
  for (int b = 1; b <= NBLOCK; ++b) {
    const std::vector<int>& cells = cells_of_block[static_cast<std::size_t>(b)];
    if (cells.empty()) too_few_corners(b, 0);
    BlockCells bc = place_cells(q, cells, b);
    BlockPoints p = place_points(q, bc, b, assigned);
    blocks.imax[static_cast<std::size_t>(b)] = bc.imax;
    blocks.jmax[static_cast<std::size_t>(b)] = bc.jmax;
    blocks.cells[static_cast<std::size_t>(b)] = std::move(bc.cell);
    blocks.points[static_cast<std::size_t>(b)] = std::move(p.vertex);
  }
  return blocks;
}

void sms_to_plot3d(int NBLOCK, std::vector<int>& LP1, std::vector<int>& MP1, const std::vector<int>& CELL_TYPE,
                   const std::vector<int>& quad_corners, int NCELLT, const std::vector<double>& X,
                   const std::vector<double>& Y, const std::vector<double>& ELEV, std::vector<int>& cell_of_element) {
  try {
    const QuadBlocks blocks = grid(NCELLT, quad_corners, X, Y, CELL_TYPE, NBLOCK);
    cell_of_element.assign(static_cast<std::size_t>(NCELLT) + 1, 0);
    int cell = 0;
    for (int b = 1; b <= NBLOCK; ++b) {
      LP1[static_cast<std::size_t>(b)] = blocks.imax[static_cast<std::size_t>(b)];
      MP1[static_cast<std::size_t>(b)] = blocks.jmax[static_cast<std::size_t>(b)];
      for (const int e : blocks.cells[static_cast<std::size_t>(b)]) cell_of_element[static_cast<std::size_t>(e)] = ++cell;
    }
    zan::say("");
    zan::say(" *** SMS TO PLOT3D Conversion is completed");
    zan::say("     PLOT3D mesh file name is: TEMPMESH_PFG.dat");

    if (!zan::unit_open(unit_tempmesh, tempmesh_file, zan::FileStatus::unknown))
      fatal_stop("Stopped in sms_to_plot3d: unable to write " + std::string(tempmesh_file), 1);
    zan::unit_write(unit_tempmesh, zan::ffmt("(16I5)", NBLOCK));
    std::vector<int> counts;
    for (int b = 1; b <= NBLOCK; ++b)
      counts.insert(counts.end(), {blocks.imax[static_cast<std::size_t>(b)] + 1, blocks.jmax[static_cast<std::size_t>(b)] + 1, 1});
    std::string out;
    std::vector<zan::FArg> items;
    for (const int n : counts) items.push_back(zan::farg(n));
    zan::fortran_write(out, "(16I5)", items);
    zan::unit_write(unit_tempmesh, out);
    for (int b = 1; b <= NBLOCK; ++b) {
      BlockPoints p;
      p.ni = blocks.imax[static_cast<std::size_t>(b)] + 1;
      p.vertex = blocks.points[static_cast<std::size_t>(b)];
      for (const std::vector<double>* values : {&X, &Y, &ELEV}) write_points(p, *values);
    }
    zan::unit_close(unit_tempmesh);
  } catch (const std::bad_alloc&) {
    fatal_stop("ERROR allocating memory for lnTmp,lgTmp arrays", 1);
  }
}

}  // namespace pre
