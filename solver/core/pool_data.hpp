// The two work pools of the solver and the slices that every mesh-sized array is. The
// pools are one-based: element k of a pool is index k-1 of its vector, and a slice, the
// function tables and the record tables keep item k (a cell, vertex, face, point or record
// numbered from 1 as the case file numbers them) at index entry_of(k) = k-1. A slice is a
// start index and a length; an absent slice has start 1 and no length, or is a copy of the
// slice it stands for (an alias). set_memory fills the slices; solver_main allocates the pools.
#pragma once
#include <cstddef>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "solver/core/zeroed_pages.hpp"

namespace sol {

struct Slice {
  int start = 1;  // pool element of the slice's first entry (1-based)
  int len = 0;    // number of entries
};

// Integer pool slices, in the order of allocation.
struct IntSlices {
  Slice cell_type;     // material of each cell; 0 takes no part in the solution
  Slice cell_manning;  // Manning-versus-depth zone of each cell
  Slice cell_soil;     // soil type of each cell
  Slice cell_land;     // land-use class of each cell
  Slice cell_init;     // initial-condition zone of each cell
  Slice dryf;          // dry mark of each face
  Slice cell_link;     // channel link of each cell
  Slice cell_node;     // channel node of each cell
  Slice cell_press;    // pressure zone of each cell
  Slice cell_obstr;    // obstruction of each cell
  Slice LCLVT1;        // offsets of each cell's vertices in LCLVT2 (NCELL + 1)
  Slice LCLVT2;        // vertices of every cell
  Slice LCLFC1;        // same storage as LCLVT1
  Slice LCLFC2;        // faces of every cell
  Slice LCLFC3;        // neighbour cell across each cell-face slot
  Slice LACAC;         // position of the same face in the neighbour's list
  Slice LOUT;          // side sign of each cell-face slot
  Slice LFCVT2;        // two vertices of each face
  Slice LFCCL;         // two cells of each face
  Slice LFCCL2;        // opposite faces of the higher-order schemes
  Slice LP1, MP1;      // points in I and J of each structured block
  Slice Lvert, Lface, Lcell;  // structured vertex, face and cell index lists
  Slice LBND;          // boundary-face table, NIBD integers per face
  Slice LBND_NEXT;     // per boundary-face row, the next row of the same inner cell (a ring per cell)
  Slice LMDOT;         // (face, inlet record) pairs of the inlet discharges
  Slice LTDBC;         // time-dependent boundary entries (boundary, variable, function)
  Slice LTVF;          // first point, point count and type of each time-value function
  Slice LMASS;         // cells of the mass-source zones
  Slice solver10_a, solver10_b, solver10_c;  // reserved for linear-solver choice 10
  Slice ISCR;          // integer work list
};

// Real pool slices, in the order of allocation after the scratch part.
struct RealSlices {
  Slice WSE, U, V, TK, ED, TT, WD;            // current time level (WSE is the depth overland)
  Slice UO, VO, TKO, EDO, TTO, WDO;           // previous time level
  Slice UOO, VOO, TKOO, EDOO, TTOO, WDOO;     // two levels back
  Slice WSEO;                                 // WSE at the previous level (pressure zones)
  Slice VIS;                                  // eddy viscosity [m2/s]
  Slice X, Y, ELEV;                           // vertex coordinates and bed elevation [m]
  Slice AREA;                                 // face length [m]
  Slice VOL;                                  // cell area [m2]
  Slice UNX, UNY;                             // face unit normal
  Slice WTF;                                  // face interpolation weight
  Slice WTFV;                                 // cell-to-vertex weights
  Slice CELL_X, CELL_Y, CELL_ELEV;            // cell centre and its bed elevation [m]
  Slice DCRS, SALP, RDISP;                    // face geometric factors
  Slice HDC1, HDC2, HDF1, HDF2;               // higher-order scheme factors
  Slice SFX, SFY;                             // water-surface slope of the overland solvers
  Slice SLP_BEDX, SLP_BEDY;                   // bed slope
  Slice S_MASS;                               // mass source per cell
  Slice cell_ceiling, cell_press_area;        // pressure-zone ceiling [m] and area [m2]
  Slice RI, RIO, S_U, S_V, S_HC;              // turbidity-current fields
  Slice VELF;                                 // face normal velocity [m/s]
  Slice CONV;                                 // face mass flux
  Slice RBND;                                 // boundary values, NRBD per face
  Slice GBND;                                 // NGBD reals per boundary face
  Slice N_MANN;                               // Manning n per cell
  Slice TVF_PERI, TVFT, TVFY, TVFY2;          // time-value function tables
  Slice Q_TDBC;                               // one value per boundary
  Slice CELL_RAIN_INT, CELL_TOTRAIN_DEP, CELL_INTERCEPT;  // rain
  Slice CELL_INFIL_DEP, CELL_INFIL_RATE;      // infiltration
  Slice CELL_CHAN_DEPTH, CELL_CHAN_NETQ;      // channel coupling
  Slice CELL_STORAGE;                         // storage zone per cell
  Slice XO, YO, VOLO, SWEPT_FLUX, VOLOO;      // moving-mesh previous levels
  Slice UFACE, VFACE, UFACE2, VFACE2;         // face velocity components for sediment
  Slice ELEV_INI, CELL_ELEV_INI;              // bed elevation at the start of the run [m]
  Slice fp;                                   // solved correction of an equation
  Slice SUX, SUY;                             // equation work arrays of the 2-D solver
  Slice SUX_overland, SUY_overland;           // the same storage as the overland solvers see it
  Slice SP, ACOEF, AP;                        // implicit source, link and diagonal coefficients
  Slice COEFP, PCFU1, PCFU2;                  // water-surface-correction work arrays
  Slice WAVE_FORCE_X, WAVE_FORCE_Y;           // wave forces per cell
  Slice WAVE_LEVEL;                           // wave level jump per face (wave_level.hpp)
  Slice WAVE_VIST;                            // eddy viscosity of the breaking waves per cell [m2/s]
  Slice SCR1, SCR2, SCR3, SCR4, SCR5, SCR6, SCR7;  // scratch
};

// One line of the planner's record of what it placed (layout print and tests).
struct PlacedSlice {
  std::string name;
  Slice slice;
  bool present = false;
};

struct PoolData {
  std::vector<int, ZeroedPages<int>> int_work;       // integer pool
  std::vector<double, ZeroedPages<double>> real_work;  // real pool; elements 1..MAXN are shared scratch
  long long int_length = 0;       // planned integer pool length
  long long real_length = 0;      // planned real pool length
  int MAXN = 0;                   // max(NVERT, NFACE, NCELL)
  IntSlices is;
  RealSlices rs;
  std::vector<int> LFUNC;            // first point (from 1), point count and fit type of each general function
  std::vector<double> XFUNC, YFUNC;  // general-function points, point k at entry_of(k)
  std::vector<double> YFUNC2;        // second derivatives of the spline through each cubic function
  std::vector<PlacedSlice> int_layout, real_layout;  // slices in the order placed
};

inline PoolData pool;

// The index that holds item k, numbered from 1, of a pool, slice or record table.
inline std::size_t entry_of(long long k) { return static_cast<std::size_t>(k - 1); }

inline std::span<int> islice(const Slice& s) {
  if (s.len <= 0) return {};
  return {pool.int_work.data() + (s.start - 1), static_cast<std::size_t>(s.len)};
}

inline std::span<double> rslice(const Slice& s) {
  if (s.len <= 0) return {};
  return {pool.real_work.data() + (s.start - 1), static_cast<std::size_t>(s.len)};
}

}  // namespace sol
