// The sediment budget of a mobile-bed run: per size class, the solids [m3] that entered and
// left through every boundary patch (and through structures whose downstream string lies on
// the outer edge of the mesh), the load held in the water when the budget started,
// what the addition zones and the banks supplied and what the bed gained, as the sediment
// step applied them; the solids every face passed in the last sediment call, which the
// monitor lines sum; and the water the bed change displaced, which the water balance keeps
// apart from its error. The sediment step and the bank code feed it; the final summary
// writes it and the restart files carry it. One instance, `sol::sed_budget`, lives for the
// whole run.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "solver/core/pool_view.hpp"

namespace sol {

struct SedBudget {
  int nk = 0, npatch = 0, nface = 0;  // extents the arrays were made with
  int started_flag = 0;               // 1 when load_start has been taken
  std::vector<double> load_start;     // (nk) solids in the water when the budget started [m3]
  std::vector<double> inflow;         // (nk) into the domain at the boundaries, step by step [m3]
  std::vector<double> outflow;        // (nk) out of the domain at the boundaries, step by step [m3]
  std::vector<double> addition;       // (nk) dropped by the addition zones [m3]
  std::vector<double> bank;           // (nk) supplied by the banks [m3]
  std::vector<double> bed_gain;       // (nk) gained by the bed, the exchange as applied [m3]
  std::vector<double> patch_out;      // (npatch, nk) net out of the domain through each patch [m3]
  std::vector<double> structure_out;  // (nk) out of the domain through structures to the outer edge [m3]
  std::vector<double> face_passed;    // (nface, nk) passed in the last call [m3]: first cell to second,
                                      // out of the domain at a boundary face
  std::vector<double> cell_work;      // (ncell) scratch of the sediment step
  double passed_interval = 0.0;       // [s] the interval of the call face_passed belongs to
  bool passed_pending = false;        // the monitor lines have not yet taken face_passed's volumes
  double displaced_water = 0.0;       // [m3] water the bed change added to the wet cells' depths
};

inline SedBudget sed_budget;

// Sizes the arrays for nk classes, npatch boundary patches, nface faces and ncell cells,
// zeroed; arrays of those extents are kept as they are.
void sediment_budget_size(int nk, int npatch, int nface, int ncell);

// The start of a sediment call over an interval [s] that moves sediment: face_passed is
// cleared, and the monitor lines take the call's volumes at their next sum.
void budget_begin_call(double interval);

// The solids the water holds, sum of load VOL over the cells, per class into `out` [m3].
void budget_load(std::span<const double> load, OneBased<const double> VOL, std::span<double> out);

// The load at the start, taken once (a restart file that carries the budget has taken it).
void budget_take_start(OneBased<const double> VOL);

// A volume of class k [m3] that left the domain through patch `patch` (negative: entered);
// counted out or in by its sign, and against the patch when it is one of 1..npatch.
void budget_boundary(int patch, int k, double volume);

// A volume of class k [m3] that an inlet supplied through patch `patch` by setting the load
// of the cells it holds (negative when the cells held less after): counted into the inflow
// with its sign, and against the patch.
void budget_inlet_supply(int patch, int k, double volume);

// A volume of class k [m3] that left the domain through a structure whose downstream string
// lies on the outer edge of the mesh: counted out, and on the structures' own line.
void budget_structure_out(int k, double volume);

// Volumes of class k [m3] that the banks supplied, the addition zones dropped, the bed gained.
void budget_bank_supply(int k, double volume);
void budget_addition(int k, double volume);
void budget_bed(int k, double volume);

// The sediment block of the final summary, in m3 (ft3 when `english`): per class and for all
// classes, the volume out of every patch (and, in a case with a structure whose downstream
// string lies on the outer edge, out through those structures), the load at the start and at
// the end (from `load_end` [m3] per class), inflow and outflow, addition zones, banks, the
// bed's gain and the error with its share of the largest term.
std::vector<std::string> sediment_budget_lines(std::span<const double> load_end, bool english);

// The restart record of the budget: its count of reals for nk classes, nbound patches and
// nface faces, and every value in file order (`v` called with int& or double&): started,
// displaced_water, passed_interval, then per class load_start, inflow, outflow, addition,
// bank and bed_gain, then patch_out and face_passed. The arrays are sized first.
long long sediment_budget_count(int nk, int nbound, int nface);
template <class Visit>
void sediment_budget_state(int nk, int nbound, int nface, int ncell, Visit&& v) {
  sediment_budget_size(nk, nbound, nface, ncell);
  SedBudget& b = sed_budget;
  v(b.started_flag);
  v(b.displaced_water);
  v(b.passed_interval);
  for (std::vector<double>* a : {&b.load_start, &b.inflow, &b.outflow, &b.addition, &b.bank, &b.bed_gain})
    for (double& x : *a) v(x);
  for (double& x : b.patch_out) v(x);
  for (double& x : b.face_passed) v(x);
}

}  // namespace sol
