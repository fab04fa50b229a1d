// The direction of the bed load through every face for every size class, in radians
// counter-clockwise from the x axis, recomputed once per sediment step in three stages: the
// flow direction at the face, plus the deviation of the secondary flow of bends
// delta = atan(A h F / Rc) (A = 2 C_SPIR / 0.41^2, F = 1 - sqrt(g) n / (0.41 h^(1/6)) >= 0, |delta|
// at most 0.5236), then turned by the bed slope: the unit direction plus the downslope vector
// B |grad z| (1 - suspended share) / sqrt(Shields number), B = C_GRAV1 / 0.85 (Struiksma).
// The per-cell terms are interpolated to the faces between two wet cells; other faces keep
// the flow direction.
#pragma once
#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The angle of the vector (a, b) in (-pi/2, 3 pi/2), with |a| at least 1e-10 (a = 0 counts as
// positive): atan(b / a), plus 3.1415926535898 when a < 0.
double guarded_angle(double a, double b);

// What the bed-load direction reads of the flow and the bed, per face (FACE_U, FACE_V) or
// per cell (the rest).
struct BedLoadFlow {
  OneBased<const double> FACE_U, FACE_V;      // face velocity [m/s]
  OneBased<const int> cell_wet;               // 1 wet, 0 dry
  OneBased<const double> WD;                  // depth [m]
  OneBased<const double> N_MANN;              // Manning's n
  OneBased<const double> ustar;               // shear velocity u* [m/s]
  OneBased<const double> SLP_BEDX, SLP_BEDY;  // bed gradient, positive uphill
  OneBased<const double> inv_radius;          // signed 1/Rc of the streamlines [1/m], positive turning left
};

// Stage 1: sed_angle (NFACE x sed_nfract) of every face and class, the angle of (FACE_U, FACE_V).
void sed_direction_init(OneBased<const double> FACE_U, OneBased<const double> FACE_V, Table2<double> sed_angle);

// Stage 2: adds the secondary-flow deviation ((1 - susp_frac) delta of each wet cell, in
// `work`) to the faces between two wet cells. Nothing with mod_transport_mode 2.
void sed_secondary_flow(const MeshView& m, OneBased<const int> cell_wet, OneBased<const double> N_MANN,
                        OneBased<const double> WD, OneBased<const double> inv_radius, Table2<const double> susp_frac,
                        Table2<double> work, Table2<double> sed_angle);

// Stage 3: turns the faces between two wet cells by the bed-slope vector (its x and y
// components per wet cell and class in work1, work2), with SPEC_GRAV and DIAM_medium of the
// sediment module and C_GRAV1 of the run; brings every other angle back into
// (-pi/2, 3 pi/2). Nothing with mod_transport_mode 2.
void sed_gravity_struiksma(const MeshView& m, OneBased<const int> cell_wet, OneBased<const double> ustar,
                           OneBased<const double> SLP_BEDX, OneBased<const double> SLP_BEDY,
                           Table2<const double> susp_frac, Table2<double> work1, Table2<double> work2,
                           Table2<double> sed_angle);

// The three stages in their order into bedload_dir of the sediment module, from its susp_frac,
// with Ve and Vd as work arrays: stage 1; with SECONDARY_FLOW (run.mod_secondary_flow) 1,
// GRAVITY_EFFECT raised from 0 to 1 (it stays so) and stage 2; with GRAVITY_EFFECT 1 stage 3,
// with 2 the stop "Not ready for Wu nsed_solver".
void sed_direction(const MeshView& m, const BedLoadFlow& flow);

}  // namespace sol
