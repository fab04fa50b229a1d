// Stability of one layered bank profile by the method of slices: the geometry helpers of a
// profile, the slice weights and water loads of a trial block above a straight failure plane,
// its factor of safety (force equilibrium with a half-sine interslice force function, a
// tension crack where the interslice forces pull, the horizontal-layer method for a vertical
// plane), the search for the critical plane and the cut of a failed block. Metres, newtons
// per metre of bank, pascals, radians. Arrays are numbered from 1 (OneBased views).
// Single-threaded: every routine works in the one workspace `bank_work`.
#pragma once
#include <array>
#include <span>

#include "solver/core/bank_profile_data.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

inline constexpr double bank_no_failure = 99999999.0;  // factor of safety: the plane cannot fail
inline constexpr double water_unit_weight = 9807.0;    // [N/m3]

// A bank profile with its soil layers and water levels, as a trial block reads them.
struct BankSection {
  int nP = 0;                           // profile points
  int i_top = 0;                        // point at the top of the bank face
  OneBased<const double> xP, zP;        // [m] distance (growing toward the channel), elevation
  int NL = 0;                           // soil layers, numbered from the top
  OneBased<const double> xl, zl;        // NL+1 [m] layer boundaries: face distance, elevation (descending)
  OneBased<const double> gamma;         // NL [N/m3] unit weight for stability
  OneBased<const double> c_prim;        // NL [Pa] effective cohesion
  OneBased<const double> phi, phib;     // NL [rad] friction angle, angle of the suction term
  double z_gw = 0.0;                    // [m] groundwater elevation
  double z_ws = 0.0;                    // [m] river water surface
  double x_we = 0.0;                    // [m] where the water surface meets the bank face
};

inline constexpr int max_block_slices = 3 * max_bank_layers;  // three slices per layer
inline constexpr int max_polygon_vertices = MAX_NumberofPointsXsec + 4;
inline constexpr int max_base_candidates = 110;

// The critical block of a profile: base point on segment i_base..i_base+1, plane angle, the
// landward end (exit) with its crack depth and the point after the exit.
struct FailureBlock {
  double x_b = 0, z_b = 0;  // [m]
  int i_base = 0;
  double beta = 0;                         // [rad]
  double x_top = 0, z_top = 0, t_c = 0;    // [m]
  int i_exit = 0;
};

// The work storage of the stability routines, sized once for the largest profile, so that a
// bank step allocates nothing.
struct BankWork {
  // one trial block: slice boundaries on the plane and the ground above them [m]
  std::array<double, max_block_slices + 1> x, z, c;
  std::array<double, max_block_slices> W;   // [N/m] slice weight, soil and standing water
  std::array<double, max_block_slices> CL;  // [N/m] cohesion force on the slice base
  std::array<double, max_block_slices> U;   // [N/m] pore-water term of the base (negative: suction)
  std::array<double, max_block_slices> N;   // [N/m] normal force on the base
  std::array<double, max_block_slices + 1> E;                   // [N/m] interslice normal force
  std::array<double, max_block_slices + 1> interslice_ratio;    // interslice shear over normal force
  // a vertical plane, per layer: water force magnitude [N/m] and direction [rad], pore term
  // [N/m], weight [N/m]
  std::array<double, max_bank_layers> Q, R, Up, Wt;
  // one polygon [m]
  std::array<double, max_polygon_vertices> px, pz;
  // the block above a trial plane, and the water standing on it [m]
  std::array<double, max_polygon_vertices> block_x, block_z;
  std::array<double, max_polygon_vertices + 2> part_x, part_z;
  // candidate base points of a profile: distance, elevation [m], segment number
  std::array<double, max_base_candidates> cand_x, cand_z;
  std::array<int, max_base_candidates> cand_i;
  int n_candidates = 0;  // candidates of the last profile
  // the bracket [rad] of the refinement of one critical-plane search, the neighbours of
  // the least angle of its scan
  double beta_a = 0, beta_c = 0;
  // the plane of the least factor of safety of the last profile, when one was evaluated
  FailureBlock critical;
  bool critical_found = false;
};

inline BankWork bank_work;

// ---- profile geometry ----

// Where the profile between points first and last+1 (first <= last < nP) crosses `level`:
// flag -1 and xP(first) when the level is at or above zP(first); else flag 0 and the distance
// on the first segment that goes strictly below it, or extrapolated on segment last..last+1.
void profile_level_crossing(OneBased<const double> xP, OneBased<const double> zP, double level, int first,
                            int last, int& flag, double& x_cross);

// Area of the closed polygon through the n vertices (either sense); 0 for n below 2.
double polygon_area(OneBased<const double> x, OneBased<const double> y, int n);

// Stability unit weights: the saturated ones, reduced above the groundwater by 617.841 N/m3
// per metre of the layer's mid-height above it (never below 0), from the top layer down to
// the first whose top is at or below the groundwater; returns that layer (NL without one).
int layer_unit_weight(int NL, OneBased<const double> zl, double z_bottom, double gw,
                      OneBased<const double> gamma_sat, OneBased<double> gamma);

// xl(1), zl(1) = point k; xl(i), i = 2..n, where the profile, scanned from point 1, first goes
// strictly below zl(i).
void layer_face_distance(int n, int m, OneBased<const double> xP, OneBased<const double> zP, int k,
                         OneBased<double> xl, OneBased<double> zl);

// ---- slices ----

// The block above the plane: the exit (x(1), z(1)), the profile points i_exit..i_base and the
// base point (x(nS+1), z(nS+1)), closed by the plane. W(1..nS) = soil weight of each slice
// x(K)..x(K+1): the block's area in the slice within each layer the block reaches (layers
// 1..nS/m; the first reaches up, the last down without bound), times the layer's unit weight.
void slice_geometry(int i_base, int i_exit, OneBased<const double> xP, OneBased<const double> zP,
                    OneBased<const double> zl, OneBased<const double> x, OneBased<const double> z, int nS, int m,
                    OneBased<const double> gamma, OneBased<double> W);

// Adds to W(g) the weight of the river water standing on slice g seaward of the water edge:
// between the block's ground and the water surface, from the larger of x(g) and x_we to
// x(g+1), and nothing beyond the water edge.
void slice_water_load(int i_base, int i_exit, OneBased<const double> xP, OneBased<const double> zP, int nS,
                      OneBased<const double> x, OneBased<const double> z, double x_we, double z_ws,
                      OneBased<double> W);

// Factor of safety of a block above a vertical plane through (x_b, z_b) up to (x1, z1), one
// element per layer 1..nL; Wt(1..nL) receives the layers' weights.
double vertical_plane_fos(const BankSection& s, int nL, double x_b, double z_b, double beta, double x1,
                          double z1, int i_exit, OneBased<double> Wt);

// ---- factor of safety, critical plane, failure ----

// Leading entries of values(1..n) strictly above `level` (a NaN entry counts as above).
int count_levels_above(double level, OneBased<const double> values, int n);

// Where the plane from (x_b, z_b) rising landward at beta meets the ground, and the number of
// the profile point that follows it toward the channel (1: landward of point 1).
void plane_exit_point(int nP, OneBased<const double> xP, OneBased<const double> zP, double x_b, double z_b,
                      double beta, double& x_exit, double& z_exit, int& i_exit);

// Factor of safety of the block above the plane at angle beta through the base point (x_b,
// z_b) on segment i_base..i_base+1; bank_no_failure when it cannot fail, never NaN or
// negative. Sets the landward end of the block (x_top, z_top), its crack depth and i_exit;
// x_top and z_top stay as they were when the block is held by the water or not driven.
double factor_of_safety(int& iterations, double beta, double x_b, double z_b, double& x_top, double& z_top,
                        double& crack_depth, int i_base, int& i_exit, const BankSection& s);

// The plane angle of least factor of safety through one base point: a scan of the angles from
// half the top layer's friction angle to the steepest plane below the face at a step of 4
// degrees at most, whose every local least is bracketed by its neighbours; the brackets, least
// first, are refined by Brent's method while their scan factors leave room to fall below the
// least found so far and below `bound` (the least of earlier base points), and a least that
// lies against a jump of the factor (a tension crack appearing or moving) is followed to
// within 1e-4 rad of the jump. Returns the least found (the scan's least when no bracket could
// fall below `bound`); x_top, z_top, t_c and i_exit are those of the plane at the returned
// angle.
double failure_plane_search(const BankSection& s, double x_b, double z_b, int i_base, int& iterations,
                            double& beta, double& x_top, double& z_top, double& t_c, int& i_exit,
                            double bound = bank_no_failure);

// Failure of one profile: the least factor of safety FS over about one hundred base points on
// the face; below 1 the block is cut out of the profile (nP, i_toe, i_top, xP, zP change; xP
// and zP hold MAX_NumberofPointsXsec points) and its volume per size class, the layers' class
// fractions C(layer, class) times their areas, is added to V [m3/m].
void bank_failure(int& nP, int& i_toe, int& i_top, OneBased<double> xP, OneBased<double> zP, int NL,
                  OneBased<const double> xl, OneBased<const double> zl, Table2<const double> C,
                  OneBased<const double> gamma, OneBased<const double> c_prim, OneBased<const double> phi,
                  OneBased<const double> phib, double z_gw, double z_ws, OneBased<double> V, double& FS);

// Adds to V(class) the failed block's area in each layer times the layer's class fraction.
void failed_block_volume(const FailureBlock& block, int nP, OneBased<const double> xP, OneBased<const double> zP,
                         int NL, OneBased<const double> xl, OneBased<const double> zl, Table2<const double> C,
                         OneBased<double> V);

// Cuts the failed block out of the profile: the exit, the crack bottom and the base point
// replace the points between them, laid evenly along the plane; H [m] is the bank height
// of the search. A point just landward of the exit moves back from it; returns the area
// [m2] of ground that move takes away beyond the block (0 when no point moves).
double cut_failed_block(const FailureBlock& block, double H, int& nP, int& i_toe, int& i_top, OneBased<double> xP,
                        OneBased<double> zP);

}  // namespace sol
