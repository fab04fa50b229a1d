// nsed_bed_update: the active layer (layer 1) carved out of the top of the subsurface layers
// once the bed of every cell is set up, then the removal of subsurface layers thinner than
// 1 mm. Runs once on the first sediment call of a cold start.
#pragma once

namespace sol {

inline constexpr double thinnest_layer = 0.001;  // [m] a thinner subsurface layer is removed

// By mod_alayer the target thickness T is nalt [m] (1) or nalt d90 of layer 2 (2); any other
// value sets up no active layer. Layer 2 thicker than T gives T of it; a thinner layer 2 is
// taken whole, and with a third layer the rest (up to all of it) comes from layer 3, mixed by
// volume. thik_al is the active layer's solids per bed area: its thickness over
// sum P_bed / bed_solid_fraction. Method 2 reports the mean d90 [mm] and thik_al [m] of the
// cells whose active layer fits in layer 2 ("==> Average d90(mm) & active layer thickness(m)
// on river bed: ") to the sediment log.
void nsed_bed_update();

}  // namespace sol
