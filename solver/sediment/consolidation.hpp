// consolidation: compaction of the bed layers of every cell when the solid fraction of their
// material grows, with the active layer kept at its thickness by refilling it from layer 2.
// It works on its arguments only and reads no module data; the growth of the solid fraction
// is an input, so no consolidation law is applied here. Layer 1 is the active layer; the
// bottom layer of a cell is not compacted.
#pragma once
#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

// P (N, Lmax, K) class shares of each layer's bulk volume, H (N, Lmax) layer thickness [m],
// phi (N, Lmax, K) solid fractions: updated for layers 1..nl(i) of each cell. dphi the growth
// of the solid fractions over the step; nl (N) the layers of each cell; f (N) a factor of each
// cell. acc (N) gathers the subsidence T (the sum of the thickness changes of layers
// 1..nl - 1, negative when the bed sinks) and q (N) receives T f. A layer whose new solid
// fraction or new thickness comes to 0 or less is left as it was. The refill of an active
// layer that shrank takes its material from layer 2 (at its new values, or its unchanged ones
// when it is the bottom layer) and thins layer 2 by as much, writing "error 2 in
// consolidation" when layer 2 had less than that; an active layer that grew by more than
// 1e-5 m writes "IN CONSOLIDATION, ERROR in thickness increase". Nothing stops the run.
void consolidation(Table3<double> P, Table2<double> H, Table3<double> phi, Table3<const double> dphi,
                   OneBased<const int> nl, OneBased<const double> f, OneBased<double> acc, OneBased<double> q);

}  // namespace sol
