// The parts of the channel section that work on their own: the cells of one reach in their
// order along the channel, the checks that the reaches run downstream, and a cumulative
// size distribution turned into the fractions of the sediment size classes.
#pragma once
#include <span>
#include <string>
#include <vector>

namespace pre {

inline constexpr int max_reach_cells = 10000;  // cells of one reach
inline constexpr int max_channel_nodes = 50000;  // nodes of a network given as reaches

// The cells of reach k: every cell whose material id (CELL_TYPE) is k, first_cell first and
// then each next cell the first remaining one that shares an edge with the one before.
// Stops when the material has no cells, first_cell is not one of them, or the cells do not
// form one chain from first_cell.
std::vector<int> chan_process(int k, int first_cell);

// The highest-numbered reach above k (and at most `reaches`) of which a cell shares an edge
// with `cell`: the reach that `cell` drains into; 0 when none.
int reach_below(int k, int cell, int reaches);

// Why reach k of `reaches`, its cells in the order given, cannot run down: not the last
// reach, its last cell borders no later reach to drain into, and its first cell does (the
// reach given from its downstream end) or does not; empty when it runs down.
std::string reach_order_fault(int k, std::span<const int> cells, int reaches);

// Why the watershed's exit cell cannot be the outlet of the network of the channel section:
// it is the first of several nodes of its reach (the reach given from its downstream end),
// or, with the channel cells routed cell by cell (DIFFUSIVE), channel cells lie below it
// (later cells of its reach, or a later reach), whose water would never leave; empty
// otherwise.
std::string outlet_reach_fault(int cell, bool cell_by_cell);

// Fractions of the size classes whose bounds (mm) are lower (of class 1) and upper[0..n-1]
// from the cumulative distribution "percentage P[i] finer than diameter d[i] (mm)",
// interpolated in the logarithm of the diameter; the last class takes what is left.
std::vector<double> cumulative_to_fractions(std::span<const double> d, std::span<const double> P, double lower,
                                            std::span<const double> upper);

}  // namespace pre
