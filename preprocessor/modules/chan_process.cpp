// chan_process: the cells of one channel reach in their order from upstream down, and the
// reach a cell drains into; and cumulative_to_fractions: a cumulative size distribution as
// size-class fractions.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/channel.hpp"
#include "preprocessor/modules/watershed_data.hpp"

namespace pre {

namespace {

// True when cells a and b share exactly two vertices, an edge.
bool share_edge(int a, int b) {
  // Counts the vertices of a that also occur in b. One common vertex means the cells touch only at
  // a corner, and a cell compared with itself counts more than two, so neither is taken for an
  // edge.
  int shared = 0;
  for (const int v : cell_vertices(a)) {
    const auto other = cell_vertices(b);
    shared += std::count(other.begin(), other.end(), v) > 0 ? 1 : 0;
  }
  return shared == 2;
}

}  // namespace

// Collects the cells of the material in mesh order, then sorts them in place: entries 0 to b are
// the finished chain and the rest are still unplaced. With cells 4, 7, 9 and first cell 9, the
// swap gives 9, 7, 4; if 4 borders 9, the next swap gives 9, 4, 7.
std::vector<int> chan_process(int k, int first_cell) {
  zan::say("");
  zan::say("===> Warning from chan_process: Use of cell_type() may not be general");
  std::vector<int> cells;
  for (int ic = 1; ic <= msh.NCELLT; ++ic)
    if (msh.CELL_TYPE[static_cast<std::size_t>(cell_entry(ic))] == k) {
      // Tested before the push, so a reach may hold exactly max_reach_cells cells and one more
      // stops the run.
      if (static_cast<int>(cells.size()) >= max_reach_cells) fatal_stop("stopped in chan_process", 1);
      cells.push_back(ic);
    }
  // the reach number is the material id of its cells in the mesh
  if (cells.empty())
    fatal_stop("No cells are found in cell_type() meacthing the given the reach; chan_process: no cell of the mesh "
               "has the material ID " + std::to_string(k) + " of reach " + std::to_string(k) +
                   " (the cells of reach k carry the material ID k)",
               k);
  const auto first = std::find(cells.begin(), cells.end(), first_cell);
  if (first == cells.end())
    fatal_stop("1st Icell of the reach is not found in cell_type(); chan_process: cell " + std::to_string(first_cell) +
                   ", the first cell given for reach " + std::to_string(k) + ", has the material ID " +
                   std::to_string(first_cell >= 1 && first_cell <= msh.NCELLT
                                      ? msh.CELL_TYPE[static_cast<std::size_t>(cell_entry(first_cell))]
                                      : 0) +
                   " (the cells of reach k carry the material ID k)",
               k);
  // Swapping moves the first cell to the front without losing the cell that stood there. The order
  // of the others does not matter yet.
  std::iter_swap(cells.begin(), first);
  // A reach of one cell skips the loop and is returned as it is.
  for (std::size_t b = 0; b + 1 < cells.size(); ++b) {
    // The first unplaced neighbour is taken and never reconsidered. Where a cell borders two
    // unplaced ones, the current order decides, and a walk that runs into a dead end stops the run
    // even if another path would have used all the cells.
    const auto next = std::find_if(cells.begin() + static_cast<std::ptrdiff_t>(b) + 1, cells.end(),
                                   [&](int c) { return share_edge(cells[b], c); });
    if (next == cells.end())
      fatal_stop("No downstream cell is found chan_process: reach " + std::to_string(k) + " runs from cell " +
                     std::to_string(first_cell) + " through " + std::to_string(b + 1) + " of its " +
                     std::to_string(cells.size()) + " cells and stops at cell " + std::to_string(cells[b]) +
                     " (the cells of a reach chain through shared edges from its first cell, an end of the chain)",
                 1);
    std::iter_swap(cells.begin() + static_cast<std::ptrdiff_t>(b) + 1, next);
  }
  return cells;
}

int reach_below(int k, int cell, int reaches) {
  int best = 0;
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const int m = msh.CELL_TYPE[static_cast<std::size_t>(cell_entry(ic))];
    // share_edge comes last because it is the costly test. For reach 2 of 5, neighbours of
    // material 2, 4, 5 and 8 give 5: 2 is not above k, and 8 is above the last reach.
    if (m > k && m <= reaches && m > best && ic != cell && share_edge(cell, ic)) best = m;
  }
  return best;
}

std::string reach_order_fault(int k, std::span<const int> cells, int reaches) {
  // The order of the tests matters: an empty list must be caught before back() is called. The last
  // reach has nothing to drain into and is never at fault here.
  if (k >= reaches || cells.empty() || reach_below(k, cells.back(), reaches) > 0) return {};
  // The last cell is now known to border no later reach, so a hit at the first cell means that the
  // list runs the wrong way round. In a one-cell reach both ends are the same cell, and the
  // general message below applies.
  const int below = reach_below(k, cells.front(), reaches);
  if (below > 0 && cells.size() > 1)
    return "Reach " + std::to_string(k) + " is given from its downstream end: its first cell " +
           std::to_string(cells.front()) + " borders reach " + std::to_string(below) +
           ", into which it drains, its last cell " + std::to_string(cells.back()) +
           " no later reach; give its upstream end first, cell " + std::to_string(cells.back());
  return "Reach " + std::to_string(k) + " ends in cell " + std::to_string(cells.back()) +
         ", which borders no cell of a later reach to drain into (each reach drains into a higher-numbered one, "
         "the outlet's reach last)";
}

std::string outlet_reach_fault(int cell, bool cell_by_cell) {
  // A cell number outside the mesh gives an empty result, meaning only that this check has nothing
  // to report.
  if (cell < 1 || cell > msh.NCELLT) return {};
  const std::size_t entry = static_cast<std::size_t>(cell_entry(cell));
  // The link and node lists are checked for length because they may be shorter than the mesh; a
  // missing entry counts as 0, no channel cell, and ends the check below.
  const int link = entry < chan.cell_chan_link.size() ? chan.cell_chan_link[entry] : 0;
  const int node = entry < chan.cell_chan_node.size() ? chan.cell_chan_node[entry] : 0;
  if (link < 1 || node < 1 || static_cast<std::size_t>(link) >= chan.chan_link.size()) return {};
  // Nodes of a reach count from 1, so l.first is the entry just before its first node, and j =
  // l.nnode gives its last.
  const auto cell_of = [](const ChannelLink& l, int j) {
    return chan.CHAN_NODE_PROP[static_cast<std::size_t>(l.first + j)].ICELL;
  };
  const ChannelLink& l = chan.chan_link[static_cast<std::size_t>(link)];
  const int last = cell_of(l, l.nnode);
  // Tested before the routing is considered, so it applies to both kinds. A one-node reach is left
  // out because its only cell is also its end.
  if (node == 1 && l.nnode >= 2)
    return "The exit cell " + std::to_string(cell) + " is the first cell of reach " + std::to_string(link) +
           ": the reach is given from its downstream end; give its upstream end first, cell " + std::to_string(last) +
           ", so that it runs down to the exit";
  // routed cell by cell, the channel cells below the exit (the rest of its reach, then the
  // later reaches, which drain nowhere else) pass no water on; a network lets its water out
  // at its own ends, and reads the outlet's discharge at the exit wherever it lies
  if (!cell_by_cell) return {};
  // Gathers the nodes after the exit in its own reach, then all nodes of the later reaches. An
  // exit at node 3 of 5 in reach 2 of 3, with 4 nodes in reach 3, leaves 2 + 4 = 6 cells below.
  std::vector<int> below;
  for (int j = node + 1; j <= l.nnode; ++j) below.push_back(cell_of(l, j));
  for (int k = link + 1; k <= chan.CHAN_NLINK && static_cast<std::size_t>(k) < chan.chan_link.size(); ++k)
    for (int j = 1; j <= chan.chan_link[static_cast<std::size_t>(k)].nnode; ++j)
      below.push_back(cell_of(chan.chan_link[static_cast<std::size_t>(k)], j));
  if (below.empty()) return {};
  std::string cells;
  constexpr std::size_t named = 20;  // cells named in full
  // Keeps the message short: of 25 cells, 20 are listed and dots stand for the rest, while the
  // count still says 25.
  for (std::size_t i = 0; i < std::min(below.size(), named); ++i) cells += (i == 0 ? "" : ", ") + std::to_string(below[i]);
  if (below.size() > named) cells += ", ...";
  const std::string count = std::to_string(below.size()) + " channel cell" + (below.size() == 1 ? "" : "s");
  const std::string lie_below =
      count + " (" + cells + ") " + (below.size() == 1 ? "lies" : "lie") + " below it, whose water would never leave; ";
  // In the last reach only cells of that same reach can lie below the exit, so its own last cell
  // is the one to name. Otherwise the message names the last cell of the last reach.
  if (link == chan.CHAN_NLINK)
    return "The exit cell " + std::to_string(cell) + " is not the last cell of reach " + std::to_string(link) + ": " +
           lie_below + "the exit is the reach's last cell, cell " + std::to_string(last);
  const ChannelLink& outlet = chan.chan_link[static_cast<std::size_t>(chan.CHAN_NLINK)];
  return "The exit cell " + std::to_string(cell) + " lies in reach " + std::to_string(link) + ", which is not the last: " +
         lie_below + "the exit is the last cell of the last reach, " + std::to_string(chan.CHAN_NLINK) + ", cell " +
         std::to_string(cell_of(outlet, outlet.nnode));
}

// Finds the share finer than each class's upper bound first, then takes differences. Needs at
// least one point, diameters that increase, and class bounds above 0 that increase, since it works
// with their logarithms.
std::vector<double> cumulative_to_fractions(std::span<const double> d, std::span<const double> P, double lower,
                                            std::span<const double> upper) {
  const std::size_t n = d.size();
  std::vector<double> logd(n), p(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Repeats the replacement made in order_fault for callers that pass their points unchecked,
    // because the logarithm of 0 is minus infinity.
    logd[i] = std::log(i == 0 && d[0] <= 1e-20 ? 1e-6 : d[i]);
    p[i] = P[i] / 100.0;
  }
  const double L0 = std::log(lower);
  std::vector<double> F(upper.size()), f(upper.size());
  for (std::size_t k = 0; k < upper.size(); ++k) {
    const double U = std::log(upper[k]);
    if (U <= logd[0]) {
      // Below the first point the curve is taken to rise from 0 at the lower bound of class 1.
      // With that bound at 0.01, a first point of 20 percent at 1 mm and a class bound of 0.1, the
      // bound lies halfway in the logarithm and gets 0.1.
      F[k] = p[0] * (U - L0) / (logd[0] - L0);
    } else if (U >= logd[n - 1]) {
      F[k] = 1.0;
    } else {
      // Finds the interval with logd[j] < U <= logd[j + 1]. The two branches above have removed
      // bounds outside the points, so for increasing diameters such an interval exists.
      std::size_t j = 0;
      while (j + 1 < n && logd[j + 1] < U) ++j;
      if (j + 1 >= n) fatal_stop("Stopped in sec_blo M_F", static_cast<long>(n));
      // With 20 percent at 1 mm and 60 percent at 4 mm, a bound of 2 mm is halfway in the
      // logarithm and gives 0.2 + 0.4 * 0.5 = 0.4.
      F[k] = p[j] + (p[j + 1] - p[j]) * (U - logd[j]) / (logd[j + 1] - logd[j]);
    }
  }
  // Puts anything coarser than the last bound into the last class, so the differences below add up
  // to 1. The test for an empty list protects back().
  if (!F.empty()) F.back() = 1.0;
  // Cumulative values 0.1, 0.4, 1 become fractions 0.1, 0.3, 0.6. The first class keeps its whole
  // value, including any material finer than its lower bound.
  for (std::size_t k = 0; k < F.size(); ++k) f[k] = k == 0 ? F[0] : F[k] - F[k - 1];
  return f;
}

}  // namespace pre
