// Pressure zones: the cells that lie under a ceiling (a bridge deck, the roof of an opening),
// marked in cell_press with minus their zone number and given the ceiling elevation at their
// centre in cell_ceiling, from nodestring pairs or from one ceiling file; the ceiling
// friction of every zone; the internal-link pair that carries the overflow over a deck; and
// the cutting away of zone cells whose ceiling does not clear the bed. The flow solver turns
// the sign of cell_press while a cell is pressurised.
#pragma once
#include <string>

#include "solver/core/pool_view.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

inline constexpr double no_ceiling = -999.0;       // cell_ceiling of a cell in no zone
inline constexpr double no_overflow_weir = -998.9;  // a zone whose Ztop lies below has no overflow weir
// The ceiling roughness of the cells of a REZIDUZIVU file, the single-precision 0.02 widened.
inline constexpr double rezi_manning = static_cast<double>(0.02f);

// Nodestring approach: every zone between its upstream and downstream nodestring, with a
// FLAT (sloping from ZC1 upstream to ZC2 downstream) or PARA (ZC1 at both sides, ZC2 in the
// middle) ceiling; a cell in several zones keeps the last. Zones with an overflow weir
// append their withdrawal and release records to link_data and raise N_INTERNAL by 2 each.
void structure_pressure_flow(const MeshView& m, OneBased<int> cell_press, OneBased<double> cell_ceiling);
void structure_pressure_flow();  // on the pools and the records of the case

// File approach: the zones of the ceiling file (a 2DM mesh whose materials are zone numbers,
// or a REZIDUZIVU cell list when zone 1 has TYPE 4); node_z holds one value per vertex.
void pressure_ceiling_input(const MeshView& m, OneBased<int> cell_press, OneBased<double> cell_ceiling,
                            OneBased<double> node_z, const std::string& file);
void pressure_ceiling_input();

// A REZIDUZIVU file: every listed cell in zone 1 with its ceiling.
void read_pressure_ceiling(OneBased<int> cell_press, OneBased<double> cell_ceiling, const std::string& file);

// Zone cells of active cells whose ceiling is not above CELL_ELEV + WD_MIN leave the
// computation (cell_type 0) and the zone; returns how many, reported when any.
int pressure_cells_below_bed(OneBased<int> cell_type, OneBased<int> cell_press, OneBased<double> cell_ceiling,
                             OneBased<const double> CELL_ELEV);
void pressure_cells_below_bed();

}  // namespace sol
