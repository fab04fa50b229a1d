// The bank step of the failure-based bank model (bank modes 3 and 4). At each bank step every
// RETREAT profile is brought into line with the mesh, its toe scoured by the averaged excess
// shear, and the bank fails by its factor of safety (cohesive) or falls to its angle of repose
// (non-cohesive); the retreats of the profile nodes are spread along the bank lines and the
// failed material becomes the supply of the deposition zones. Mode 3 then moves the bank
// vertices of the mesh, mode 4 lets toe and top jump from vertex to vertex on a fixed mesh.
// The data are those of core/bank_profile_data.hpp and core/bank_data.hpp; profiles p are
// numbered from 1, vertex arrays are one-based views.
#pragma once
#include <array>
#include <string>

#include "solver/core/bank_profile_data.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The work of one bank step, shared by the scour, the failure rules and the step itself.
struct BstemWork {
  // the profile being processed as it was before the step, filled by the toe scour
  std::array<double, MAX_NumberofPointsXsec> D_OLD{}, Z_OLD{};
  std::array<double, max_bank_layers> AREA_ERODED{};  // [m2] eroded from each layer by the last toe scour
  double bank_scour_time = 0.0;  // [s] duration of the scour: the profile's TIME_BANK
  int first_step_done = 0;       // 0 until the first bank step of this run has been completed
  std::string log_line;          // a line of the bank log, its room taken at the first bank step
};
inline BstemWork bstem_work;

// ---- one profile ----

// Toe scour of profile p over bank_scour_time: the wetted points move back by the excess
// shear, the eroded area of each layer goes to AREA_ERODED and the pore-free area of each
// class to bank_profiles.Scour_Solid, less what the toe deposit covers.
void bstem_bank_scour(int p);

// Failure of the non-cohesive profile p by its angle of repose, after its toe scour: the bank
// steps back by the area the scour took from the layers between the water line and the toe.
void bstem_noncohesive_failure(int p);

// ---- all profiles ----

// Brings every RETREAT profile into line with the mesh elevations ELEV at its toe and top
// nodes; a bank lower than FLAT_BANK_HEIGHT gets the flat-bank flag as its top retreat.
void bstem_profile_update(OneBased<const double> X, OneBased<const double> Y, OneBased<const double> ELEV);

// A flat profile takes the larger toe retreat of its nearest non-flat neighbours.
void bstem_neighbour_retreat();

// Toe and top retreat and failed_solid of every bank node between two profile nodes,
// interpolated along the toe and top lines.
void bstem_interpolate_retreat(OneBased<const double> X, OneBased<const double> Y, OneBased<const double> ELEV,
                               int sed_nfract);

inline constexpr int unit_bank_log = 46;  // <case>_BANK_LOG.dat while a bank step writes to it

// One bank step of all RETREAT profiles at the run's current time. Every cohesive profile
// whose failure is evaluated adds a line to <case>_BANK_LOG.dat (open from the first bank
// step of the run, begun with its header by a cold start or a hot start that finds no file;
// flushed at every step): the time
// [hr], the bank, the least factor of safety found and its plane: angle [degrees], base
// point and exit (lateral distance and elevation [m]), crack depth [m]; the plane is 0 when
// no base point was tried.
void bstem_step(OneBased<const double> X, OneBased<const double> Y, OneBased<const double> ELEV, int sed_nfract);

// ---- the mesh ----

// Mode 3: moves the lateral vertices of every bank node by its toe and top retreat, from the
// positions X_old, Y_old taken before the move; ELEV follows along each bank face.
void bstem_retreat_vectors(OneBased<double> X, OneBased<double> Y, OneBased<double> ELEV,
                           OneBased<const double> X_old, OneBased<const double> Y_old);

// Mode 3, at a bank step: the lines move (bstem_retreat_vectors, from the positions it copies
// into XO, YO first) and the mesh relaxes and remaps its bed (bank_mesh_remap); every cell's bed
// follows the mean change of its vertices, bank cells too (sized by bank_ground_size). What the moves
// and the remap take from the cells' ground (each cell's area times its bed, before less
// after; the ground the mesh's edge takes in or gives up as it moves left out) is the banks'
// supply, laid as deposition in the sub-step's bed exchange on each node's deposition zone or,
// without one, on the cells at its toe (bank_ground.hpp). A cell around a node's line, or
// beyond its ends, is the first such node's; what the cells away from the lines moved is
// shared by the nodes in the shares of their own. wet is the cells' wet flag.
void bstem_move_mesh(const MeshView& m, OneBased<const int> wet, OneBased<double> XO, OneBased<double> YO);

// Modes 3 and 4: no bed exchange in the bank cells on the face of a bank that is not flat. With
// `load_took` (the cells' areas [m2]) their load has already taken the exchange, as the
// equilibrium model's does: what it took came from the bank and is booked as the banks' supply
// in the sediment budget.
void bstem_update_cells(int sed_nfract, OneBased<const double> load_took = {});

// Mode 4, after a bank step: toe and top jump to the next vertex along the bank line once 0.6
// of the spacing has accumulated; bank cells, deposition zones and the ground left behind
// follow (X, Y, ELEV and CELL_ELEV of m). What a node's jumps and grading take from the ground
// of the cells around its line (or give it) is the banks' supply: it goes as deposition to the
// node's deposition zone, or without one to the cells at its new toe (bank_ground.hpp), in the
// bed exchange of the sub-step, which the bed update then lays; wet is the cells' wet flag.
void bank_fixed_mesh_top(const MeshView& m, OneBased<const int> wet);

}  // namespace sol
