// The drag of the flow obstructions (piers, decks, piles) on the cells they cover. Each
// body's submerged frontal area F = h (1 - POROSITY) W, with h the mean water level over its
// cells above its effective bottom (at most Height) and W its width across the flow, gives
// the drag 0.5 CD F |u| u, shared among its cells in proportion to their areas: a cell gets
// the drag coefficient 0.5 CD F / A, which src_uv turns into the implicit sink D |u| VOL.
#pragma once
#include <vector>

#include "solver/mesh/mesh_view.hpp"

namespace sol {

// cell_obstr of a cell covered by obstruction i alone is i, by i and then j it is j 1000 + i.
inline constexpr int obstruction_code_base = 1000;
inline constexpr int obstruction_max = obstruction_code_base - 1;  // the most a case can hold

// The sums over the cells of one obstruction, rewritten by every call.
struct ObstructionSums {
  double wse = 0.0, bed = 0.0, u = 0.0, v = 0.0;  // area-weighted [m3, m3, m3/s, m3/s]
};
// One entry per obstruction, sized once when the obstructions are set up.
inline std::vector<ObstructionSums> obstruction_sums;

// For every obstruction record of the case its F and A, and DRAG of every cell (0 where no
// obstruction covers it). An obstruction whose cells have no area stops the run.
void structure_obstruction_source(const MeshView& m, OneBased<const int> cell_obstr, OneBased<double> DRAG,
                                  OneBased<const double> WSE, OneBased<const double> U, OneBased<const double> V);

}  // namespace sol
