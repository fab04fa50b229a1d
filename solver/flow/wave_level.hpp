// The wave level [m] of the radiation force: across each face the rise, from the face's first
// cell to its second, of a level whose slope pushes the water as the waves do (the wave step
// builds it, coast_radiation_stress.hpp). The flow takes these jumps as it takes the jumps of
// its water surface: in the cell's Green-Gauss slope force -g h sum(LOUT AREA n zeta_f) and
// in the compact difference of the momentum interpolation, so that a water surface whose
// jumps cancel the waves' stands still with no cell-to-cell mode. A boundary face holds the
// level of the face relative to its cell.
#pragma once
#include "solver/mesh/gradients.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The wave level of face f relative to cell c: on c's side of an interior face the share
// WTF (first cell) or -(1 - WTF) (second cell) of the jump, as an interpolated face value
// stands from its cell; a boundary face its own value.
inline double wave_level_from(const MeshView& m, OneBased<const double> Z, int c, int f) {
  const int c1 = m.cell1(f), c2 = m.cell2(f);
  if (c1 == c2) return Z(f);
  return c == c1 ? m.WTF(f) * Z(f) : -(1.0 - m.WTF(f)) * Z(f);
}

// store(c, sx, sy) with the sums over the faces of every cell c that taken(c) holds of
// LOUT AREA n times the wave level of the face relative to c.
template <class Taken, class Store>
void wave_level_sums(const MeshView& m, OneBased<const double> Z, Taken taken, Store store) {
  green_gauss_sums_of(m, taken, [&](int c, int f) { return wave_level_from(m, Z, c, f); }, store);
}

// GX, GY (a water-surface gradient) += the slope of the wave level, the sums over VOL.
inline void add_wave_level_slope(const MeshView& m, OneBased<const double> Z, OneBased<double> GX,
                                 OneBased<double> GY) {
  wave_level_sums(m, Z, [](int) { return true; }, [&](int c, double sx, double sy) {
    GX(c) += sx / m.VOL(c);
    GY(c) += sy / m.VOL(c);
  });
}

}  // namespace sol
