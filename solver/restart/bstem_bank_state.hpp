// The state of the failure-based banks (MOD_BANK_ERO 3 and 4) that a restart file carries in
// its bank records. The counts record holds the RETREAT profiles and the size classes; the
// state record, all as reals: the bank clock (bank_dt, bank_next_time [s]) and the print
// flag; per profile its seven flow sums, N_NODE, Top_Point, Toe_Point, the 300 distances and
// the 300 elevations [m] and the toe deposit per class; per bank node its toe, top and the
// vertices beyond them, its path, toe and top distances, last retreats, the retreat sums not
// yet turned into a vertex step and the toe before the last step, failed_solid per class; then
// CELL_BANK, the cells' deposition zones, the supply of every zone and class [m3/s] and
// VERT_BANK. A fixed mesh moves its toes and tops from vertex to vertex, and the supply of
// the last bank step is spread until the next: a hot start takes them back in the same order
// and continues the banks as the uninterrupted run would.
#pragma once
#include "solver/core/bank_data.hpp"
#include "solver/core/bank_profile_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

// Calls `v` with every value in file order (int& or double&).
template <class Visit>
void bstem_bank_state(Visit&& v) {
  v(sed.bank_dt);
  v(sed.bank_next_time);
  v(run.bank_print_flag);
  const int nk = sed.sed_nfract;
  for (BankProfile& p : bank_profiles.profile) {
    for (double* x : {&p.TIME_BANK, &p.WSE_BANK, &p.TAU_BANK, &p.VEL_BANK, &p.MANN_BANK, &p.AUX_BANK, &p.DZ_BANK})
      v(*x);
    v(p.N_NODE);
    v(p.Top_Point);
    v(p.Toe_Point);
    for (double& x : p.PROF_D) v(x);
    for (double& x : p.PROF_Z) v(x);
    for (int k = 0; k < nk; ++k) v(p.Toe_Deposit[static_cast<std::size_t>(k)]);
  }
  for (BankNode& n : bank.bank_node) {
    for (int* i : {&n.toe_node, &n.top_node, &n.beyond_toe, &n.beyond_top, &n.n_lateral}) v(*i);
    for (int& i : n.lateral_nodes) v(i);
    for (double* x : {&n.toe_dist, &n.top_dist, &n.toe_retreat, &n.top_retreat, &n.toe_retreat_sum, &n.top_retreat_sum})
      v(*x);
    v(n.prev_toe_vertex);
    n.failed_solid.resize(static_cast<std::size_t>(nk), 0.0);  // empty until the first bank step
    for (double& x : n.failed_solid) v(x);
  }
  for (int& x : bank.CELL_BANK) v(x);
  for (int& x : bank.Cell_Bank_Depositon) v(x);
  for (double& x : bank.deposition_supply) v(x);
  for (int& x : bank.VERT_BANK) v(x);
}

inline long long bstem_bank_state_count() {
  long long n = 0;
  bstem_bank_state([&n](auto&) { ++n; });
  return n;
}

}  // namespace sol
