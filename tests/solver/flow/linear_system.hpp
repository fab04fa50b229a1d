// Small correction systems for the linear-solver tests, written row by row: each cell lists
// its slots as (neighbour, link), the cell itself standing for a boundary face. The matrix
// views, the transposed slots, a dense copy of the system and a dense solve come with it.
#pragma once
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "solver/flow/linear/linear_solvers.hpp"

namespace kittest {

using Row = std::vector<std::pair<int, double>>;

struct System {
  std::vector<int> offsets{0}, columns, transposed;
  std::vector<double> links, d, b;
  // the solver's vectors
  std::vector<double> x, D, r, p, v, u, w, q;

  System(const std::vector<Row>& rows, std::vector<double> diagonal, std::vector<double> rhs)
      : d(std::move(diagonal)), b(std::move(rhs)) {
    for (std::size_t c = 0; c < rows.size(); ++c) {
      for (const auto& [nb, a] : rows[c]) {
        columns.push_back(nb);
        links.push_back(a);
      }
      offsets.push_back(static_cast<int>(columns.size()));
    }
    // the slot of the same face in the neighbour's row: its first slot back to this cell (a
    // boundary slot, or a neighbour without a slot back, names itself)
    transposed.assign(columns.size(), 0);
    for (std::size_t c = 0; c < rows.size(); ++c)
      for (int s = offsets[c]; s < offsets[c + 1]; ++s) {
        const int nb = columns[static_cast<std::size_t>(s)];
        transposed[static_cast<std::size_t>(s)] = s + 1;
        if (nb == static_cast<int>(c) + 1) continue;
        for (int t = offsets[static_cast<std::size_t>(nb - 1)]; t < offsets[static_cast<std::size_t>(nb)]; ++t)
          if (columns[static_cast<std::size_t>(t)] == static_cast<int>(c) + 1) {
            transposed[static_cast<std::size_t>(s)] = t + 1;
            break;
          }
      }
    for (auto* vec : {&x, &D, &r, &p, &v, &u, &w, &q}) vec->assign(d.size(), 7.0);  // garbage the solvers must not read
  }
  int n() const { return static_cast<int>(d.size()); }
  sol::LinkMatrix matrix() const {
    return {n(), std::span<const int>(offsets), std::span<const int>(columns), std::span<const int>(transposed),
            std::span<const double>(links), {}};
  }
  sol::CgsVectors work() { return {view(r), view(p), view(v), view(u), view(w), view(q)}; }
  static sol::OneBased<double> view(std::vector<double>& vec) { return std::span<double>(vec); }
  static sol::OneBased<const double> view(const std::vector<double>& vec) { return std::span<const double>(vec); }

  // A as a dense matrix, row-major.
  std::vector<double> dense() const {
    const std::size_t m = d.size();
    std::vector<double> A(m * m, 0.0);
    for (std::size_t c = 0; c < m; ++c) {
      A[c * m + c] += d[c];
      for (int s = offsets[c]; s < offsets[c + 1]; ++s)
        A[c * m + static_cast<std::size_t>(columns[static_cast<std::size_t>(s)] - 1)] -=
            links[static_cast<std::size_t>(s)];
    }
    return A;
  }
  // The solution of A x = rhs by elimination with partial pivoting.
  std::vector<double> dense_solve(std::vector<double> rhs) const {
    std::vector<double> A = dense();
    const std::size_t m = rhs.size();
    for (std::size_t k = 0; k < m; ++k) {
      std::size_t piv = k;
      for (std::size_t i = k + 1; i < m; ++i)
        if (std::abs(A[i * m + k]) > std::abs(A[piv * m + k])) piv = i;
      for (std::size_t j = 0; j < m; ++j) std::swap(A[k * m + j], A[piv * m + j]);
      std::swap(rhs[k], rhs[piv]);
      for (std::size_t i = k + 1; i < m; ++i) {
        const double f = A[i * m + k] / A[k * m + k];
        for (std::size_t j = k; j < m; ++j) A[i * m + j] -= f * A[k * m + j];
        rhs[i] -= f * rhs[k];
      }
    }
    std::vector<double> sol(m);
    for (std::size_t k = m; k-- > 0;) {
      double s = rhs[k];
      for (std::size_t j = k + 1; j < m; ++j) s -= A[k * m + j] * sol[j];
      sol[k] = s / A[k * m + k];
    }
    return sol;
  }
};

// Rows of an nx by ny grid of squares, four slots per cell (west, east, south, north), the
// cell itself across the mesh boundary: diffusion `diff` on every face, upwind convection of
// a flow `flux` to the east and `flux / 2` to the north, zero links at the boundary.
inline std::vector<Row> grid_rows(int nx, int ny, double diff, double flux) {
  std::vector<Row> rows;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int c = j * nx + i + 1;
      const auto link = [&](bool inside, int nb, double inflow) {
        return inside ? std::pair{nb, diff + inflow} : std::pair{c, 0.0};
      };
      rows.push_back({link(i > 0, c - 1, flux), link(i < nx - 1, c + 1, 0.0), link(j > 0, c - nx, flux / 2),
                      link(j < ny - 1, c + nx, 0.0)});
    }
  return rows;
}

}  // namespace kittest
