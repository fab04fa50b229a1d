// gen_getrhs: the right-hand side of the correction form, the residual of the discretised
// equation at the current iterate: SU - phi_P d_P + sum a_s (phi_nb - phi_P), then the time
// term h_old A_old (phi - phi_old) / dt of an unsteady run (second order: N = tcoef2 h_old
// A_old, O = tcoef3 h_older A_older), and the diagonal d = sum a_s - SP.
#include "common/console.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/equation_kit.hpp"

namespace sol {

namespace {

constexpr double fixed_cell_sp = -5e19;  // SP at or below this holds the cell at its value

void first_order_time_term(int code, const MeshView& m, OneBased<double> SU, OneBased<double> SP,
                           OneBased<const double> PHI, OneBased<const double> PHI_old, const WaterStorage& w,
                           double dt_eq) {
  // the capacity: depth-weighted for k, epsilon, temperature and U of the 2-D solver, the
  // last two over their own step (the overland solvers give these codes to the land-sediment
  // classes, held per bed area)
  const bool depth =
      run.MOD_SOLVER == 3 && (code == run.NVK || code == run.NVE || code == run.NVT || code == run.NVU);
  const double dt = code == run.NVT || code == run.NVU ? dt_eq : run.DT;
  for (int P = 1; P <= m.NCELL; ++P) {
    const double t = (depth ? w.WDO(P) * w.VOLO(P) : w.VOLO(P)) / dt;
    SP(P) -= t;
    SU(P) -= t * (PHI(P) - PHI_old(P));
  }
}

void second_order_time_term(const MeshView& m, OneBased<double> SU, OneBased<double> SP, OneBased<const double> PHI,
                            OneBased<const double> PHI_old, OneBased<const double> PHI_oldold, const WaterStorage& w) {
  for (int P = 1; P <= m.NCELL; ++P) {
    const double N = run.tcoef2 * w.WDO(P) * w.VOLO(P);
    const double O = run.tcoef3 * w.WDOO(P) * w.VOLOO(P);
    SU(P) -= (PHI(P) * (N - O) - N * PHI_old(P) + O * PHI_oldold(P)) / run.DT;
    SP(P) -= (N - O) / run.DT;
  }
}

}  // namespace

void gen_getrhs(int code, const MeshView& m, OneBased<double> AP, OneBased<const double> ACOEF, OneBased<double> SU,
                OneBased<double> SP, OneBased<const double> PHI, OneBased<const double> PHI_old,
                OneBased<const double> PHI_oldold, const WaterStorage& storage, double dt_eq) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of gen_getrhs.f90", zan::To::summary);
  }
  for (int P = 1; P <= m.NCELL; ++P) {
    double links = 0, differences = 0;
    for (int s = m.first_slot(P); s <= m.last_slot(P); ++s) {
      links += ACOEF(s);
      differences += ACOEF(s) * (PHI(m.LCLFC3(s)) - PHI(P));
    }
    SU(P) = SU(P) - PHI(P) * AP(P) + differences;
    AP(P) += links;
  }
  for (int P = 1; P <= m.NCELL; ++P)
    if (SP(P) <= fixed_cell_sp) SU(P) = 0.0;

  const bool steady_temperature = code == run.NVT && run.MOD_TEMPERATURE != 2;
  if (run.ITRANS == 1) {
    if (run.TIME_ORDER_NOW == 2)
      second_order_time_term(m, SU, SP, PHI, PHI_old, PHI_oldold, storage);
    else if (!steady_temperature)
      first_order_time_term(code, m, SU, SP, PHI, PHI_old, storage, dt_eq);
  }

  const double w =
      code == run.NVT && run.MOD_TEMPERATURE == 1 ? 1 + run.URF_VAR[static_cast<std::size_t>(run.NVT)] : 1.0;
  for (int P = 1; P <= m.NCELL; ++P) AP(P) = (AP(P) - SP(P)) * w;
  if (run.IPRT > 2) {
    prt_array(SU.all().first(static_cast<std::size_t>(m.NCELL)), "SU in gen_getrhs.f90");
    prt_array(AP.all().first(static_cast<std::size_t>(m.NCELL)), "AP in gen_getrhs.f90");
    zan::say("", zan::To::summary);
    zan::say(" END of gen_getrhs.f90", zan::To::summary);
  }
}

}  // namespace sol
