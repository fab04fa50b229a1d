// Holes deep enough for adult fish, and each panel's place along the channel: the station of
// the cross section nearest its centroid (column 1) and the signed distance along the
// channel to the nearest hole in another panel (column 11).
#pragma once

namespace sol {

// With H the HAB_ADULT depth, a panel has a hole when its largest depth is at least H (H > 0)
// or at least |H| below its mean depth (H <= 0). Each hole goes to the cross section whose
// centre is nearest the panel's deepest cell, each centroid to the nearest centre; then
// column 1 is the station of the centroid's cross section and column 11 is 0 when the hole
// nearest by cross-section number lies in the panel itself, else the station difference to it
// plus (or, upstream, minus) the distances centroid - centre and hole - centre; 1e20 without
// any hole. The lists go to the progress file. A centroid nearest a cross section of another
// panel stops the run.
void panel_holes();

}  // namespace sol
