// Five-point systems on grids of unit squares cut into structured blocks, for the tests of
// the line solver: the rows in the blocks' numbering (meshtest::BlockNumbering) with their
// slots west, east, south, north and the cell itself, link 0, across the edge of the blocks'
// union; the block lists; the solver's work areas, which start out holding garbage; and
// the dense solve of linear_system.hpp.
#pragma once
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "tests/solver/flow/linear_system.hpp"
#include "tests/solver/mesh/mesh_input.hpp"

namespace kittest {

using Field = std::function<double(double, double)>;  // a value at (x, y)

struct BlockSystem {
  meshtest::BlockNumbering grid;
  std::vector<int> LP1, MP1, Lcell;
  System sys;
  std::vector<std::vector<double>> areas;  // the eleven work areas of one value per cell

  // -ax (u_W - 2 u_P + u_E) - ay (u_S - 2 u_P + u_N) + c u_P = f at the centre (i + 0.5,
  // j + 0.5) of every cell of the blocks; at a side on the edge of their union u is held at
  // edge(x, y) of the side's midpoint, half a cell away: the link 2 ax (or 2 ay) goes to the
  // diagonal and the right-hand side.
  BlockSystem(const std::vector<meshtest::BlockRect>& blocks, double ax, double ay, double c, const Field& edge,
              const Field& f)
      : grid(blocks), sys(assemble(blocks, ax, ay, c, edge, f)) {
    for (const meshtest::BlockRect& b : blocks) {
      LP1.push_back(b.ni + 1);
      MP1.push_back(b.nj + 1);
    }
    for (int c = 1; c <= sys.n(); ++c) Lcell.push_back(c);
    areas.assign(11, std::vector<double>(static_cast<std::size_t>(sys.n()), 7.0));
  }

  sol::BlockLayout layout() const {
    return {static_cast<int>(LP1.size()), std::span<const int>(LP1), std::span<const int>(MP1),
            std::span<const int>(Lcell)};
  }
  sol::LsipWork work() {
    const auto v = [&](int k) { return System::view(areas[static_cast<std::size_t>(k)]); };
    return {v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9), v(10)};
  }
  // x by the line solver for the equation `code`; x starts out holding garbage.
  sol::LsipReport solve(int code) {
    sys.x.assign(sys.x.size(), 7.0);
    return sol::les_lsip(code, 1, layout(), sys.matrix(), System::view(std::as_const(sys.d)),
                         System::view(std::as_const(sys.b)), System::view(sys.x), work());
  }
  // The block that holds a cell.
  int block_of(int cell) const {
    int b = 0;
    for (int before = 0; cell > before; ++b) before += (LP1[static_cast<std::size_t>(b)] - 1) * (MP1[static_cast<std::size_t>(b)] - 1);
    return b;
  }
  // The value at grid cell (i, j) of a vector in the blocks' numbering.
  double at(const std::vector<double>& v, int i, int j) const { return v[static_cast<std::size_t>(grid.at(i, j) - 1)]; }
  // The largest |v - w| over the cells, and the largest |w|.
  static double largest_difference(const std::vector<double>& v, const std::vector<double>& w) {
    double big = 0;
    for (std::size_t k = 0; k < v.size(); ++k) big = std::max(big, std::abs(v[k] - w[k]));
    return big;
  }
  static double largest(const std::vector<double>& v) { return largest_difference(v, std::vector<double>(v.size(), 0.0)); }

 private:
  static System assemble(const std::vector<meshtest::BlockRect>& blocks, double ax, double ay, double c,
                         const Field& edge, const Field& f) {
    const meshtest::BlockNumbering g(blocks);
    std::vector<Row> rows;
    std::vector<double> d, b;
    for (const meshtest::BlockRect& blk : blocks)
      for (int j = blk.j0; j < blk.j0 + blk.nj; ++j)
        for (int i = blk.i0; i < blk.i0 + blk.ni; ++i) {
          const int P = g.at(i, j);
          const double x = i + 0.5, y = j + 0.5;
          Row row;
          double diagonal = c, rhs = f(x, y);
          const auto side = [&](int ni, int nj, double a, double xs, double ys) {
            const int nb = g.at(ni, nj);
            if (nb > 0) {
              row.push_back({nb, a});
              diagonal += a;
            } else {
              row.push_back({P, 0.0});
              diagonal += 2 * a;
              rhs += 2 * a * edge(xs, ys);
            }
          };
          side(i - 1, j, ax, x - 0.5, y);
          side(i + 1, j, ax, x + 0.5, y);
          side(i, j - 1, ay, x, y - 0.5);
          side(i, j + 1, ay, x, y + 0.5);
          rows.push_back(row);
          d.push_back(diagonal);
          b.push_back(rhs);
        }
    return System(rows, d, b);
  }
};

// A x of the system's matrix.
inline std::vector<double> product(const System& s, const std::vector<double>& x) {
  const std::vector<double> A = s.dense();
  const std::size_t m = x.size();
  std::vector<double> y(m, 0.0);
  for (std::size_t r = 0; r < m; ++r)
    for (std::size_t k = 0; k < m; ++k) y[r] += A[r * m + k] * x[k];
  return y;
}

}  // namespace kittest
