// The flow at the bank profiles' toes between two bank steps, and the length of a bank step:
// a multiple of the flow step, or the flow time in which the first inlet delivers a volume.
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/banks/bank_profiles.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/boundaries/bc_mdot1.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/bank_profile_data.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/spline.hpp"

namespace sol {

namespace {

// The end of the run as the pass schedule sees it: the end time, or the step count reached
// at the current step; t when neither is set.
double run_end_time(double t) {
  double end = run.TOTAL_SIMU_TIME > 0.0 ? run.TOTAL_SIMU_TIME : 0.0;
  if (run.NTSTEP > 0) {
    // When both limits are set the earlier one wins: TIME 100, NTSTEP 1000, ITIME 900 and DT 0.5
    // give 100 + 100 * 0.5 = 150, and an end time of 120 would still cut that to 120.
    const double by_count = run.TIME + static_cast<double>(run.NTSTEP - run.ITIME) * run.DT;
    end = end > 0.0 ? std::min(end, by_count) : by_count;
  }
  return end > 0.0 ? end : t;
}

}  // namespace

// Adds one flow step of dt to the sums of the moving profiles. The flow at a profile's toe vertex
// is the mean over the wet cells around it that are not bank cells, and it enters times dt, so a
// sum divided by TIME_BANK is a time mean. The sums grow until clear_bank_flow_sums.
void bstem_flow_to_profiles(const MeshView& m, const BankToeFlow& f, double dt) {
  if (run.N_PRESS != 0) error_stop("Not ready in nsed_bstem Pressure_Flow", 1);
  BankProfileData& d = bank_profiles;
  const int nk = sed.sed_nfract;
  const Table2<const double> E = cell_class(sed.bed_exchange);
  const Table3<const double> packing = cell_layer_class(sed.bed_solid_fraction);
  for (int p = 1; p <= d.N_PROF_MOVE; ++p) {
    const int bank_no = d.BANK_OF_PROF[entry_of(p)];
    const int v = bank.bank_node[entry_of(bank.NODE_OF_BANK[entry_of(bank_no)])].toe_node;
    double W = 0, wse = 0, tau = 0, vel = 0, mann = 0, aux = 0, dz = 0;
    for (const int c : bank_lists.cells(v)) {
      if (f.wet(c) <= 0 || bank.CELL_BANK[entry_of(c)] == 1) continue;
      // Nearer cell centres count more: at 2 m and 4 m the weights are 0.5 and 0.25, so the nearer
      // cell supplies two thirds of the mean.
      const double w = 1.0 / std::hypot(m.CELL_X(c) - m.X(v), m.CELL_Y(c) - m.Y(v));
      W += w;
      wse += w * f.WSE(c);
      tau += w * 1000.0 * f.PCFU1(c) * f.PCFU1(c);
      vel += w * std::sqrt(f.U(c) * f.U(c) + f.V(c) * f.V(c));
      mann += w * f.N_MANN(c);
      aux += w * f.SUY(c);
      double change = 0.0;
      for (int k = 1; k <= nk; ++k) {
        // The exchange is solids per area, negative for deposition. Dividing by a solid fraction
        // turns it into bed thickness: fresh deposits use the class's own fraction, eroded
        // material that of the top layer. With 0.6, an exchange of -0.006 becomes -0.01.
        const double e = E(c, k);
        change += e / (e < 0.0 ? sed.solid_fraction[entry_of(k)] : packing(c, 1, k));
      }
      dz += w * change;
    }
    // A toe without a wet channel cell gains neither flow nor time, which keeps TIME_BANK equal to
    // the time its sums cover.
    if (W <= 0.0) continue;
    BankProfile& r = d.profile[entry_of(p)];
    r.WSE_BANK += dt * wse / W;
    r.TAU_BANK += dt * tau / W;
    r.VEL_BANK += dt * vel / W;
    r.MANN_BANK += dt * mann / W;
    r.AUX_BANK += dt * aux / W;
    // The bed change is already an amount per step, hence no dt here.
    r.DZ_BANK += dz / W;
    r.TIME_BANK += dt;
  }
}

void clear_bank_flow_sums() {
  for (BankProfile& r : bank_profiles.profile)
    r.TIME_BANK = r.WSE_BANK = r.TAU_BANK = r.VEL_BANK = r.MANN_BANK = r.AUX_BANK = r.DZ_BANK = 0.0;
}

// Marches ahead in flow steps from t0 until the discharge has delivered the volume. With DT 10, Q
// 5 and volume 120 the sum runs 50, 100, 150, so the step ends at t0 + 30 with bank_dt 30. Had the
// second step been skipped, the end would be t0 + 40, still with bank_dt 30.
BankVolumeStep bank_step_by_volume(double t0, double DT, double volume, double Q_MIN_SKIP, double t_end,
                                   const std::function<double(double)>& Q) {
  BankVolumeStep s;
  double V = 0.0, t = t0;
  const double last = t_end + 1e-6 * DT;  // the end time met to within a millionth of a step
  for (long n = 1; DT > 0.0 && t0 + static_cast<double>(n) * DT <= last; ++n) {
    // Taken from the step number, not by repeated addition, so rounding does not build up over a
    // long march.
    t = t0 + static_cast<double>(n) * DT;
    const double q = Q(t);
    if (q <= Q_MIN_SKIP) continue;  // a skipped flow step: its time passes, nothing counts
    V += q * DT;
    s.bank_dt += DT;
    if (V >= volume) {
      s.next_time = t;
      s.found = true;
      return s;
    }
  }
  s.next_time = t;
  return s;
}

void set_bank_step_by_volume(double& bank_dt, double& bank_next_time, double t0,
                             const std::function<double(double)>& Q) {
  // Under this option the field holds a volume in m3, not a multiple of the flow step.
  const double volume = sed.bank_dt_multiple;
  const BankVolumeStep step = bank_step_by_volume(t0, run.DT, volume, run.Q_MIN_SKIP, run_end_time(t0), Q);
  if (step.found) {
    bank_dt = step.bank_dt;
    bank_next_time = step.next_time;
    return;
  }
  bank_dt = never_bank_time;
  bank_next_time = never_bank_time;
  zan::say(zan::ffmt("(A,1P,E12.4,A)", " *** Warning: the first inlet does not deliver the bank-step volume of ", volume,
                     " m3 before the end of the run: no further bank step"),
           zan::To::both);
}

void nsed_solver_bstem_check(double& bank_dt, double& bank_next_time, double t0) {
  // The march assumes that later flow steps all have the present run.DT, so a varying step is
  // refused.
  if (run.USER[18] > 0) error_stop("Limited to constant DT for BSTEM QDT Option nsed_solver", run.USER[18]);
  if (run.N_inletQ < 1 || case_data.inlet_q.empty()) error_stop("Stopped in nsed_solver MDOT", run.N_inletQ);
  const int id = case_data.inlet_q.front().ID_TS_Q;
  if (id < 1) error_stop("Only Time Series Q input is requred at Inlet_Q#1 for BSTEM Option", id);
  const DischargeSources s = discharge_sources();
  set_bank_step_by_volume(bank_dt, bank_next_time, t0,
                          [&](double t) { return tvf_value(t, id, s.LTVF, s.TVFT, s.TVFY, s.TVFY2); });
}

}  // namespace sol
