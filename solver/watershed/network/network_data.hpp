// The one-dimensional channel network of channel mode 2 (MOD_CHAN 2): rivers made of cross
// sections, each section a table of stage against widths, areas, perimeter and roughness,
// its flow state, the junctions where river ends meet, the boundary series and the work
// arrays of the routing step. One instance, `sol::zan1d`, lives for the whole run; the
// readers fill it once (channel_read). Sections are numbered 1 .. n_xc in the order of the
// geometry file, interpolated ones right after the section they follow, and kept at
// entry_of(k); river r owns sections loc_riv(r) .. loc_riv(r) + n_xc_riv(r) - 1, upstream
// first. Section k is the k-th channel cell of the mesh. SI units unless the unit switch
// asks for English ones: m, m2, m3/s, s.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "solver/core/pool_data.hpp"

namespace sol {

inline constexpr int xc_max_points = 30;          // points of a section's table
inline constexpr int junction_max_entries = 5;    // river ends listed at one junction
inline constexpr int bc_max_records = 10;         // records of each boundary store (ids 1 .. 10)
inline constexpr int bc_flow_max_pairs = 20000;   // pairs of one flow series
inline constexpr int rating_max_pairs = 150;      // pairs of one rating curve
inline constexpr std::size_t xc_name_length = 120;  // characters of a section name

// Boundary types of a section (bc_type).
inline constexpr int xc_read = -1;          // a section of the geometry file
inline constexpr int xc_interpolated = -2;  // a section inserted between two read ones
inline constexpr int bc_junction = 0;       // a river end at a junction (bc_id: the junction)
inline constexpr int bc_flow_series = 2;    // a discharge series (bc_id: the bc_flow record)
inline constexpr int bc_rating = 3;         // a rating curve (bc_id: the rating_curve record)
inline constexpr int bc_reservoir = 4;
inline constexpr int bc_open_end = 5;

// A cross section: where it lies and its geometry table (points 1 .. npts at entry_of(j),
// stages strictly increasing; point 1 is the bed).
struct Xc {
  std::string name;  // from its XID record, upper case; blank without one
  double xt = 0.0;   // [m] distance along the river from its first section
  double x_gis = 0.0, y_gis = 0.0;  // [m] position
  double dx_cv = 0.0;  // [m] length of the control volume around the section
  double dx = 0.0;     // [m] distance to the next section of the river (0 for the last)
  int bc_type = xc_read;  // xc_read, xc_interpolated or the type of its boundary record
  int bc_id = 0;          // junction number (type 0) or series record (types 2, 3)
  int n_interp = 0;       // sections inserted after this one
  int npts = 0;           // points of the table
  long line = 0;          // its XST record's line in the geometry file (an inserted one: of the section before it)
  std::array<double, xc_max_points> z_tab{};   // [m] stage
  std::array<double, xc_max_points> w_tab{};   // [m] active top width
  std::array<double, xc_max_points> wt_tab{};  // [m] total top width
  std::array<double, xc_max_points> p_tab{};   // [m] wetted perimeter
  std::array<double, xc_max_points> a_tab{};   // [m2] active flow area
  std::array<double, xc_max_points> at_tab{};  // [m2] total area
  std::array<double, xc_max_points> n_tab{};   // Manning n
};

// The flow state of a section.
struct XcVar {
  bool dry = true;    // carries no water
  double q = 0.0;     // [m3/s] discharge, positive downstream
  double ql = 0.0;    // [m3/s] lateral inflow of the current flow step
  double z = 0.0;     // [m] stage
  double a = 0.0;     // [m2] active area
  double at = 0.0;    // [m2] total area, the conserved quantity
  double v = 0.0;     // [m/s] q / a
  double w = 0.0;     // [m] active top width
  double wt = 0.0;    // [m] total top width
  double conv = 0.0;  // [m3/s] conveyance
  double n = 0.0;     // Manning n at the stage
  double d = 0.0;     // [m] hydraulic depth a / w
  double rh = 0.0;    // [m] hydraulic radius a / p
  double p = 0.0;     // [m] wetted perimeter
  double tau = 0.0;   // [Pa] bed shear stress
  double sf = 0.0;    // friction slope
  double fr = 0.0;    // Froude number
  double beta = 1.0;  // momentum coefficient
  double alpha = 1.0;
};

// The river ends meeting at a junction: entry l is river riv[l] (at entry_of(l)), joining
// with its last section (sign +1) or its first (sign -1).
struct Junction {
  int count = 0;  // entries, 0 .. junction_max_entries
  long line = 0;  // its UJN or DJN record's line in the geometry file
  std::array<int, junction_max_entries> sign{};
  std::array<int, junction_max_entries> riv{};
};

// A discharge series: pair k at entry_of(k), times increasing.
struct FlowSeries {
  int npair = 0;
  std::vector<double> flow;  // [m3/s]
  std::vector<double> time;  // [s]
};

// A rating curve: pair k at entry_of(k), stages increasing.
struct RatingCurve {
  int npair = 0;
  std::vector<double> stage;  // [m]
  std::vector<double> flow;   // [m3/s]
};

// What a routing step keeps of one face of a section (the east face towards the next
// section, or a copy of the west face).
struct XcFace {
  int upwind = 0;                     // sign of the upwind side
  double q = 0.0;                     // [m3/s] face discharge (qe, qw)
  double wgt_up = 0.0, wgt_dn = 0.0;  // weights of the upstream and downstream discharge
  double vel = 0.0;                   // [m/s] face velocity
  double mflux = 0.0;                 // [m4/s2] momentum flux
  double f = 0.0, g = 0.0, h = 0.0, l = 0.0;  // its derivatives by discharge and area
};

struct Zan1D {
  // ---- counts and options of the control file ----
  int n_xc = 0;           // sections, interpolated ones included
  int n_riv = 0;          // rivers
  int flow_solver = 0;    // 1 DIFUSSIVE, 2 DYNAMIC
  double dt_channel = 0;  // [s] time step of the network
  int sediment = 0;       // 0 NOSEDIMENT, 1 SEDIMENT; kept, read by nothing
  int roughness = 0;      // 1 MANNING; kept, read by nothing
  int dry_flag = 0;       // 1 DRY; kept, read by nothing
  int n_classes = 0;      // sediment size classes of the run; kept, read by nothing
  std::string title;      // first item of the control file, upper case
  std::string control_name, geometry_name;  // the two files as the refusals name them

  // ---- unit constants (set_network_units) ----
  double grav = 0.0;       // [m/s2] gravity, single precision widened
  double k_manning = 0.0;  // Manning unit constant
  double rho = 0.0;        // [kg/m3] water density, single precision widened
  double gamma = 0.0;      // [N/m3] rho grav rounded to single precision
  double chan_theta = 1.0;  // weight of the new time level in the routing's face fluxes

  // ---- sections and rivers ----
  std::vector<Xc> xc;         // section k at entry_of(k)
  std::vector<XcVar> xc_var;  // state of section k at entry_of(k)
  std::vector<int> loc_riv;   // first section of river r, at entry_of(r)
  std::vector<int> n_xc_riv;  // sections of river r, at entry_of(r)
  std::vector<Junction> junctions;  // 2 n_riv: 2r - 1 the upstream end of river r, 2r its downstream end

  // ---- boundary series, record id at entry_of(id) ----
  std::vector<FlowSeries> bc_flow;        // bc_max_records
  std::vector<RatingCurve> rating_curve;  // bc_max_records

  // ---- routing work arrays (n_xc entries each; aa_array n_xc x n_xc, column by column) ----
  std::vector<double> aa_array, bb_array, dq;
  std::vector<double> cw, cp, ce, res;  // continuity coefficients and residual
  std::vector<XcFace> face_e, face_w;   // east face of each section and the copy of its west face
  std::vector<XcVar> xc_old;            // the state at the start of the routing step
  // [m3/s] discharge out of the network through its outer river ends (not junction ends) in
  // the last routing step, over the ends where water leaves, and into it over those where it
  // enters
  double q_boundary_out = 0.0, q_boundary_in = 0.0;

  // ---- coupling to the mesh (solve_chan_zan1D), one entry per channel cell ----
  bool coupled = false;          // the files are read and the sections set from the cells
  std::vector<double> chan_ql;   // [m3/s] lateral inflow of each channel cell in the flow step
  std::vector<double> chan_z;    // [m] stage of each section after the flow step
  std::vector<int> hydro_section;  // section of each hydrograph point, 0 for one on a land cell
  int exit_section = 0;            // section of the outlet cell
  // [m3] water out of and into the network through its outer river ends in the last flow step
  double vol_boundary_out = 0.0, vol_boundary_in = 0.0;
  double q_out_peak = 0.0;  // [m3/s] the largest outflow of the last flow step's sub-steps
  // the highest Froude number of the sections at the end of the last flow step's sub-steps,
  // and its section and time [s]
  double froude_max = 0.0, froude_time = 0.0;
  int froude_section = 0;

  bool results_header_written = false;  // write_chan_results has written its header
  std::string results_name;             // the result file
  bool results_continued = false;       // a hot start's result file, cut at its first new table

  Xc& sec(int k) { return xc[entry_of(k)]; }
  const Xc& sec(int k) const { return xc[entry_of(k)]; }
  XcVar& var(int k) { return xc_var[entry_of(k)]; }
  const XcVar& var(int k) const { return xc_var[entry_of(k)]; }
  int first_xc(int r) const { return loc_riv[entry_of(r)]; }
  int last_xc(int r) const { return loc_riv[entry_of(r)] + n_xc_riv[entry_of(r)] - 1; }
};

inline Zan1D zan1d;

// Files of the network: the control file, the geometry file, the error and result files.
inline constexpr int unit_chan_control = 901;
inline constexpr int unit_chan_geometry = 902;
inline constexpr int unit_chan_error = 903;
inline constexpr int unit_chan_results = 904;

// The unit constants of `net` from bit 0 of unit_switch: set SI, clear English.
void set_network_units(Zan1D& net, int unit_switch);

}  // namespace sol
