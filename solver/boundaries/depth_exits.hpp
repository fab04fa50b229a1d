// Exits whose water level is the normal depth (Manning's formula, bc_exit_normal) or the
// critical depth (bc_exit_cr) of the cross-section their boundary faces trace over the bed,
// for the discharge leaving through them. Each exit keeps the points of its section and a
// level table; the levels are logged to Output_MISC/<case>_NormalD<i>.dat and
// <case>_CriticalD<i>.dat. m, m2, m3/s.
#pragma once
#include <array>
#include <span>
#include <vector>

#include "solver/boundaries/boundary_logs.hpp"
#include "solver/boundaries/exit_flow.hpp"

namespace sol {

// The cross-section of an exit and its level table.
struct ExitSection {
  // per face of the exit, in boundary-row order: plan length, slant length (with the bed
  // elevations of its vertices) and bed level (mean of its two vertices) [m]
  std::vector<double> plan, slant, bed;
  double z_min = 0.0, z_top = 0.0;  // lowest face bed and top of the table [m]
  double dz = 0.0;                  // level step of the table [m]
  // nlev + 1 rows from z_min: level [m], flow area [m2], top width and wetted perimeter [m]
  std::vector<double> Z, A, B, P;
};

// What an exit kind builds at its first call and keeps for the run.
struct DepthExits {
  bool ready = false;
  int unit_base = 0;                     // the log of exit i is on unit unit_base + i
  int calls = 0;                         // calls made in this run
  std::vector<std::array<int, 2>> pairs;  // (boundary row, exit number) of all exits, exit by exit
  std::vector<ExitSection> section;       // exit i at entry_of(i)
};

inline DepthExits normal_exits, critical_exits;

// The rows of the table a level reads: A, B and P interpolated at z, and the slopes of B and P.
struct LevelValues {
  double A = 0.0, B = 0.0, P = 0.0;
  double dB = 0.0, dP = 0.0;  // per metre of level
};

// The section of the exit's faces (rows of `pairs` naming `exit`) over the bed ELEV and its
// level table: z_top 0.1 above the highest of z_min + max(elev_max - z_min, 10) and the
// highest face bed, about 0.02 m steps (50 to 999 of them), B and P summed over the faces
// below each level and A summed up from the bottom row. False when the exit has no face.
bool build_exit_section(const MeshView& m, const BoundaryTable& bt, std::span<const std::array<int, 2>> pairs,
                        int exit, double elev_max, ExitSection& s);

// The first call of an exit kind: the pairs of the boundary rows whose id is ids[i - 1] with
// exit i, the units of the logs, and the log of every exit opened (kept open for the run) as
// Output_MISC/<case><suffix><i>.dat; a thousandth exit stops with `index_stop`.
void start_depth_exits(DepthExits& d, const BoundaryTable& bt, const std::vector<int>& ids, const char* suffix,
                       const char* index_stop, const BoundaryLogTexts& texts);

// Whether a call builds the level tables: while ITIME < 2, in the first two calls of a hot
// start, in every call of a mobile-bed run, and whenever an exit has no table yet.
bool tables_due(const DepthExits& d);

// The table at z: the first row above z and the one below it, linearly (the last interval
// extended above the table).
LevelValues table_lookup3(double z, const ExitSection& s);

// Normal-depth exits: per exit the discharge (Q_method < 0 the outflow through its wet faces,
// > 0 through monitor line Q_method, 0 the first discharge inlet's, not below 0), its normal
// depth by Newton's method on the conveyance A^(5/3)/P^(2/3) = n Q / sqrt(S), with the
// composite Manning n of its wet faces and vertical walls above the table, at least
// z_min + 1.1 WD_MIN. Each face's level then moves 1 % of the way to it per step (at once
// while ITIME < 2; a negative IDBD only raises the level), never below z_min + 2 WD_MIN nor a
// positive WSE_MIN, into RBND(NVH) and RBND(NVHB).
void bc_exit_normal(const MeshView& m, const BoundaryTable& bt, std::span<ExitNormal> exits,
                    std::span<const InletQ> inlet_q, std::span<const MonitorLine> lines, const ExitFlow& f,
                    double elev_max);
void bc_exit_normal();

// Critical-depth exits: per exit the outflow through its wet faces and the level where
// A^1.5 / sqrt(B) = Q / sqrt(9.808 cos(Slope) / H_Loss), by Newton's method from the level of
// the step before (from the middle of the table in the first steps and after a step without
// outflow), at least z_min + 1.1 WD_MIN; relaxed 0.2 new, 0.8 old except in the first two
// steps of a cold start; RBND(NVH) of every exit face.
void bc_exit_cr(const MeshView& m, const BoundaryTable& bt, std::span<ExitCr> exits, const ExitFlow& f,
                double elev_max);
void bc_exit_cr();

}  // namespace sol
