// bstem_step: one bank step of every RETREAT profile. The flow sums become averages over the
// step; a toe under water on average is scoured, and the bank fails by its factor of safety
// (cohesive) or falls to its angle of repose (non-cohesive). The toe and top retreats go to
// the profile nodes, flat profiles take their neighbours', the profiles are printed to
// <case>_BANK<i>.dat when an output time has passed, the retreats are spread along the bank
// lines and the scoured solids become the supply of the deposition zones.
#include <algorithm>
#include <span>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/banks/bank_deposition.hpp"
#include "solver/banks/bank_profiles.hpp"
#include "solver/banks/bank_stability.hpp"
#include "solver/banks/bstem_step.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/read_input2.hpp"

namespace sol {

namespace {

constexpr int max_profile_files = 999;
const char* const bank_file_header = "Dis(meter) Z_elev(meter) Time(day)";
const char* const bank_log_header =
    "    Time(hr) Bank_ID          FoS   Angle(deg)    Base_D(m)    Base_Z(m)    Exit_D(m)    Exit_Z(m)   Crack(m)";
constexpr double degrees_per_radian = 180.0 / 3.1415926535898;

std::string bank_log_file() { return case_data.casename + "_BANK_LOG.dat"; }

// The bank log stays open from the first bank step of the run: a cold start begins it with
// its header, a hot start continues the file it finds.
void open_bank_log() {
  if (zan::unit_is_open(unit_bank_log)) return;
  const std::string name = bank_log_file();
  const bool fresh = run.IREST == 0 || !zan::file_exists(name);
  if (!zan::unit_open(unit_bank_log, name, fresh ? zan::FileStatus::unknown : zan::FileStatus::append))
    zan::write_failure(name, 0);
  if (fresh) zan::unit_write(unit_bank_log, bank_log_header);
}

// The least factor of safety of bank b and its plane, as the failure search left them,
// (F12.4,I8,1PE13.5,0P,5F13.4,F11.4) into the step's line buffer.
void log_factor(int b, double FoS) {
  const BankWork& w = bank_work;
  FailureBlock c;
  if (w.critical_found) c = w.critical;
  std::string& line = bstem_work.log_line;
  line.clear();
  zan::put_F(line, run.TIME / 3600.0, 12, 4);
  zan::put_I(line, b, 8);
  zan::put_E(line, FoS, 13, 5, 0, 1);
  for (const double v : {c.beta * degrees_per_radian, c.x_b, c.z_b, c.x_top, c.z_top}) zan::put_F(line, v, 13, 4);
  zan::put_F(line, c.t_c, 11, 4);
  zan::unit_write(unit_bank_log, line);
}

std::string profile_file(int p) {
  if (p > max_profile_files) error_stop("Number of Banks cannot exceed 999 BANK output_line_data", p);
  return case_data.casename + "_BANK" + std::to_string(p) + ".dat";
}

// Opens the profile file of p on the toe/top unit, rewritten or appended to.
void open_profile_file(const std::string& name, zan::FileStatus status) {
  if (!zan::unit_open(unit_bank_toetop, name, status)) zan::write_failure(name, 0);
}

// The current profile of p, one line per point, stamped with the run's time in days.
void write_profile_block(int p) {
  const BankProfile& P = bank_profiles.profile[entry_of(p)];
  for (int k = 0; k < P.N_NODE; ++k)
    zan::unit_write(unit_bank_toetop, zan::ffmt("(1P,3E16.6)", P.PROF_D[static_cast<std::size_t>(k)],
                                                P.PROF_Z[static_cast<std::size_t>(k)], run.TIME / 86400.0));
}

// A line to the screen and the run log.
void say_and_log(const std::string& line) {
  zan::say(line);
  if (zan::unit_is_open(unit_inf)) zan::unit_write(unit_inf, line);
}

// The profile files at the first bank step of a run: a cold start begins every file with its
// header and the initial profile; a hot start keeps the files it finds.
void prepare_profile_files() {
  bool created = false;
  for (int p = 1; p <= bank_profiles.N_PROF_MOVE; ++p) {
    const std::string name = profile_file(p);
    if (run.IREST != 0 && zan::file_exists(name)) continue;
    open_profile_file(name, zan::FileStatus::unknown);
    zan::unit_write(unit_bank_toetop, bank_file_header);
    if (run.IREST == 0)
      write_profile_block(p);
    else
      created = true;
    zan::unit_close(unit_bank_toetop);
  }
  if (created) zan::say("\n*** Warning: _BANK_i.dat files do not exist; New files are created!");
}

void append_profiles() {
  for (int p = 1; p <= bank_profiles.N_PROF_MOVE; ++p) {
    open_profile_file(profile_file(p), zan::FileStatus::append);
    write_profile_block(p);
    zan::unit_close(unit_bank_toetop);
  }
}

bool cohesive(const BankProfile& P) { return P.GW_ELEV >= non_cohesive_below; }

// The factor of safety of a cohesive bank: unit weights for its groundwater, then the
// search for the critical plane, which cuts a failed block out of the profile and adds its
// solids to the toe deposit.
double cohesive_failure(BankProfile& P, int sed_nfract) {
  const int NL = P.N_LAYER;
  const OneBased<const double> zl = std::span<const double>(P.Bottom_Elev);
  layer_unit_weight(NL, zl, P.Bottom_Elev[static_cast<std::size_t>(NL)], P.GW_ELEV,
                    std::span<const double>(P.Saturated_Weight), std::span<double>(P.Layer_Weight));
  double FoS = bank_no_failure;
  bank_failure(P.N_NODE, P.Toe_Point, P.Top_Point, std::span<double>(P.PROF_D), std::span<double>(P.PROF_Z), NL,
               std::span<const double>(P.Layer_D), zl,
               Table2<const double>(P.Composition.data(), max_bank_layers, sed_nfract),
               std::span<const double>(P.Layer_Weight), std::span<const double>(P.C_prim),
               std::span<const double>(P.Fric_ang), std::span<const double>(P.Phib), P.GW_ELEV, P.WSE_BANK,
               std::span<double>(P.Toe_Deposit), FoS);
  return FoS;
}

}  // namespace

void bstem_step(OneBased<const double> X, OneBased<const double> Y, OneBased<const double> ELEV, int sed_nfract) {
  if (sed_nfract > max_bank_classes) error_stop("Stopped in nsed_bstem NF>30", sed_nfract);
  BankProfileData& d = bank_profiles;
  BstemWork& w = bstem_work;
  const std::size_t nk = static_cast<std::size_t>(sed_nfract);

  for (BankNode& node : bank.bank_node)
    if (node.failed_solid.size() != nk) node.failed_solid.assign(nk, 0.0);
  for (int b = 1; b <= d.N_PROF; ++b) {
    BankNode& r = bank.bank_node[entry_of(bank.NODE_OF_BANK[entry_of(b)])];
    r.toe_retreat = 0.0;
    r.top_retreat = 0.0;
    std::fill(r.failed_solid.begin(), r.failed_solid.end(), 0.0);
  }

  const bool first_step = w.first_step_done == 0;
  if (first_step) {
    prepare_profile_files();
    if (d.N_PROF_MOVE >= 1 && cohesive(d.profile[0])) {
      say_and_log("\n*** Information with regard to bank mass failure at first bank time step:");
      say_and_log("          If there are banks subject to mass failure at the first time step, it is problematic.");
      say_and_log("    Check _BANKi.dat file for the bank profile change.");
      run.bank_print_flag = 1;
    }
  }

  bstem_profile_update(X, Y, ELEV);

  bool any_cohesive = false;
  for (const BankProfile& P : d.profile) any_cohesive = any_cohesive || cohesive(P);
  if (any_cohesive) {
    if (bstem_work.log_line.capacity() < 160) bstem_work.log_line.reserve(160);
    open_bank_log();
  }

  bool skipped = false;
  for (int p = 1; p <= d.N_PROF_MOVE; ++p) {
    BankProfile& P = d.profile[entry_of(p)];
    const int b = d.BANK_OF_PROF[entry_of(p)];
    BankNode& r = bank.bank_node[entry_of(bank.NODE_OF_BANK[entry_of(b)])];
    if (r.top_retreat < flat_bank_below) {
      skipped = true;
      continue;
    }
    const double T = P.TIME_BANK;
    if (T <= 0.0) continue;
    w.bank_scour_time = T;
    P.TAU_BANK /= T;
    P.MANN_BANK /= T;
    P.WSE_BANK /= T;
    P.VEL_BANK /= T;
    P.AUX_BANK /= T;
    if (P.WSE_BANK <= P.PROF_Z[entry_of(P.Toe_Point)]) continue;  // the toe stayed dry on average

    bstem_bank_scour(p);
    const int toe = P.Toe_Point, top = P.Top_Point;
    double FoS = bank_no_failure;
    if (cohesive(P)) {
      FoS = cohesive_failure(P, sed_nfract);
      log_factor(b, FoS);
    } else {
      bstem_noncohesive_failure(p);
    }

    r.toe_retreat += w.D_OLD[entry_of(toe)] - P.PROF_D[entry_of(P.Toe_Point)];
    r.top_retreat += w.D_OLD[entry_of(top)] - P.PROF_D[entry_of(P.Top_Point)];
    for (std::size_t c = 0; c < nk; ++c) r.failed_solid[c] = d.Scour_Solid[c];

    if (first_step && cohesive(P)) {
      say_and_log(zan::ffmt("(A,I4,1P,4E13.4)", "    Bank_ID_tot Time(hr) FoS D_toe(m) D_top(m)", b,
                            run.TIME / 3600.0, FoS, r.toe_retreat, r.top_retreat));
      if (p == d.N_PROF_MOVE) {
        say_and_log("");
        say_and_log("");
      }
    }
  }
  if (any_cohesive) zan::unit_flush(unit_bank_log);
  w.first_step_done = 1;

  if (skipped) bstem_neighbour_retreat();
  if (run.bank_print_flag == 1) {
    run.bank_print_flag = 0;
    append_profiles();
  }
  bstem_interpolate_retreat(X, Y, ELEV, sed_nfract);
  if (sed.n_bank_deposition > 0) bank_deposition_supply(sed.n_bank_deposition, sed_nfract, sed.bank_dt);
}

}  // namespace sol
