// Vegetation cover for fry and pre-smolt: the cover polygons of a shapefile, the points of
// them that stand in water (habitat_WetCover.dat), the cover map of the cells (mapped from
// the polygons and written to habitat_VegCover.2DM, or read back from a file of that layout)
// and the distance of every wet cell's centre to the nearest wet cover.
// Cover coordinates are in mesh-file units (GSCALE per metre); distances are returned in
// metres. A cell counts as wet for its cover points when cell_type > 0 and WD is deeper than
// the wet depth, and for its distance when cell_type > 0 and WD is at least the wet depth.
#pragma once
#include <span>
#include <string>

#include "solver/habitat/habitat_data.hpp"

namespace sol {

// Distance to the segment (x1, y1)-(x2, y2) of the point (px, py) along the perpendicular,
// or no_segment_foot when the foot of the perpendicular lies outside the segment; a segment
// within 1e-6 of vertical is measured across x.
inline constexpr double no_segment_foot = 1e10;
double point_segment_distance(double x1, double y1, double x2, double y2, double px, double py);

// Flags the points of habitat.cover that stand in a wet cell (the closing point of a ring
// takes its first point's flag), drops the polygons without one, sets habitat.wet_cover and
// writes the wet points to habitat_WetCover.dat. A point is looked for among the cells whose
// box reaches its bucket of a 100 x 100 grid over the mesh; the first that findel accepts
// holds it.
void clip_cover_polygons(const HabitatArrays& a, double wet_depth);

// ID_CELL of every cell: 1 when a kept cover polygon holds its centre, else 0.
void map_cover(const HabitatArrays& a, std::span<int> ID_CELL);

// habitat_VegCover.2DM: the cells with ID_CELL as their material, and the vertices.
void write_cover_map(const HabitatArrays& a, std::span<const int> ID_CELL);

// ID_CELL from the element lines of a cover 2DM file in the layout of habitat_VegCover.2DM,
// one a cell after three header lines. A file that ends early, an element line whose card is
// not that of its cell's shape or whose fields are not integers in their columns, more
// element lines than cells or node lines other than one a vertex stop the run naming the file
// (and the line).
void read_cover_map(const HabitatArrays& a, const std::string& name, std::span<int> ID_CELL);

// D_to_Cover of every cell [m]: -999 / GSCALE when dry, 0 under cover (ID_CELL >= 1), else
// the distance to the nearest wet cover point or to a ring edge next to one (along its
// perpendicular), found through a 100 x 100 grid of buckets over the wet cover points,
// searched ring by ring out from the centre's bucket until no unvisited bucket can hold
// anything nearer; -499 / GSCALE when no cover point stands in water.
void final_distance_to_cover(const HabitatArrays& a, std::span<const int> ID_CELL, std::span<double> D_to_Cover,
                             double wet_depth);

// The cover step: the cover shapefile read into habitat.cover, its wet points, the cover
// map (mapped and written when the cover 2DM name begins with NO_USE, else read from that
// file) and D_to_Cover of every cell.
void distance_to_cover_2d(std::span<double> D_to_Cover, const HabitatArrays& a, double wet_depth);

}  // namespace sol
