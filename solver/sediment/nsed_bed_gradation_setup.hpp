// The layered bed of every cell of a mobile-bed run, made once on the first sediment call of a
// cold start from the bed zones of the sediment block: the layer count (nlay), the layer
// thicknesses (lay_thick), the class fractions (P_bed), the solid fractions
// (bed_solid_fraction, solid_fraction) and, with cohesive sediment, the cohesive type of every
// layer (cohesive_type). A zone layer may take its thickness and gradation from a file of
// survey points, a layer's thickness from a 2DM dataset, and layers 2.. the surface gradation
// of an earlier run's restart file (ZEROing, in P_bed_old).
//
// A gradation data file holds one survey point a line: X Y thickness f1 .. fn (n size
// classes; the fractions are scaled to sum to 1, so percent does as well). Lines starting
// "//" or "!" are comments, "EN" turns the following points from feet into metres, and
// "COHESIVE <word> <word> <type>" gives the zone layer its cohesive type.
#pragma once
#include <span>

#include "solver/mesh/mesh_view.hpp"

namespace sol {

// Sets the bed of every cell from sed.bed_zone and sed.CELL_SOIL, in this order: the zone
// records; the gradation data files of the zone layers whose thickness is 0 or less (the
// point limit is the integer part of 0.1 - thickness); the thickness datasets; ZEROing;
// the active layer's gradation and the solid fractions, a negative first fraction of the
// deepest layer dropping that layer. Writes "==> MIN MAX of (1-Porosity)= " with the smallest
// and largest solid fraction to the sediment log, then frees bed_zone and CELL_SOIL. Reads
// CELL_X, CELL_Y, CELL_ELEV and the cell-vertex lists of `m`; `node_scratch` holds NVERT
// values for the datasets.
void nsed_bed_gradation_setup(const MeshView& m, std::span<double> node_scratch);

// Reads the gradation data file of layer `layer` of zone `zone` (at most `max_points` points)
// and sets lay_thick and P_bed of that layer in every cell of the zone: the nearest point's
// values, or the distance-weighted mean of the nearest point and the nearest of up to three
// others that lie on the opposite side of the cell centre.
void read_bed_gradation_file(int zone, int layer, int max_points, std::span<const double> CELL_X,
                             std::span<const double> CELL_Y);

}  // namespace sol
