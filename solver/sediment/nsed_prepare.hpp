// The preparation of the transport of one sediment step, from the flow of the pass, before
// its first sub-step: the initial sediment state of a new run, the overbank faces, the fall
// velocities, the suspended share of every class (transport mode), the bed-load direction
// with its secondary-flow and bed-slope turns, the bed-slope factor of the capacity
//   slope_ratio = 1 - s C_GRAV2 h^(1/3) / (9.808 n^2) for a flow down the bed (s < 0),
// the sediment-to-flow velocity ratio r and the bed-load face fluxes
//   qs_face = AREA |V_f| r cos(theta - normal angle)   [m2/s].
// They stay fixed for every sub-step of the step.
#pragma once
#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The flow of the pass as the preparation reads it.
struct TransportFlow {
  OneBased<const int> cell_wet;                  // > 0 wet
  OneBased<const double> WSE, WD, U, V;          // water surface, depth [m], velocity [m/s]
  OneBased<const double> N_MANN;                 // Manning's n
  OneBased<const double> SLP_BEDX, SLP_BEDY;     // bed gradient, positive uphill
  OneBased<const double> ustar;                  // bed shear velocity u* [m/s]
  OneBased<const double> inv_radius;             // signed curvature 1/Rc [1/m] of the streamlines
  OneBased<const double> FACE_U, FACE_V;         // face velocity [m/s] of the last outer iteration
  OneBased<const double> SWEPT_FLUX;             // [m2/s] swept by each face of a moved mesh; empty: none
  OneBased<double> face_work;                    // NFACE or more entries of scratch
};

// The pool slices of the pass: wet flags in ISCR, u* in PCFU1, 1/Rc in COEFP, the face
// velocities UFACE and VFACE, SWEPT_FLUX, SCR1 as the scratch.
TransportFlow transport_flow();

// susp_frac by mod_transport_mode: -1 (or any negative) each class by its
// class_transport_mode (0 Rouse number, 1 bed load 0, 2 suspended 1), 0 every class by the
// Rouse number with the summary, 1 all 0, 2 all 1. Every class's code is checked before any
// column is filled; a bad one stops "Stopped in nsed_solver mod_transport_mode #2" (code 2),
// a mode above 2 "Stopped in nsed_solver mod_transport_mode #1" (code 1).
void transport_mode_split(OneBased<const int> cell_wet, OneBased<const double> ustar, int NTSTEP);

// slope_ratio of every cell: 1 in a dry cell or where the flow runs level or uphill, else
// 1 - s C_GRAV2 WD^(1/3) / (9.808 N_MANN^2), s the bed slope along (U, V).
void bed_slope_ratio(const TransportFlow& flow, OneBased<double> slope_ratio);

// qs_face of every face and class from bedload_dir, sed_vel_ratio (interpolated with WTF) and
// the face speed: the normal flux AREA |V_f| r cos(theta - normal angle) without overbank
// cells; with them (N_OVERBANK > 0) the components r |V_f| cos theta into qs_face and
// r |V_f| sin theta into qs_face_y, which nsed_overbank turns into the face fluxes.
void bedload_face_fluxes(const MeshView& m, const TransportFlow& flow);

// A dry cell's load equation is left out (its load lies on its bed): a face beside it (a
// `cell_type` below 1 on either side) carries no load in any class.
void dry_faces_carry_nothing(const MeshView& m, OneBased<const int> cell_type);

// The whole preparation, in its order, into the sediment module's arrays. run.sed_step_count
// 0 marks the first step of a new run, which clears the initial state (nsed_init). With N_OVERBANK >= 1 the overbank faces are set up
// (and qs_face_y made) at that step or at the first step after a hot start. `mesh_moved` 1:
// the swept flux of every face leaves every class's qs_face.
void nsed_prepare(const MeshView& m, const TransportFlow& flow, int mesh_moved, int NTSTEP);

}  // namespace sol
