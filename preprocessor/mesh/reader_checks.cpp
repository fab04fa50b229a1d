// Checks and stores shared by the second passes of the nodestring-mesh readers: a vertex id
// must name an allocated vertex, a cell or vertex beyond the first pass's counts stops the
// run, and a nodestring id may be stored once. Every stop names the file and the line, so a
// bad id never writes outside the arrays the mesh section sized. A cell's orientation is
// the sign of its area (the shoelace sum over its vertices, positive counter-clockwise).
#include "preprocessor/mesh/reader_checks.hpp"

#include <algorithm>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

int checked_vertex(long long iv, std::string_view routine, const MeshFileLine& at) {
  const int nvert = static_cast<int>(msh.X.size()) - 1;
  if (iv < 1 || iv > nvert)
    stop_at_line("Stopped in " + std::string(routine) + ": vertex id " + zan::fmt_I(iv, 0) +
                     " is not a vertex of the mesh (1 to " + zan::fmt_I(nvert, 0) + ")",
                 at, static_cast<long>(iv));
  return static_cast<int>(iv);
}

int checked_material(int material, std::string_view routine, const MeshFileLine& at) {
  if (material < lowest_material_id)
    stop_at_line("Stopped in " + std::string(routine) + ": material id " + zan::fmt_I(material, 0) + " is below " +
                     zan::fmt_I(lowest_material_id, 0),
                 at, material);
  return material;
}

int store_cell(const MeshRecord& rec, int vertices, std::string_view routine, const MeshFileLine& at) {
  const int ic = msh.NCELLT + 1;
  const int first = msh.LCLVT1[ic];
  if (ic + 1 >= static_cast<int>(msh.LCLVT1.size()) || first + vertices >= static_cast<int>(msh.LCLVT2.size()))
    stop_at_line("Stopped in " + std::string(routine) + ": more cells than the first reading found", at, ic);
  for (int k = 1; k <= vertices; ++k) msh.LCLVT2[first + k] = checked_vertex(int_word(rec, k + 2, routine, at), routine, at);
  msh.LCLVT1[ic + 1] = first + vertices;
  msh.NCLVT += vertices;
  msh.NCELLT = ic;
  return ic;
}

void store_vertex(const MeshRecord& rec, std::string_view routine, const MeshFileLine& at) {
  const int iv = msh.NVERTT + 1;
  if (iv >= static_cast<int>(msh.X.size()))
    stop_at_line("Stopped in " + std::string(routine) + ": more vertices than the first reading found", at, iv);
  msh.X[iv] = real_word(rec, 3, routine, at);
  msh.Y[iv] = real_word(rec, 4, routine, at);
  msh.ELEV[iv] = real_word(rec, 5, routine, at);
  msh.NVERTT = iv;
}

int turn_clockwise_cells() {
  int turned = 0;
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const std::span<const int> v = cell_vertices(ic);
    // taken relative to the first vertex, so that far-off coordinates keep the small area's digits
    const double x0 = msh.X[v[0]], y0 = msh.Y[v[0]];
    double twice_area = 0.0;
    for (std::size_t k = 1; k + 1 < v.size(); ++k) {
      const int a = v[k], b = v[k + 1];
      twice_area += (msh.X[a] - x0) * (msh.Y[b] - y0) - (msh.X[b] - x0) * (msh.Y[a] - y0);
    }
    if (!(twice_area < 0.0)) continue;
    const auto first = msh.LCLVT2.begin() + msh.LCLVT1[ic];
    std::reverse(first + 2, first + 1 + static_cast<std::ptrdiff_t>(v.size()));
    ++turned;
  }
  return turned;
}

void turn_clockwise_cells_of(std::string_view kind) {
  const int turned = turn_clockwise_cells();
  if (turned == 0) return;
  zan::say("", zan::To::both);
  zan::say(" *** " + std::to_string(turned) + " of the " + std::to_string(msh.NCELLT) + " cells in the " +
               std::string(kind) + " mesh file are given clockwise; they are turned counter-clockwise",
           zan::To::both);
}

void start_nodestring_tables(std::vector<int>& num_nodes, std::vector<std::vector<int>>& nodes) {
  num_nodes.assign(MAXBOD + 1, 0);
  nodes.assign(MAXBOD + 1, {});
}

void store_nodestring(int id, const std::vector<int>& string_nodes, std::vector<int>& num_nodes,
                      std::vector<std::vector<int>>& nodes, std::string_view routine, const MeshFileLine& at) {
  if (!nodes[id].empty())
    stop_at_line("Stopped in " + std::string(routine) + ": nodestring id " + zan::fmt_I(id, 0) + " is given twice", at,
                 id);
  num_nodes[id] = static_cast<int>(string_nodes.size());
  nodes[id].reserve(string_nodes.size() + 1);
  nodes[id].push_back(0);  // entry 0 unused
  nodes[id].insert(nodes[id].end(), string_nodes.begin(), string_nodes.end());
}

}  // namespace pre
