// The cross sections measured on the flow field: 61 samples from the LEFT end through the
// centre to the RIGHT end, the channels (runs of wet samples), wetted width, area, depths,
// mean velocity and water surface, the thalweg, the water-surface slope, and their files.
#pragma once
#include "solver/habitat/habitat_data.hpp"

namespace sol {

// The inverse-distance mean at (x, y) of `values` over cell c (which holds the point) and
// its face neighbours that are active and at least wet_depth deep (by WD); weights
// 1 / max(distance to the cell centre, 1e-20).
double idw_cell_value(double x, double y, OneBased<const double> values, OneBased<const double> CELL_X,
                      OneBased<const double> CELL_Y, OneBased<const double> WD, double wet_depth,
                      OneBased<const int> LCLFC1, OneBased<const int> LCLFC3, OneBased<const int> cell_type, int c);

// The vertex values at (x, y) inside cell c: the plane through a triangle's corners, the
// inverse-distance mean of a quadrilateral's; another vertex count stops the run.
double vertex_value_at_point(double x, double y, OneBased<const double> values, OneBased<const double> X,
                             OneBased<const double> Y, OneBased<const int> LCLVT1, OneBased<const int> LCLVT2, int c);

// Samples every cross section, finds its channels (more than 10 stop the run) and sums its
// wet samples into the record; writes the channel line of each to the progress file.
void sample_cross_sections(const HabitatArrays& a);

// The thalweg of every cross section (the lowest channel thalweg; the centre with no channel)
// and habitat_Thalweg.dat in mesh units.
void write_thalweg_file();

// The water-surface slope of every cross section: the difference of WSE_avg over the
// distance between the nearest cross sections with channels on either side (one-sided at
// the ends of that run); 0 without two such cross sections.
void xs_water_surface_slopes();

// xs_water_surface_slopes, then habitat_XS.dat in the unit system of 2D_FORMAT.
void write_xs_file();

}  // namespace sol
