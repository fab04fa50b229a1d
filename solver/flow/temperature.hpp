// The depth-averaged water temperature TT [C] of the full 2-D solver: its heat sources
// (short-wave and long-wave radiation with sun position, shade and fog; absorption at the bed
// and conduction to a two-layer bed; back radiation, evaporation and conduction at the
// surface) and one step of its transport equation. A heat flux q [W/m2] enters the cell's
// source as q VOL / rho_c; a flux that falls with T adds its slope to the implicit part SP.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/flow/bc_mdot.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

inline constexpr double rho_c_water = 4186000.0;                    // [J/(m3 C)]
inline constexpr double bed_conductivity = static_cast<double>(2.19f);  // [W/(m C)]
inline constexpr double rho_c_bed = 2845000.0;                      // [J/(m3 C)]
inline constexpr double longwave_factor = 5.14632e-13;              // [W/(m2 K6)]
inline constexpr double surface_layer = 0.6;                        // water depth of the top absorption [m]
inline constexpr double thin_bed_layer = 1.0e-10;                   // a bed layer thinner than this is absent [m]

// The meteorological values of a temperature step.
struct MetValues {
  double CC = 0.0;        // cloud cover, 0 .. 1
  double Tair = 0.0;      // air temperature [C]
  double TDew = 0.0;      // dew-point temperature [C]
  double Pair = 1013.25;  // air pressure [mb]
  double WS = 0.0;        // wind speed [m/s]
  double Solar = 0.0;     // solar radiation [W/m2]
};

// The sun and the sky of one time t: hour of the day, sun altitude (in degrees too) and
// azimuth [rad], the share of the short-wave the unshaded water absorbs, and the atmospheric
// long-wave radiation [W/m2].
struct SunAndSky {
  double hour = 0.0;
  double declination = 0.0;  // [rad]
  double alpha = 0.0;        // altitude [rad]
  double alpha_deg = 0.0;
  double azimuth = 0.0;    // [rad], set when the sun is above 1.5 degrees
  double absorbed = 0.0;   // 1 - surface reflection, set when the sun is above 1.5 degrees
  double longwave = 0.0;   // [W/m2]
};

// The sun at t seconds after the start day of `tb` at its latitude and longitude, with the
// cloud cover and air temperature of `met`. A sun above 90 degrees or, with the sun above 1.5
// degrees, a cloud cover above 1 stops the run.
SunAndSky sun_and_sky(const TemperatureBlock& tb, const MetValues& met, double t);

// Short-wave and long-wave radiation into every wet cell (flag 1): SW the short-wave entering
// the water [W/m2], shade the cell's shade weight of the air temperature, SU += (SW + Lw)
// VOL / rho_c. Nothing at all with a start day below 0.5.
void src_solar_rms(const TemperatureBlock& tb, const MetValues& met, OneBased<const int> wet, OneBased<double> SW,
                   OneBased<double> SU, OneBased<const double> VOL, OneBased<double> shade, double t);

// The bed of every wet cell: with a start day of 0.5 or more the short-wave it absorbs, Sb
// [W/m2], leaves the water into the upper bed layer; with an upper layer, the layers exchange
// heat with each other over dt [s] (the lower one insulated below), and the water takes the
// conduction g (T1 - T) from the upper layer, g = 2 k / bed_thk_top, linearised in T.
// bed_conduction_step gives the upper layer back what the water took, once the step is solved.
void src_bed_rms(TemperatureBlock& tb, OneBased<const int> wet, OneBased<const double> SW, OneBased<double> SU,
                 OneBased<double> SP, OneBased<const double> TT, OneBased<const double> WD,
                 OneBased<const double> VOL, OneBased<double> Sb, double dt);

// The upper bed layer of every wet cell loses g (T1 - T) dt / (rho_c_bed bed_thk_top) with T
// the water temperature the step has just solved: the heat the water took.
void bed_conduction_step(TemperatureBlock& tb, OneBased<const int> wet, OneBased<const double> TT, double dt);

// Back radiation, evaporation and conduction to the air from every wet cell, linearised in
// T. Nothing with a start day below 0.5.
void src_loss_rms(const TemperatureBlock& tb, const MetValues& met, OneBased<const int> wet,
                  OneBased<const double> TT, OneBased<double> SU, OneBased<double> SP, OneBased<const double> VOL,
                  OneBased<const double> shade);

// The atmospheric long-wave radiation alone into every wet cell, SU += Lw VOL / rho_c, with the
// constants of Lw in single precision and no start-day test. No step calls it: src_solar_rms
// adds the same term.
void src_atmos_rms(const MetValues& met, OneBased<const int> wet, OneBased<double> SU, OneBased<const double> VOL);

// Density of pure water [kg/m3] at T [C], the UNESCO polynomial (999.9750 at 4 C, 998.2063
// at 20 C). No step calls it.
double density_unesco(double T);

// Saturation vapour pressure at the water surface [mb] and its slope [mb/C] at T [C], from
// the piecewise-linear table of 5-degree rows.
struct Saturation {
  double es = 0.0, slope = 0.0;
};
Saturation saturation_pressure(double T);

// The boundary terms of the temperature equation, with a the link of a boundary row's slot
// (then 0): EXIT-EX SP -= a (zero gradient); SYMM and WALL nothing; INLET-SC, INLET-V, EXIT-H
// and EXIT-AD SP -= a and, where water enters (LOUT CONV <= 0) through a face of a discharge
// record (an LMDOT pair) that is no exit (a temperature series other than -9999, no rating
// curve, no weir), SU += a (RBND(NVT) - TT); where water enters through a receiving face of a
// weir, gate, culvert or crossing, SU += a (T_w - TT), T_w the temperature of the water its
// withdrawal faces take out (weighted by their discharges, the cells' at the step's start),
// and through the face of an acting internal gate, the temperature of the cell on its other
// side; any other type stops the run.
void bc_t(const MeshView& m, const BoundaryTable& bt, const InletTable& inlets, OneBased<double> ACOEF,
          OneBased<double> SU, OneBased<double> SP, OneBased<const double> TT, OneBased<const double> CONV);

// One step of the temperature equation on the fields of the pools, with the step's
// meteorological values, at time t [s] for the sun and the series: TTO = TT, the sources,
// higher-order convection, diffusion with cross diffusion, links, the boundary terms, the
// right-hand side over the step DT, the solve and the update of TT, then the upper bed
// layer. A face through which water enters takes the temperature of its inflow record
// (RBND(NVT) of an LMDOT face, set for the step) or, at an exit, the cell's own. The wet
// flags are ISCR (the run driver's); only cells wet by them and by cell_type are solved.
// Outside the full 2-D solver the run stops.
void solve_temp(const MetValues& met, double t);

}  // namespace sol
