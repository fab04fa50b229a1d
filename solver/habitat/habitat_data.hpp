// The data of the habitat analysis: the mesh and flow arrays it is handed (views of the pool
// slices, or of a test's arrays), the per-cell results in the scratch slices, the three lines
// that define the cross sections, the cross-section records with their channels, the speed
// of every cell, the wet depth, the bucket index of the cells, the panel records, the
// distance to cover and the work arrays of the flow indicators. SI units throughout: metres,
// square metres, m/s, pascals.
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
  OneBased<int> LBND_NEXT;      // the next boundary row of the same cell (a ring per cell)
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

// The mesh as the point tests and the gradients see it: counts, lists, coordinates and the
// geometry the analysis is handed.
inline MeshView habitat_mesh(const HabitatArrays& a) {
  MeshView m;
  m.NCELL = a.NCELL;
  m.NVERT = a.NVERT;
  m.NFACE = a.NFACE;
  m.LCLVT1 = a.LCLVT1;
  m.LCLVT2 = a.LCLVT2;
  m.LFCVT2 = a.LFCVT2;
  m.LFCCL = a.LFCCL;
  m.LCLFC2 = a.LCLFC2;
  m.LOUT = a.LOUT;
  m.LCLFC3 = a.LCLFC3;
  m.X = a.X;
  m.Y = a.Y;
  m.ELEV = a.ELEV;
  m.AREA = a.AREA;
  m.UNX = a.UNX;
  m.UNY = a.UNY;
  m.WTF = a.WTF;
  m.VOL = a.VOL;
  m.CELL_X = a.CELL_X;
  m.CELL_Y = a.CELL_Y;
  m.CELL_ELEV = a.CELL_ELEV;
  return m;
}

// The per-cell results of the steps after the panel statistics, each a view of the first
// NCELL entries of its scratch slice, taken once (habitat_results) and written to the map.
struct HabitatResults {
  OneBased<double> Topo_dH;     // SCR1: bed above its panel's mean water surface of a dry bank cell, else 0 [m]
  OneBased<double> Hab_Fry;     // SCR2: fry rearing class, 0 none, 1 DV, 2 C, 3 DVC
  OneBased<double> Hab_PSmolt;  // SCR3: the same for pre-smolt
  OneBased<double> Hab_Veg;     // SCR4: 1 in the riparian band, else 0
  OneBased<double> WSE_slp;     // SCR5: water-surface slope of a wet cell, else 0 [m/m]
  OneBased<double> dTAU_dL;     // SCR6: bed shear stress gradient along the flow, 0 where none [Pa/m]
  OneBased<double> Vorticity;   // SCR7: dv/dx - du/dy of a wet cell, else 0 [1/s]
};

HabitatResults habitat_results(const HabitatArrays& a);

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
  int ID_PANEL = 0;    // panel of the cell that holds the centre, 1 .. n_panel
};

// cell_panel of a cell: 0 in no panel, p in habitat panel p, p + geomorphic_code in panel p
// and inside the geomorphic corridor; so panel numbers stay at or below geomorphic_code.
inline constexpr int geomorphic_code = 100000;
inline int panel_of_code(int code) { return code > geomorphic_code ? code - geomorphic_code : code; }

// The columns of habitat_PANEL.dat, numbered from 1 as the file lists them.
namespace panel_col {
inline constexpr int Dis_to_Dam = 1;   // station of the cross section nearest the centroid [m]
inline constexpr int X_Centroid = 2;   // centroid of the wet geomorphic cells [m]
inline constexpr int Y_Centroid = 3;
inline constexpr int Area_pf = 4;      // area of the wet geomorphic cells, Ap [m2]
inline constexpr int DV_Hab_Fry = 5;   // fry and pre-smolt habitat areas: DV, C, DVC [m2]
inline constexpr int C_Hab_Fry = 6;
inline constexpr int DVC_Hab_Fry = 7;
inline constexpr int DV_Hab_PST = 8;
inline constexpr int C_Hab_PST = 9;
inline constexpr int DVC_Hab_PST = 10;
inline constexpr int Dis_adult = 11;   // signed distance along the channel to the nearest hole [m]
inline constexpr int Area_veg = 12;    // riparian area [m2]
inline constexpr int H_max = 13;       // depth: largest, area mean, deviation [m]
inline constexpr int H_avg = 14;
inline constexpr int H_dev = 15;
inline constexpr int WD_ratio = 16;    // width-weighted width-to-depth ratio of the cross sections
inline constexpr int WD_dev = 17;      // and its deviation
inline constexpr int V_avg = 18;       // speed: area mean, deviation [m/s]
inline constexpr int V_dev = 19;
inline constexpr int WSE_slp = 20;     // water-surface slope of the run of cross sections
inline constexpr int Tau_avg = 21;     // bed shear stress: area mean, deviation [Pa]
inline constexpr int Tau_dev = 22;
inline constexpr int dTau_dL = 23;     // shear-stress gradient along the flow [Pa/m]
inline constexpr int TopoL_dH_avg = 24;  // dry banks, left and right: height above WSEm [m]
inline constexpr int TopoR_dH_avg = 25;
inline constexpr int TopoL_dH_dev = 26;  // its deviation [m]
inline constexpr int TopoR_dH_dev = 27;
inline constexpr int TopoL_Vol = 28;   // volume above WSEm [m3]
inline constexpr int TopoR_Vol = 29;
inline constexpr int Edge_Len = 30;    // wet/dry edge length [m]
inline constexpr int Sinuosity = 31;   // thalweg length over the run's length
inline constexpr int Vorticity = 32;   // mean absolute vorticity over Ap
inline constexpr int Crossover = 33;   // thalweg crossings of the centre line in the run
inline constexpr int Flow_Dir = 34;    // wet area share flowing down the run's chord
inline constexpr int StreamP_V = 35;   // stream power from the water-surface slope [W]
inline constexpr int StreamP_SS = 36;  // stream power from the shear stress [W]
inline constexpr int count = 36;
}  // namespace panel_col

// One habitat panel: its 36 statistics and what the steps after them need of it.
struct Panel {
  std::array<double, panel_col::count> column{};  // column k at entry k - 1 [SI]
  double WSEm = 0.0;                      // area mean water surface of the wet geomorphic cells [m]
  double x_deep = 1e20, y_deep = 1e20;    // centre of the deepest wet geomorphic cell [m]
  double chord_dx = 0.0, chord_dy = 0.0;  // thalweg of the run's last cross section less its first's [m]
  int xs_centroid = 0;                    // cross section whose centre is nearest the centroid
  int run_first = 0, run_last = 0;        // the run of cross sections, its closing one included; 0 0 unclosed
  double& col(int k) { return column[static_cast<std::size_t>(k - 1)]; }
  double col(int k) const { return column[static_cast<std::size_t>(k - 1)]; }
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
  int n_panel = 0;                  // habitat panels
  std::vector<Panel> panel;         // panels 1 .. n_panel at entries 0 .. n_panel-1
  // distance from the cell centre to the nearest wetted cover [m]; -999 / GSCALE (-999 in
  // mesh-file units) where none is measured
  std::vector<double> D_to_Cover;
  // Work arrays of the flow indicators, allocated by the first of them.
  std::vector<double> grad_x, grad_y;  // gradient of the cell field in hand, per cell
  std::vector<double> face_a, face_b;  // face values; then the velocity v and u at every face
  std::vector<double> tau;             // bed shear stress of every wet cell [Pa]
  std::vector<double> CEL;             // celerity of the cells next to EXIT-AD faces [m/s]
};

inline HabitatData habitat;

inline CrossSection& cross_section(int k) { return habitat.xs[static_cast<std::size_t>(k - 1)]; }
inline Panel& panel_record(int p) { return habitat.panel[static_cast<std::size_t>(p - 1)]; }

// A cell of the analysis is wet: active (cell_type >= 1) and at least the wet depth deep.
inline bool habitat_wet(const HabitatArrays& a, int c) { return a.cell_type(c) >= 1 && a.WD(c) >= habitat.wet_depth; }

}  // namespace sol
