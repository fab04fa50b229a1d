// set_chann1 and set_chann2: the channel network of the case file laid on the cells, its
// outlet, and the faces where channel cells meet land cells with the channel level at them.
#include "solver/watershed/set_chann.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr int blocked_cell = 0, channel_cell = 2;

void log(const std::string& text) { zan::say(text, zan::To::summary); }

std::string link_node(int link, int node) { return "node " + std::to_string(node) + " of link " + std::to_string(link); }

int node_count(int link) { return case_data.CHAN_NLINK[static_cast<std::size_t>(link - 1)].n; }

// Node record k (from 1) of CHAN_NODE_PROP.
ChanNodeProp& record(int k) { return case_data.CHAN_NODE_PROP[static_cast<std::size_t>(k - 1)]; }

ChanNodeProp& node_of(int link, int node) { return record(node_record(case_data.CHAN_NLINK, link, node)); }

// The node record of channel cell c.
ChanNodeProp& node_of_cell(const ChannelCellFields& cells, int c) { return node_of(cells.cell_link(c), cells.cell_node(c)); }

double distance(double xa, double ya, double xb, double yb) { return std::hypot(xb - xa, yb - ya); }

double centre_distance(const MeshView& m, int a, int b) {
  return distance(m.CELL_X(a), m.CELL_Y(a), m.CELL_X(b), m.CELL_Y(b));
}

// The first face of cell a's list that is also in cell b's, 0 when none.
int shared_face(const MeshView& m, int a, int b) {
  for (int s = m.first_slot(a); s <= m.last_slot(a); ++s)
    for (int t = m.first_slot(b); t <= m.last_slot(b); ++t)
      if (m.LCLFC2(s) == m.LCLFC2(t)) return m.LCLFC2(s);
  return 0;
}

// Twice the distance from the centre of cell c to the midpoint of face f.
double length_in_cell(const MeshView& m, int c, int f) {
  const double xm = m.face_mid_x(f);
  const double ym = m.face_mid_y(f);
  return 2.0 * distance(m.CELL_X(c), m.CELL_Y(c), xm, ym);
}

// The outlet record from the outlet cell, which must carry a node of the network.
void outlet_node(const MeshView& m, const ChannelCellFields& cells) {
  WatershedExit& e = channel_network.watershed_exit;
  e.exit_cell = case_data.watershed_exit_cell;
  if (e.exit_cell < 1 || e.exit_cell > m.NCELL)
    error_stop("Stopped in set_chann1 EXIT_NODE: the outlet cell " + std::to_string(e.exit_cell) +
                   " is not a cell of the mesh",
               e.exit_cell);
  e.exit_link = cells.cell_link(e.exit_cell);
  e.exit_node = cells.cell_node(e.exit_cell);
  const int links = static_cast<int>(case_data.CHAN_NLINK.size());
  if (e.exit_link < 1 || e.exit_link > links || e.exit_node < 1 || e.exit_node > node_count(e.exit_link))
    error_stop("Stopped in set_chann1 EXIT_NODE: the outlet cell " + std::to_string(e.exit_cell) +
                   " carries no node of the channel network (link " + std::to_string(e.exit_link) + ", node " +
                   std::to_string(e.exit_node) + ")",
               e.exit_node);
  const ChanNodeProp& p = node_of(e.exit_link, e.exit_node);
  e.WIDTH = p.WIDTH;
  e.DEPTH = p.DEPTH;
  e.SLOPE = p.SLOPE;
  e.MANNING = p.MANNING;
  e.SINUO = p.SINUO;
}

// The cell of every node; a cell naming a link or a node the network does not hold stops.
void node_cells(const MeshView& m, const ChannelCellFields& cells) {
  for (ChanNodeProp& p : case_data.CHAN_NODE_PROP) p.cell = 0;
  const int links = static_cast<int>(case_data.CHAN_NLINK.size());
  for (int c = 1; c <= m.NCELL; ++c) {
    const int link = cells.cell_link(c), node = cells.cell_node(c);
    if (link <= 0 || node <= 0) continue;
    if (link > links)
      error_stop("Stopped in set_chann1: cell " + std::to_string(c) + " names link " + std::to_string(link) +
                     "; the channel network has " + std::to_string(links) + " links",
                 c);
    if (node > node_count(link))
      error_stop("Stopped in set_chann1: cell " + std::to_string(c) + " names " + link_node(link, node) +
                     ", which has " + std::to_string(node_count(link)) + " nodes",
                 c);
    // a node carried by two cells would leave one of them out of the network
    ChanNodeProp& p = node_of(link, node);
    if (p.cell != 0)
      error_stop("Stopped in set_chann1: cells " + std::to_string(p.cell) + " and " + std::to_string(c) + " both carry " +
                     link_node(link, node) + "; a node lies in one cell",
                 c);
    p.cell = c;
  }
}

// Routed cell by cell (MOD_CHAN 1), the outlet is the last node of the last link: the cells of
// the nodes below it, later in its link or in a later link, would pass no water on and hold
// what reaches them. An outlet that is the first of several nodes of its link is told by
// outlet_slopes (the link given from its downstream end). The network of MOD_CHAN 2 lets its
// water out at its own ends.
void outlet_at_the_end() {
  if (run.MOD_CHAN != 1) return;
  const WatershedExit& e = channel_network.watershed_exit;
  const int links = static_cast<int>(case_data.CHAN_NLINK.size());
  const int n = node_count(e.exit_link);
  if (e.exit_node == 1 && n >= 2) return;
  std::vector<int> below;
  for (int j = e.exit_node + 1; j <= n; ++j) below.push_back(node_of(e.exit_link, j).cell);
  for (int link = e.exit_link + 1; link <= links; ++link)
    for (int j = 1; j <= node_count(link); ++j) below.push_back(node_of(link, j).cell);
  if (below.empty()) return;
  std::string cells;
  constexpr std::size_t named = 20;  // cells named in full
  for (std::size_t i = 0; i < std::min(below.size(), named); ++i) cells += (i == 0 ? "" : ", ") + std::to_string(below[i]);
  if (below.size() > named) cells += ", ...";
  error_stop("Stopped in set_chann1 EXIT_NODE: the outlet cell " + std::to_string(e.exit_cell) + " is " +
                 link_node(e.exit_link, e.exit_node) + " (of " + std::to_string(n) + " nodes, " +
                 std::to_string(links) + " links): " + std::to_string(below.size()) + " channel cell" +
                 (below.size() == 1 ? " lies" : "s lie") + " below it (" + cells +
                 "), whose water would never leave; the outlet is the last node of the last link, cell " +
                 std::to_string(node_of(links, node_count(links)).cell),
             e.exit_node);
}

// True when a face neighbour of cell c carries a link above G.
bool touches_higher_link(const MeshView& m, const ChannelCellFields& cells, int c, int G) {
  for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
    const int Z = m.LCLFC3(s);
    if (Z != c && cells.cell_link(Z) > G) return true;
  }
  return false;
}

// The junction record of every link: the cell below its last node.
void junctions(const MeshView& m, const ChannelCellFields& cells) {
  const WatershedExit& e = channel_network.watershed_exit;
  const int links = static_cast<int>(case_data.CHAN_NLINK.size());
  if (run.IPRT > 0) {
    log("");
    log(" ==> Downstream Link Node Info: Link-Up Link_Down Node_Down");
  }
  for (int G = 1; G <= links; ++G) {
    const int n = node_count(G);
    ChanNodeProp& junction = node_of(G, n + 1);
    if (G == e.exit_link) {
      // the outlet takes its downstream face and distance from its upstream neighbour
      if (n < 2)
        error_stop("Stopped in set_chann1 1: the outlet's link " + std::to_string(G) +
                       " has one node; the outlet takes its channel's bed slope from the node upstream of it",
                   2);
      if (junction.cell != 0 || node_of(G, n - 1).cell < 1) error_stop("Stopped in set_chann1 1", 2);
      junction.cell = node_of(G, n - 1).cell;
      continue;
    }
    const int P = n >= 1 ? node_of(G, n).cell : 0;
    if (P < 1 || junction.cell != 0) error_stop("Stopped in set_chann1 1", 1);
    int best = 0, kept = 0;  // the highest link among the neighbours, the first slot among equals
    for (int s = m.first_slot(P); s <= m.last_slot(P); ++s) {
      const int Z = m.LCLFC3(s);
      if (Z == P) continue;
      const int N = cells.cell_link(Z);
      if (N > 0 && N > G && N > best) {
        best = N;
        kept = Z;
      }
    }
    if (kept == 0) {
      const int first = node_of(G, 1).cell;
      if (n >= 2 && first >= 1 && touches_higher_link(m, cells, first, G))
        error_stop("Stopped in set_chann1: link " + std::to_string(G) + " is given from its downstream end: its first "
                       "node's cell " + std::to_string(first) + " touches a higher-numbered link, its last node's cell " +
                       std::to_string(P) + " none; its nodes run from its upstream end down, cell " +
                       std::to_string(P) + " first",
                   G);
      error_stop("Stopped in set_chann1: link " + std::to_string(G) + " ends in cell " + std::to_string(P) +
                     ", which touches no cell of a higher-numbered link to drain into",
                 G);
    }
    const int H = cells.cell_node(kept);
    junction.cell = node_of(best, H).cell;
    if (run.IPRT > 0) log(zan::ffmt("(3I8)", G, best, H));
  }
}

// A cross-section through which the solver can route water: a bottom width or side slopes,
// no negative size, a roughness and a sinuosity.
void check_section(int link, int node, const ChanNodeProp& p) {
  const bool holds_water = p.WIDTH >= 0.0 && p.DEPTH >= 0.0 && p.SLOPE >= 0.0 && (p.WIDTH > 0.0 || p.SLOPE > 0.0);
  if (holds_water && p.MANNING > 0.0 && p.SINUO > 0.0) return;
  error_stop("Stopped in set_chann1: the cross-section of " + link_node(link, node) +
                 " cannot carry water (WIDTH, SLOPE and DEPTH not below 0, WIDTH or SLOPE above 0, MANNING and "
                 "SINUO above 0):" +
                 zan::ffmt("(1P,5E12.4)", p.WIDTH, p.DEPTH, p.SLOPE, p.MANNING, p.SINUO),
             link);
}

// Channel cells marked 2; a node without a cell or in a blocked cell stops.
void mark_channel_cells(const ChannelCellFields& cells) {
  run.CHAN_NNODET = 0;
  const int links = static_cast<int>(case_data.CHAN_NLINK.size());
  for (int link = 1; link <= links; ++link)
    for (int j = 1; j <= node_count(link); ++j) {
      const ChanNodeProp& p = node_of(link, j);
      if (p.cell < 1)
        error_stop("Stopped in set_chann1: no cell carries " + link_node(link, j) +
                       " (a cell carries one node: was its cell given to another node too?)",
                   link);
      if (cells.cell_type(p.cell) == blocked_cell) error_stop("Stopped in set_chann1 CUT-AWAY", link);
      check_section(link, j, p);
      cells.cell_type(p.cell) = channel_cell;
      ++run.CHAN_NNODET;
    }
}

// channel_cell_list and the geometric fields of the node records.
void channel_cells(const MeshView& m, const ChannelCellFields& cells) {
  std::vector<ChannelCell>& list = channel_network.channel_cell_list;
  list.assign(static_cast<std::size_t>(run.CHAN_NNODET), {});
  std::vector<int> pos(static_cast<std::size_t>(m.NCELL) + 1, 0);
  std::size_t k = 0;
  const int links = static_cast<int>(case_data.CHAN_NLINK.size());
  for (int link = 1; link <= links; ++link)
    for (int j = 1; j <= node_count(link); ++j) {
      list[k] = {node_of(link, j).cell, node_of(link, j + 1).cell, 0, node_record(case_data.CHAN_NLINK, link, j)};
      pos[static_cast<std::size_t>(list[k].cell)] = static_cast<int>(k + 1);
      ++k;
    }
  const WatershedExit& e = channel_network.watershed_exit;
  for (ChannelCell& entry : list) {
    const int J = entry.cell, K = entry.down_cell;
    ChanNodeProp& R = node_of_cell(cells, J);
    R.top_width = R.WIDTH + 2.0 * R.DEPTH * R.SLOPE;
    if (K >= 1) {
      entry.down_pos = pos[static_cast<std::size_t>(K)];
      const int f = shared_face(m, J, K);
      if (f == 0) error_stop("stopped in set_chann1 match", 1);
      R.down_dist = centre_distance(m, J, K);
      R.cell_len = length_in_cell(m, J, f);
      continue;
    }
    if (J != e.exit_cell) error_stop("stopped in set_chann1 exitIJ", 1);
    // the outlet without a cell below: its length from the face towards its upstream neighbour
    const int U = e.exit_node >= 2 ? node_of(e.exit_link, e.exit_node - 1).cell : 0;
    const int f = U >= 1 ? shared_face(m, J, U) : 0;
    if (f == 0) error_stop("stopped in set_chann1 match", 1);
    R.cell_len = length_in_cell(m, J, f);
    R.down_dist = R.cell_len;
  }
}

// The bed slopes of the land and of the channel from the outlet's upstream neighbour U to
// the outlet; U is returned.
int outlet_slopes(const MeshView& m) {
  WatershedExit& e = channel_network.watershed_exit;
  if (e.exit_node < 2) {
    const int n = node_count(e.exit_link);
    error_stop("Stopped in set_chann1 exit%node: the outlet cell " + std::to_string(e.exit_cell) +
                   " is the first node of link " + std::to_string(e.exit_link) + " (cells " +
                   std::to_string(node_of(e.exit_link, 1).cell) + " to " + std::to_string(node_of(e.exit_link, n).cell) +
                   "): the link is given from its downstream end; its nodes run from its upstream end down to the "
                   "outlet, cell " +
                   std::to_string(node_of(e.exit_link, n).cell) + " first",
               1);
  }
  const ChanNodeProp& up = node_of(e.exit_link, e.exit_node - 1);
  const int U = up.cell, E = e.exit_cell;
  const double d = centre_distance(m, U, E);
  e.slope_land = std::abs(m.CELL_ELEV(U) - m.CELL_ELEV(E)) / d;
  e.slope_chan = std::abs((m.CELL_ELEV(U) - up.DEPTH) - (m.CELL_ELEV(E) - e.DEPTH)) / d;
  return U;
}

void outlet_block(int U) {
  const WatershedExit& e = channel_network.watershed_exit;
  log("");
  log(" ==> WATERSHED OUTLET INFO:");
  log(zan::ffmt("(A,I8)", "     cell ID :                      ", e.exit_cell));
  log(zan::ffmt("(A,2I8)", "     channel link and node IDs :    ", e.exit_link, e.exit_node));
  log(zan::ffmt("(A,1P,2E13.4)", "     overland and channel bed slope:", e.slope_land, e.slope_chan));
  log(zan::ffmt("(A,I8)", "     upstream channel neighbor ID:  ", U));
}

void network_block() {
  const int links = static_cast<int>(case_data.CHAN_NLINK.size());
  log("");
  log(" ==> CHANNEL NETWORK INFO:");
  log(zan::ffmt("(A,I4)", "     Total number of links (reaches):", links));
  log("     Total number of nodes per links:");
  for (int link = 1; link <= links; ++link)
    log(zan::ffmt("(A,2I4)", "             Link-ID and Node-number =", link, node_count(link)));
  log("");
  log(" ==> chan_node_prop%ij Info:");
  for (int link = 1; link <= links; ++link)
    for (int j = 1; j <= node_count(link) + 1; ++j)
      log(zan::ffmt("(5X,A,2I4,I6)", "LINK NODE CELL_ID:", link, j, node_of(link, j).cell));
}

}  // namespace

ChannelCellFields channel_cell_fields() {
  return {int_view(pool.is.cell_type), int_view(pool.is.cell_link), int_view(pool.is.cell_node),
          real_view(pool.rs.CELL_CHAN_DEPTH)};
}

void set_chann1(const MeshView& m, const ChannelCellFields& cells) {
  if (run.IPRT == 3) {
    log("");
    log(" ==> START set_chann1");
  }
  outlet_node(m, cells);
  node_cells(m, cells);
  outlet_at_the_end();
  junctions(m, cells);
  mark_channel_cells(cells);
  channel_cells(m, cells);
  const int U = outlet_slopes(m);
  outlet_block(U);
  if (run.IPRT > 0) network_block();
  if (run.IPRT > 1) prt_iarray(cells.cell_type.all(), "CELL-TYPE (0=block 1=land 2=chan)");
  if (run.IPRT == 3) {
    log("");
    log(" ==> END of set_chann1");
  }
}

void set_chann1() { set_chann1(mesh_view(), channel_cell_fields()); }

void set_chann2(int mode, const MeshView& m, const ChannelCellFields& cells) {
  std::vector<ChannelLandFace>& list = channel_network.chan_land_face;
  if (mode == 1) {
    list.clear();
    if (run.USER[27] == 1) return;
    for (int f = 1; f <= m.NFACE; ++f) {
      const int c1 = m.cell1(f), c2 = m.cell2(f);
      const int t1 = cells.cell_type(c1), t2 = cells.cell_type(c2);
      if ((t1 == channel_cell) == (t2 == channel_cell) || t1 == blocked_cell || t2 == blocked_cell) continue;
      const bool channel_first = t1 == channel_cell;
      ChannelLandFace face;
      face.face = f;
      face.land_cell = channel_first ? c2 : c1;
      face.channel_cell = channel_first ? -c1 : c2;
      const auto slot_of = [&](int c) {
        for (int s = m.first_slot(c); s <= m.last_slot(c); ++s)
          if (m.LCLFC2(s) == f) return s;
        return 0;
      };
      face.land_slot = slot_of(face.land_cell);
      if (face.land_slot == 0) error_stop("Stopped in set_chann1 set_chann2()", channel_first ? 24 : 14);
      face.channel_slot = slot_of(std::abs(face.channel_cell));
      if (face.channel_slot == 0) error_stop("Stopped in set_chann1 set_chann2()", channel_first ? 25 : 15);
      list.push_back(face);
    }
    return;
  }
  if (mode != 2) return;
  for (ChannelLandFace& face : list) {
    const int c = std::abs(face.channel_cell);
    const ChanNodeProp& R = node_of_cell(cells, c);
    face.level = cells.CELL_CHAN_DEPTH(c) + m.CELL_ELEV(c) - R.DEPTH;
    face.crest = R.Z_weir;
  }
}

void set_chann2(int mode) { set_chann2(mode, mesh_view(), channel_cell_fields()); }

}  // namespace sol
