// Face values of the flow variables: gen_face_all for one variable on every face, chosen by
// its variable code, and face_wse, the face water surface of the full 2-D solver with the
// water-surface slope force (or gradient) it implies. Every call overwrites its output.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/mesh/face_extrap.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// out(f) = phi(c1) + WTF (phi(c2) - phi(c1)) on every face, then the boundary treatment of
// `code`: NVH, NVHH, NVWD, NVVIS and the transported quantities by face type; -1 none;
// -10 every live boundary face extrapolated; -NVWD the depth with dry cells taken as dry
// (a face between two dry cells gets 0, a face with one wet cell that cell's depth). In the
// overland solvers a channel-land interface face (channel_network) then takes for NVWD the
// mean of max(level - face bed, 0) and the land cell's depth WD, for NVH the mean of
// max(level, face bed) and the land cell's level, for any other code the land cell's value.
void gen_face_all(int code, OneBased<const double> phi, OneBased<double> out, const MeshView& m,
                  const BoundaryTable& bt, const FlowFields& flow);

// Whether gen_face_all extrapolates the depth of a boundary row's face from its cell (INLET-V
// and WALL faces, EXIT-AD taken as the level takes it, unless USER(2) = 1).
bool depth_extrapolated(const MeshView& m, const BoundaryRow& row, const FlowFields& flow);

// Face water surface of the full 2-D solver (code NVH, or NVHH for its correction) from the
// cell levels WSE. Mode 1 subtracts the slope force g WD sum(LOUT AREA n eta_f) from SX, SY;
// any other mode overwrites SX, SY with the water-surface gradient.
void face_wse(int mode, int code, OneBased<const double> WSE, OneBased<double> out, OneBased<double> SX,
              OneBased<double> SY, const MeshView& m, const BoundaryTable& bt, const FlowFields& flow);

}  // namespace sol
