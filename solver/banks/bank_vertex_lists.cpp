// The vertex lists of the bank models: a count per vertex, its running sum as the start
// offsets, then a second pass that fills each vertex's entries in increasing id.
#include "solver/banks/bank_vertex_lists.hpp"

namespace sol {

namespace {

void running_sum(std::vector<int>& start) {
  for (std::size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
}

}  // namespace

void bank_vertex_lists(const MeshView& m, BankVertexLists& out) {
  const std::size_t nv = static_cast<std::size_t>(m.NVERT);
  out.LVTFC1.assign(nv + 1, 0);
  for (int f = 1; f <= m.NFACE; ++f) {
    ++out.LVTFC1[static_cast<std::size_t>(m.vertex1(f))];
    ++out.LVTFC1[static_cast<std::size_t>(m.vertex2(f))];
  }
  running_sum(out.LVTFC1);
  out.LVTFC2.assign(static_cast<std::size_t>(out.LVTFC1[nv]), 0);
  out.LVTVT2.assign(out.LVTFC2.size(), 0);
  std::vector<int> fill(out.LVTFC1.begin(), out.LVTFC1.end() - 1);
  for (int f = 1; f <= m.NFACE; ++f) {
    const int a = m.vertex1(f), b = m.vertex2(f);
    const std::size_t ia = static_cast<std::size_t>(fill[static_cast<std::size_t>(a - 1)]++);
    out.LVTFC2[ia] = f;
    out.LVTVT2[ia] = b;
    const std::size_t ib = static_cast<std::size_t>(fill[static_cast<std::size_t>(b - 1)]++);
    out.LVTFC2[ib] = f;
    out.LVTVT2[ib] = a;
  }

  out.LVTCL1.assign(nv + 1, 0);
  for (int c = 1; c <= m.NCELL; ++c)
    for (const int v : m.cell_vertices(c)) ++out.LVTCL1[static_cast<std::size_t>(v)];
  running_sum(out.LVTCL1);
  out.LVTCL2.assign(static_cast<std::size_t>(out.LVTCL1[nv]), 0);
  fill.assign(out.LVTCL1.begin(), out.LVTCL1.end() - 1);
  for (int c = 1; c <= m.NCELL; ++c)
    for (const int v : m.cell_vertices(c)) out.LVTCL2[static_cast<std::size_t>(fill[static_cast<std::size_t>(v - 1)]++)] = c;
}

}  // namespace sol
