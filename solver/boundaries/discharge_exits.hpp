// Rules that change the discharge Q_NOW of an outflow record after bc_mdot1 has set it for
// the step: the drawdown of a reservoir at a prescribed rate (bc_drawdown, logged to
// <case>_DD1.dat) and the exits whose outflow opens with the water level at their faces
// (bc_exitQ_special). m, s, m3/s; Q_NOW is positive into the domain.
#pragma once
#include <span>

#include "solver/boundaries/exit_flow.hpp"
#include "solver/flow/bc_mdot.hpp"

namespace sol {

inline constexpr int unit_drawdown_log = 492;  // <case>_DD1.dat, opened by the case-file reader

// The drawdown record, its storage curve (levels sc_wse, surface areas sc_area) and its
// discharge-capacity curve (levels dc_wse, capacities dc_q), rising in level.
struct DrawdownCurves {
  std::span<const Drawdown> drawdown;
  std::span<const double> sc_wse, sc_area, dc_wse, dc_q;
};

// The outlet record ID_EXIT, whose Q_NOW holds the drawdown rate in ft/day (negative for a
// lowering), passes q_req = a r + q_in: the outflow that lowers the reservoir level z (WSE of
// WSE_CELL_ID) at the rate r with the surface area a at z and the inflow q_in (Q_NOW of
// ID_INLET), at most the capacity at z, and below WSE_MIN at most the inflow. A level outside
// either curve stops the run. Writes a line to <case>_DD1.dat every ITIME_FREQ steps.
void bc_drawdown(const DrawdownCurves& c, std::span<InletQ> inlet_q, const ExitFlow& f);
void bc_drawdown();

// Each special exit scales Q_NOW of its record ID_Q by the opening factor
// f = min(((eta - Z_base) / (Z_top - Z_base))^1.5, 1) (0 at or below Z_base), eta the mean
// water surface of the record's wet cells, and type 2 also by the gate factor: Multiplier
// when it is at most 1, else 1 up to Z_min rising as ((eta - Z_min) / (Z_max - Z_min))^Exponent
// to Multiplier at Z_max. An exit whose cells are all dry passes nothing.
void bc_exitQ_special(const BoundaryTable& bt, const InletTable& inlets, std::span<const ExitSpecial> exits,
                      const ExitFlow& f);
void bc_exitQ_special();

}  // namespace sol
