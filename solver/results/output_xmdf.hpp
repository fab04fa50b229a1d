// XMDF result files, read by mesh tools beside the case's 2DM mesh: <case>_XMDF.h5 with the
// values at the mesh vertices (IGRAPH 4, output_xmdf) in the vertex order of the case file,
// which is the order of the ND cards of a 2DM mesh, and <case>_XMDFC.h5 with one value per
// cell (IGRAPH 5, output_xmdf_cell) in the order of its element cards. Each output time
// appends one time step at TIME [s] to every dataset; the file is opened and closed (so
// flushed) within the call. A cold start (IREST 0) makes the file anew at the run's first
// output; a hot start appends to the earlier run's file, which must exist.
// Datasets lie at the top level of the file, named by their output position's header (units
// in the name), with units "none", time units "Seconds", no compression and the null value
// -999 as their property "nullvalue"; values in output units (SI times the unit factor of
// the position's own entry). In order, each when its position is selected:
//   bed elevation (mobile bed only), water surface, depth, the velocity vector
//   ("Velocity"; cell file "Velocity_m_p_s" or, in English units, "Velocity_ft_p_s", when
//   position 6 or 7 is selected), speed, Froude number (no factor), bed shear stress,
//   temperature (+32 after a Fahrenheit factor), infiltration depth (MOD_INFIL > 0), k,
//   epsilon, eddy viscosity, the four morphology fields (MOD_EROSION 1), active-layer D50
//   (MOD_EROSION > 0, no factor), bed change, suspended concentration (MOD_EROSION 2),
//   layer-2 D50 (MOD_EROSION > 0, no factor);
//   cell file only: "Pressure_Index" with pressure zones (N_PRESS > 0), and at the output of
//   the end of the run (IOUT 5) with maxima (N_max > 0) the ten datasets of the maxima table.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/xmdf.hpp"
#include "solver/mesh/face_extrap.hpp"
#include "solver/results/cell_results.hpp"

namespace sol {

// What the writers keep between calls of a run.
struct XmdfData {
  bool vertex_started = false;  // output_xmdf has made or found its file
  bool cell_started = false;    // output_xmdf_cell has made or found its file
};

inline XmdfData xmdf;

inline constexpr int xmdf_scalar = 1, xmdf_vector = 2;  // dataset kinds

// Quantities of the cell file without an output position.
inline constexpr int xmdf_pressure_index = 100;  // 1 in a cell of a pressure zone, 0 elsewhere
inline constexpr int xmdf_maximum = 200;         // + column k (1..10) of the maxima table

// One dataset of an output time: its name, kind, quantity (an output position, with
// pos_u for the velocity vector, or one of the two codes above) and the unit factors of its
// values (of the x and y components of the vector).
struct XmdfDataset {
  std::string name;
  int kind = xmdf_scalar;
  int quantity = 0;
  double factor = 1.0;
  double factor_y = 1.0;
};

// The datasets of one output time of the vertex file (cells false) or the cell file, in
// the order they are written. A header used twice or blank stops the run.
std::vector<XmdfDataset> xmdf_datasets(bool cells);

void output_xmdf();
void output_xmdf_cell();

// The magnitude of the water-surface gradient of every cell, held within 1e-20 .. 1, which
// bounds the bed shear: the celerity at EXIT-AD faces, then gradient_nv of WSE. Under the
// overland solvers landflow_velocity first forms their cell velocities and the slope is the
// one it leaves (SFX, SFY). `flow` holds the pools' flow fields with that celerity, for the
// interpolation to the vertices.
struct XmdfSurface {
  OneBased<const double> slope;
  FlowFields flow;
};
XmdfSurface xmdf_surface_slope();

// The SI value of a scalar quantity at cell c as both files form it. In a cell that is not
// wet and active (WD > WD_MIN, cell_type > 0): water surface -999 (never scaled), depth,
// velocity, speed, Froude number and shear 0. Depth is CELL_CHAN_DEPTH in a channel cell
// (cell_type 2 and above); Froude |(U, V)| / sqrt(g WD), densimetric with a turbidity
// current; shear 1000 u*^2 with u* = n sqrt(g (U^2 + V^2) / WD^0.33333) at most
// 4 sqrt(g WD S), S the cell's `slope` (u* = sqrt(n (U^2 + V^2)) with a turbidity current).
// The other fields as they stand in every cell (0 where the run does not hold them); bed
// change CELL_ELEV_START - CELL_ELEV in a mobile-bed run, else 0.
double xmdf_cell_value(int quantity, int c, const CellResultFields& f, OneBased<const double> slope);

// An XMDF file open within one output time; a stop on the way closes it.
struct XmdfFile {
  std::string name;
  zan::platform::XfHandle handle = -1;
  XmdfFile() = default;
  XmdfFile(const XmdfFile&) = delete;
  XmdfFile& operator=(const XmdfFile&) = delete;
  ~XmdfFile();
};

// Opens `name` for this output time. At the run's first call (`started` false) the library
// is started and, on a cold start, the file made (replacing one of that name); `started` is
// then set. Stops: " *** ERROR: unable to create output file named " or " *** ERROR: unable
// to OPEN output file named " (a hot start without the earlier file), after an empty line,
// on the screen and in the run summary.
void xmdf_open_file(XmdfFile& file, const std::string& name, bool& started);
// Closes the file; a file that cannot be flushed whole stops the run naming it.
void xmdf_close_file(XmdfFile& file);

// xmdf_open_dataset: the dataset `name` of the file, opened, or created (kind 1 scalar,
// 2 vector, units "none", compression 0) with its property group holding "nullvalue" -999.
// A dataset that can be neither stops the run (" ERROR: COULD NOT CREATE DATASET - " with
// the dataset and the file).
zan::platform::XfHandle xmdf_open_dataset(const XmdfFile& file, const std::string& name, int kind,
                                          const std::string& time_units);

// Appends `values` (a vector's components interleaved) as the time step at TIME to the
// dataset and closes it; stops naming the dataset and the file on any failure, among them a
// dataset whose steps hold another number of values (a file of another mesh).
void xmdf_write_step(const XmdfFile& file, const XmdfDataset& dataset, std::span<const float> values);

}  // namespace sol
