// add_nbdf: the zones of the weirs, gates, culverts and HY-8 crossings of a nodestring mesh.
// Each structure is drawn as an upstream and a downstream nodestring across the channel;
// its zone polygon runs along the upstream string's first node, along mesh edges to the
// downstream string, down that string, along mesh edges back to the upstream string's last
// node and up the upstream string. Every cell whose centre (vertex mean) lies in a zone is
// marked with its structure in bnd.structure_zone; no flow is computed there.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/structures/structure_data.hpp"

namespace pre {

namespace {

constexpr int MxVtFc = 20;                  // face neighbours of one vertex
constexpr int max_points_first_walk = 500;  // polygon points before the walk reaches the downstream string
constexpr int max_points_second_walk = 1500;
constexpr double coincident = 1.0e-10;  // distance [mesh units] below which two vertices coincide

// Vertices joined to each vertex by a face, in face order: neighbours of vertex iv are
// table[MxVtFc*iv + k], k = 0..count[iv]-1.
struct VertexNeighbours {
  std::vector<int> count, table;
};

VertexNeighbours vertex_neighbours() {
  VertexNeighbours nb;
  nb.count.assign(static_cast<std::size_t>(msh.NVERTT) + 1, 0);
  nb.table.assign((static_cast<std::size_t>(msh.NVERTT) + 1) * MxVtFc, 0);
  for (int jf = 1; jf <= msh.NFACET; ++jf) {
    const int a = msh.LFCVT2[2 * jf - 1], b = msh.LFCVT2[2 * jf];
    const int count_a = ++nb.count[a], count_b = ++nb.count[b];
    if (count_a > MxVtFc || count_b > MxVtFc) fatal_stop("MxVtFc limit has been exceeded in add_nbdf", count_a);
    nb.table[static_cast<std::size_t>(MxVtFc * a + count_a - 1)] = b;
    nb.table[static_cast<std::size_t>(MxVtFc * b + count_b - 1)] = a;
  }
  return nb;
}

struct WalkLimits {
  int max_points;          // polygon points allowed before the target is reached
  const char* same_point;  // stop when a vertex of the walk coincides with the target ...
  long same_point_code;    // ... with this error code
  const char* no_neighbour;
  const char* too_long;
};

// Appends to `polygon` the vertices of a walk along faces from `from` to `target`, each step
// to the neighbour whose direction is closest to the target's.
void walk(std::vector<int>& polygon, int from, int target, const VertexNeighbours& nb, const WalkLimits& limits) {
  int p = from;
  for (;;) {
    const double tx = msh.X[target] - msh.X[p], ty = msh.Y[target] - msh.Y[p];
    const double D = std::sqrt(tx * tx + ty * ty);
    if (D < coincident) fatal_stop(limits.same_point, limits.same_point_code);
    double best = -10.0;
    int chosen = 0;
    for (int k = 0; k < nb.count[p]; ++k) {
      const int w = nb.table[static_cast<std::size_t>(MxVtFc * p + k)];
      const double wx = msh.X[w] - msh.X[p], wy = msh.Y[w] - msh.Y[p];
      const double cosine = (wx * tx / D + wy * ty / D) / (std::sqrt(wx * wx + wy * wy) + 1.0e-20);
      if (cosine > best) {
        best = cosine;
        chosen = w;
      }
    }
    if (chosen == 0) fatal_stop(limits.no_neighbour, 0);
    polygon.push_back(chosen);
    if (chosen == target) return;
    if (static_cast<int>(polygon.size()) > limits.max_points) fatal_stop(limits.too_long, chosen);
    p = chosen;
  }
}

std::vector<int> zone_polygon(const StructurePair& s, const VertexNeighbours& nb) {
  const int nu = s.Number_of_Nodes_Upstream, nd = s.Number_of_Nodes_Downstream;
  std::vector<int> polygon = {s.nodes_up[1]};
  walk(polygon, s.nodes_up[1], s.nodes_dn[1], nb,
       {max_points_first_walk, "Stopped in add_nbdf.90 DIS", 1, "Stopped in add_nbdf i_FIND issue",
        "Stopped in add_nbdf: too many points along structure #1"});
  for (int k = 2; k <= nd; ++k) polygon.push_back(s.nodes_dn[k]);
  walk(polygon, s.nodes_dn[nd], s.nodes_up[nu], nb,
       {max_points_second_walk, "Stopped in add_nbdf.90 DIS#2", 2, "Stopped in add_nbdf i_FIND",
        "Stopped in add_nbdf: too many points along structure #2"});
  for (int k = nu - 1; k >= 2; --k) polygon.push_back(s.nodes_up[k]);
  return polygon;
}

// A zone polygon (vertex ids, the last joined to the first) and its bounding box.
struct Zone {
  std::vector<int> polygon;
  double xmin, xmax, ymin, ymax;
};

Zone zone_of(std::vector<int> polygon) {
  Zone z{std::move(polygon), 0.0, 0.0, 0.0, 0.0};
  z.xmin = z.xmax = msh.X[z.polygon[0]];
  z.ymin = z.ymax = msh.Y[z.polygon[0]];
  for (const int iv : z.polygon) {
    z.xmin = std::min(z.xmin, msh.X[iv]);
    z.xmax = std::max(z.xmax, msh.X[iv]);
    z.ymin = std::min(z.ymin, msh.Y[iv]);
    z.ymax = std::max(z.ymax, msh.Y[iv]);
  }
  return z;
}

// Bounding box first, then the parity of the polygon edges crossed by the ray from the
// point towards +x; an edge counts when the point's y is above its lower end and at or
// below its upper end.
bool zone_holds(const Zone& z, double xc, double yc) {
  if (xc < z.xmin || xc > z.xmax || yc < z.ymin || yc > z.ymax) return false;
  const std::vector<int>& poly = z.polygon;
  bool inside = false;
  for (std::size_t k = 0; k < poly.size(); ++k) {
    const int a = poly[k], b = poly[(k + 1) % poly.size()];
    const double x1 = msh.X[a], y1 = msh.Y[a], x2 = msh.X[b], y2 = msh.Y[b];
    if (std::min(y1, y2) < yc && yc <= std::max(y1, y2) && x1 + (yc - y1) * (x2 - x1) / (y2 - y1) >= xc)
      inside = !inside;
  }
  return inside;
}

}  // namespace

void add_nbdf() {
  std::vector<StructurePair*> structures;  // weirs, gates, culverts, HY-8 crossings, each kind in order
  const auto add_pairs = [&structures](auto& list) {
    for (std::size_t k = 1; k < list.size(); ++k) structures.push_back(&list[k].pair);
  };
  add_pairs(struc.weir_list);
  add_pairs(struc.gate_list);
  add_pairs(struc.culvert_list);
  add_pairs(struc.hy8_list);
  bnd.structure_zone.assign(static_cast<std::size_t>(msh.NCELLT) + 1, 0);
  if (structures.empty()) return;

  const VertexNeighbours nb = vertex_neighbours();
  std::vector<Zone> zones;
  for (StructurePair* s : structures) {
    zones.push_back(zone_of(zone_polygon(*s, nb)));
    s->zone_points = {0};
    s->zone_points.insert(s->zone_points.end(), zones.back().polygon.begin(), zones.back().polygon.end());
  }
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const std::span<const int> corners = cell_vertices(ic);
    double xc = 0.0, yc = 0.0;
    for (const int iv : corners) {
      xc += msh.X[iv];
      yc += msh.Y[iv];
    }
    xc /= static_cast<double>(corners.size());
    yc /= static_cast<double>(corners.size());
    // a centre inside several zones belongs to the first of them
    for (std::size_t s = 0; s < zones.size(); ++s)
      if (zone_holds(zones[s], xc, yc)) {
        bnd.structure_zone[static_cast<std::size_t>(ic)] = static_cast<int>(s) + 1;
        break;
      }
  }
}

}  // namespace pre
