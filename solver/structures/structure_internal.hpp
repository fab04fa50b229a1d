// The internal records: withdrawals and releases of water along nodestrings inside the mesh,
// alone or paired into links whose release gives back the withdrawal's discharge now or
// after a lag. Their set-up before the time loop, the discharge of every record once per
// step, and the logs Output_MISC/<case>_INTERNAL<k>.dat of the weir, overflow, crossing and
// rating kinds. The sources they add in the outer iteration are in flow/internal_sources.
// SI units inside (m, s, m3/s); a positive Q leaves the mesh through the record's string.
#pragma once
#include "solver/core/pool_view.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/structures/structures.hpp"

namespace sol {

// ITVF codes of the discharge kinds.
inline constexpr int internal_weir = -10, internal_overflow = -20, internal_crossing = -30;
inline constexpr double least_lag = 1e-10;  // [s]; a release with a longer lag reads a history

// Faces, acting cells and their slots of every record's string: a withdrawal acts on the
// side of its string's first cell when the string runs along its faces' vertex order, a
// release on the other side. BCDATA strings become face lists. Every lagged release gets a
// history, written by its withdrawal, whose IB_ID becomes -(999 + n). Records other than
// constants are refused in a steady run, whose time loop computes no discharges.
void structure_internal_init(const MeshView& m, OneBased<const int> cell_type);
void structure_internal_init();  // on the pools

// The levels one string of a record measures: its wet length [m] and the mean level of its
// wet cells (or of its BCDATA faces), with the velocity head when HEAD is 1.
struct InternalSide {
  double wet_length = 0.0;
  double level = dry_side_level;  // [m]; -99999 when dry
  bool dry = true;
};

// The discharge of the weir kinds over one crest or the segments of a crest profile, with
// the submergence factor (1 - r^a)^b, free flow for a <= 0. crest: the log's crest column.
double internal_weir_discharge(const LinkData& l, double Hu, double Hd, double L, double WD_MIN, double& crest);

// Once per step: Q of every record for TIME, the lag histories kept, the logs written. A
// weir or crossing withdrawal in the unsteady steps of the full solver (LinkData::coupled)
// only seeds the step with its relaxed Q: link_flux and the water-surface correction meet
// its law within the step, and links_after_flow logs it.
void structure_internal(const MeshView& m, const StructureCells& cells);
void structure_internal();  // on the pools

// In every outer iteration: the law of every coupled withdrawal at the levels the iteration
// starts from, with its slopes with the mean levels of its two sides' cells (LinkData::law).
// The correction passes meet it at their own levels (link_discharges), so that what the
// link passes is its law at the levels of the end of the step, whatever the step.
void link_flux(const MeshView& m, const StructureCells& cells);
void link_flux();  // on the pools

// After the flow of a step: every coupled withdrawal's history point of the step takes what
// the step passed, and its log line shows that with the levels the step left.
void links_after_flow(const MeshView& m, const StructureCells& cells);
void links_after_flow();  // on the pools

inline StructureLogs internal_logs;

}  // namespace sol
