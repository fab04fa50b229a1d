// The data of the habitat analysis: the mesh and flow arrays it is handed (views of the pool
// slices, or of a test's arrays), the three lines that define the cross sections, the
// cross-section records with their channels, the speed of every cell, the wet depth and the
// bucket index of the cells. SI units throughout: metres, square metres, m/s.
#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "solver/core/pool_view.hpp"
#include "solver/habitat/cell_index.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The arrays of the analysis, in the order of habitat_main's list. The analysis writes only
// cell_panel and SCR1 to SCR7; everything else is the restored mesh and flow field.
struct HabitatArrays {
  int NCELL = 0, NVERT = 0, NFACE = 0;
  OneBased<int> cell_type;  // >= 1 a wet active cell, <= 0 dry or inactive
  OneBased<int> LCLVT1, LCLVT2;  // cell-vertex lists (LCLVT1 is LCLFC1 too)
  OneBased<int> LCLFC1, LCLFC2, LCLFC3;  // slot offsets, face and neighbour of each cell-face slot
  OneBased<int> LFCCL, LFCVT2;  // two cells and two vertices of each face
  OneBased<int> dryf;           // wet/dry code of each face
  OneBased<int> LOUT;           // side sign of each slot
  OneBased<int> LBND;           // boundary-face table
  OneBased<int> cell_panel;     // integer scratch slice, max(NCELL, NVERT) long
  OneBased<double> U, V;        // cell velocity [m/s]
  OneBased<double> WD, WSE;     // depth and water-surface elevation [m]
  OneBased<double> N_MANN;      // Manning n
  OneBased<double> CELL_ELEV;   // bed at the cell centre [m]
  OneBased<double> VOL, AREA;   // cell area [m2], face length [m]
  OneBased<double> X, Y, ELEV;  // vertex coordinates and bed [m]
  OneBased<double> CELL_X, CELL_Y;  // cell centre [m]
  OneBased<double> WTF, UNX, UNY;   // face weight and unit normal
  OneBased<double> RBND, GBND, CONV;  // boundary values, boundary reals, face flux
  OneBased<double> SCR1, SCR2, SCR3, SCR4, SCR5, SCR6, SCR7;  // per-cell results
};

// The views of the pool slices, with the counts of the run.
HabitatArrays habitat_arrays();

// The cells as the point tests see them (counts, cell-vertex lists, coordinates).
inline MeshView habitat_mesh(const HabitatArrays& a) {
  MeshView m;
  m.NCELL = a.NCELL;
  m.NVERT = a.NVERT;
  m.NFACE = a.NFACE;
  m.LCLVT1 = a.LCLVT1;
  m.LCLVT2 = a.LCLVT2;
  m.X = a.X;
  m.Y = a.Y;
  return m;
}

inline constexpr int xs_half_samples = 30;                      // NP: samples on each side of the centre
inline constexpr int xs_samples = 2 * xs_half_samples + 1;      // 61, the centre being sample 31
inline constexpr int max_xs_channels = 10;
inline constexpr double no_thalweg = 1e20;                      // thalweg elevation of no channel [m]
inline constexpr double wet_depth_factor = 5.0;                 // wet from 5 WD_MIN

// A run of wet samples across a cross section.
struct XsChannel {
  double Z = no_thalweg;  // thalweg elevation [m]
  double X = 0.0, Y = 0.0;  // thalweg point [m]
  int first = 0, last = xs_samples;  // first and last sample
};

// One cross section: the values of the columns of habitat_XS.dat, then its ends and channels.
struct CrossSection {
  double Dis_to_Dam = 0.0;              // station along the CENTER line from its first point [m]
  double X_center = 0.0, Y_center = 0.0;  // CENTER line point at the station [m]
  double Elev_center = 0.0;             // bed at the centre [m]
  double X_thalweg = 0.0, Y_thalweg = 0.0, Z_thalweg = no_thalweg;  // lowest channel bed point [m]
  double H_avg = 0.0;     // wetted area / wetted width [m]
  double H_max = 0.0;     // largest depth [m]
  double Width_XS = 0.0;  // wetted width [m]
  double Area_XS = 0.0;   // wetted area [m2]
  double WD_ratio = 0.0;  // width / mean depth
  double V_avg = 0.0;     // discharge / wetted area [m/s]
  double WSE_avg = 0.0;   // width-weighted mean water surface [m]
  double SLP_ws = 0.0;    // water-surface slope, positive falling with the station
  int N_Channel = 0;      // channels, 0 to 10
  double X_left = 0.0, Y_left = 0.0;    // LEFT end: the LEFT line point nearest the centre [m]
  double X_right = 0.0, Y_right = 0.0;  // RIGHT end [m]
  std::array<XsChannel, max_xs_channels> channel{};
  int in_channel = 0;  // 1 while the sample scan is inside a channel
  int ID_PANEL = 0;    // panel that holds the centre
};

// A line of points in file order [m].
struct XsLine {
  std::vector<double> x, y;
  int size() const { return static_cast<int>(x.size()); }
};

struct HabitatData {
  XsLine left, right, center;       // the lines that bound and carry the cross sections
  std::vector<CrossSection> xs;     // cross sections 1 .. N at entries 0 .. N-1
  std::size_t xs_capacity = 0;      // records allocated: int(CENTER length / D_interval) + 5
  std::vector<double> Vmag;         // speed of every cell [m/s]
  double wet_depth = 0.0;           // a cell is wet from this depth [m] (5 WD_MIN)
  CellIndex cells;                  // bucket index of the cells
};

inline HabitatData habitat;

// A cell of the analysis is wet: active (cell_type >= 1) and at least the wet depth deep.
inline bool habitat_wet(const HabitatArrays& a, int c) { return a.cell_type(c) >= 1 && a.WD(c) >= habitat.wet_depth; }

}  // namespace sol
