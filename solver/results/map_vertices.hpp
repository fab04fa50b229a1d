// The vertex values of the result maps: cell fields brought to the vertices by
// cell_to_vertex2 with the interpolation mode and variable code of each quantity, the vertex
// water surface and depth, and the vertex velocity. The work arrays of the maps are module
// data kept between calls, so that only the first output of a run allocates them.
#pragma once
#include <span>
#include <vector>

#include "solver/core/boundary_table.hpp"
#include "solver/mesh/face_extrap.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// Work arrays of the vertex, Tecplot and VTK maps; sized by the writers at each call.
struct MapWork {
  std::vector<double> celerity;         // per cell: the celerity of the EXIT-AD cells [m/s]
  std::vector<double> wsum;             // per vertex: the weight sums of an interpolation
  std::vector<int> icell;               // per cell: the cells an interpolation takes
  std::vector<int> marks;               // per vertex: 1 at a vertex of a wet cell under a ceiling
  std::vector<double> cells;            // per cell: the values of one quantity
  std::vector<double> w;                // per vertex: the water surface [m]
  std::vector<double> uv, vv;           // per vertex: the velocity [m/s]
  std::vector<double> depth;            // per vertex: the water depth [m]
  std::vector<double> face, fu, fv;     // per face: face values and face velocity components
  std::vector<double> gx, gy;           // per cell: the water-surface gradient
  std::vector<double> ax, ay;           // per cell: the advective accelerations [m/s2]
  std::vector<double> column;           // per vertex or cell: one column of a map
  std::vector<std::vector<double>> columns;  // every column of a structured Tecplot map
};

inline MapWork map_work;

// What the maps read of the mesh and the flow; the celerity of the EXIT-AD cells (speed) is
// computed into map_work.celerity when the mesh has such a face.
struct MapMesh {
  MeshView m;
  BoundaryTable bt;
  FlowFields flow;
  OneBased<const int> cell_type;
};

MapMesh map_mesh();

// cell_to_vertex2 of the cell values with interpolation mode `mode` and variable code `code`
// over the cells that `icell` marks (> 0; cell_type when empty). The weight sums stay in
// map_work.wsum: 0 at a vertex that no cell and no boundary face reached.
void to_vertices(const MapMesh& mm, int mode, int code, std::span<const double> cells, std::span<double> vertices,
                 std::span<const int> icell = {});

// The vertex water surface w: the cells wet and active (WD > WD_MIN, cell_type >= 1) give
// their WSE (under the overland solvers WD + CELL_ELEV), the others `null`, interpolated with mode 2 and code NVH. With pressure zones
// from nodestring pairs (N_PRESS > 0) marks holds 1 at the vertices of wet active cells under
// a ceiling (cell_press >= 1), else 0.
void vertex_water_surface(const MapMesh& mm, double null, std::span<double> w, std::span<int> marks);

// The vertex depth: `cell_depth` interpolated (mode 2, code -1) at a marked vertex, elsewhere
// max(w - ELEV, 0), never negative.
void vertex_depth(const MapMesh& mm, std::span<const double> cell_depth, std::span<const double> w,
                  std::span<const int> marks, std::span<double> depth);

// The vertex velocity: U and V of the wet cells (0 for the dry ones), mode 1 with the codes
// NVU and NVV.
void vertex_velocity(const MapMesh& mm, std::span<double> uv, std::span<double> vv);

}  // namespace sol
