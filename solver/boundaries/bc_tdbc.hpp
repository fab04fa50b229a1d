// Time-dependent water levels of boundaries: the faces of every LTDBC record take their
// level RBND(NVH) (and the saved level RBND(NVHB)) from a time-value function at TIME, or,
// for an exit on a rating curve, from the curve's level for the discharge leaving through the
// boundary, through a monitor line, or entering at the first discharge inlet, relaxed from
// step to step in Q_TDBC and logged to Output_MISC/<case>_EXITH_RC<i>.dat. Exits of a run
// started on a dry bed stay closed until their cell's water reaches the level. m, s, m3/s.
#pragma once
#include <span>
#include <vector>

#include "solver/boundaries/bc_mdot1.hpp"
#include "solver/boundaries/exit_flow.hpp"

namespace sol {

// What bc_tdbc builds at its first call and keeps for the run.
struct TdbcFaces {
  bool ready = false;
  int unit_base = 0;  // rating-curve log i is on unit unit_base + i
  // Per record of LTDBC in order and per boundary row with the record's boundary id, in row
  // order: the row, the variable code (NVH) and the source of the level, the time-value
  // function of a series or minus the boundary id of a rating curve.
  std::vector<int> tdbc_face;
  std::vector<int> first_entry;  // entry (from 0) where each record's rows begin, and the entry count last
};

inline TdbcFaces tdbc_faces;

struct TdbcTables {
  std::span<const int> LTDBC;  // per record IDBD, IVAR, ID_TVF
  std::span<double> Q_TDBC;    // relaxed rating-curve level per boundary id [m]
};

// One call at TIME. Rating curves first, each in record order: the discharge Q (IVAR -1: the
// outflow through the boundary's wet faces; 0: Q_NOW of the first discharge inlet; k > 0:
// through monitor line k), clipped at 0; its level h from the general function ID_TVF; Q_TDBC
// of the boundary relaxed towards h by 0.1 (IVAR -1) or 0.25 (IVAR > 0); with NITER <= 1 by
// 0.01, and not at all while it lies within 1e-4 |h| of h; taken at once for IVAR 0 and in the
// first two calls of a cold start. Then every face gets its level, at least its bed
// RBND(NVZB) + 1.1 WD_MIN.
void bc_tdbc(const MeshView& m, const BoundaryTable& bt, std::span<const InletQ> inlet_q, const DischargeSources& s,
             const ExitFlow& f, const TdbcTables& t);

// The same on the tables and fields of the run.
void bc_tdbc();

}  // namespace sol
