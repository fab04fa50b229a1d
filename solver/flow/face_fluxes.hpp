// Face quantities of the full 2-D solver built from the cell values: the face normal velocity
// VELF (velf1, by momentum interpolation or linear interpolation), the face depth and the
// start of the face flux CONV = VELF AREA (face_wd), the flux itself CONV = h_f VELF AREA in
// m3/s with the mass imbalance of every cell (convec), and the face velocity components
// (face_uv). Boundary faces follow their type in LBND.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/mesh/face_extrap.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The pressure zones (ceilings) as the face routines read them; empty without zones.
struct PressureZones {
  OneBased<const int> cell_press;          // zone of the cell, > 0 while the water touches the ceiling
  OneBased<const double> cell_ceiling;     // ceiling elevation [m]
  OneBased<const double> cell_press_area;  // sum over the faces of centre-to-face distance times AREA [m2]
  OneBased<const double> WSEO;             // water surface of the previous time level [m]
};

// Face components x, y of the face velocity, kept for the sediment step and the face-velocity
// file; empty views where the run keeps none. The linear pair is the one of the preceding
// linear call (read by momentum interpolation only).
struct FaceComponents {
  OneBased<double> FU, FV;
  OneBased<const double> FU_lin, FV_lin;
};

// CONV = VELF AREA (less the swept flux of a mesh moved in this step), then the depth HF of
// every face: the upwind depth blended towards the scheme SCHEME_VAR(NVH) by 1 - DAMP_VAR(NVH)
// (the slot depth in pressurised cells), 0 on dry faces; boundary faces by type. Reads U, V,
// WD, CEL (EXIT-AD faces) and dryf of `flow`.
void face_wd(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow, OneBased<const double> WSE,
             OneBased<const double> VELF, OneBased<const double> SWEPT_FLUX, const PressureZones& zones,
             OneBased<double> HF, OneBased<double> CONV);

// CONV *= HF: the face flux in m3/s. At IPRT >= 2 writes the largest and the summed mass
// imbalance (net outflow plus the rate of storage) of the cells to the run summary.
void convec(const MeshView& m, OneBased<const double> HF, const WaterStorage& storage, OneBased<const double> WSE,
            const PressureZones& zones, OneBased<double> CONV);

// UF, VF: U and V interpolated to every face (0 on dry faces), boundary faces by type and
// flow direction (CONV); a wall takes the wall velocity in viscous runs unless MODE is 2.
// Under the overland solvers CONV is VELF, and a boundary face where the water enters takes
// VELF / AREA along its normal (given level, free exit, inlet), every other one the cell's
// velocity.
void face_uv(int MODE, const MeshView& m, const BoundaryTable& bt, OneBased<const int> dryf, OneBased<const double> U,
             OneBased<const double> V, OneBased<const double> CONV, OneBased<double> UF, OneBased<double> VF);

// The water-surface fields of momentum interpolation.
struct SurfaceSlope {
  OneBased<const double> WSE;     // cell water surface [m]
  OneBased<const double> GX, GY;  // its gradient
  OneBased<const double> PCFU1;   // momentum-interpolation coefficient of each cell
  OneBased<const double> Z;       // wave level jump of each face [m] (wave_level.hpp); empty: no waves
};

// The face normal velocity OUT of every face. MODE above 1: n . (U, V) interpolated with WTF
// (MODE 2 leaves velocity inlets as they are); MODE 1: momentum interpolation, adding
// PDAMP PCFU1_f ((grad eta)_f . n - (eta2 - eta1) RDISP) and the relaxation share
// (OUT_old - L_old) URF/(1 + URF) of NVU, L_old the linear velocity of the previous call
// (mode 3); MODE -99 without that share. Dry faces 0; boundary faces by type. Reads U, V,
// CEL and dryf of `flow`.
void velf1(int MODE, const MeshView& m, const BoundaryTable& bt, const FlowFields& flow, const SurfaceSlope& slope,
           OneBased<const double> L_old, OneBased<double> OUT, const FaceComponents& components);

// ---- the fields of the pools ----

// U, V, WD, CONV and dryf, with the celerity of the EXIT-AD cells in the slice CEL.
FlowFields flow_fields(const Slice& CEL);
// WD, VOL and their two older levels.
WaterStorage water_storage();
// The pressure-zone slices; empty views without zones.
PressureZones pressure_zones();
// UFACE, VFACE with the linear pair UFACE2, VFACE2 of a mobile-bed run; empty otherwise.
FaceComponents face_components();

}  // namespace sol
