// read_bank_data: Bank_Data.in, a file of keyword lines, into the profile data of the
// failure-based bank model; each profile line belongs to the RETREAT bank named last, each
// point line to the bank of the last BANK_ID line. Lines out of that order are refused (they
// would name no bank or profile), and so is a bank or profile that the file leaves without
// one of its lines, and a value no bank can have: a top below its toe, a porosity outside
// [0, 1), a weight not above 0, a negative stress, erodibility, cohesion or fraction, an
// angle outside its range, layer bottoms that do not descend.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "common/word_to_number.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/banks/bank_profiles.hpp"
#include "solver/core/bank_profile_data.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/read_aline.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

namespace {

const char* const bank_file = "Bank_Data.in";
constexpr double degree = 3.1415926535898 / 180.0;
constexpr double steep_repose = 0.15707963267949002;  // [rad] 9 degrees: below it the bank slope holds
constexpr double lowest_bottom = -1.0e6;              // [m] the lowest layer has no bottom
// the bounds of a layer's composition sum, 0.95 and 1.05 in single precision
constexpr double least_sum = 0.949999988079071, most_sum = 1.0499999523162842;

// What a RETREAT profile has been given so far.
struct ProfileLines {
  bool nodes = false, toptoe = false, gw = false, layers = false;
};

struct Reader {
  BankProfileData& d = bank_profiles;
  int nw = 0;
  WordList w;
  bool have_counts = false;
  int b = 0;  // the bank of the last BANK_ID line
  bool retreat_open = false;  // the last BANK_TYPE line of bank b was RETREAT
  std::vector<ProfileLines> given;
  std::vector<char> has_top, has_toe;

  int p() const { return static_cast<int>(d.profile.size()); }
  BankProfile& prof() { return d.profile.back(); }

  std::string place() const { return " (" + zan::unit_place(unit_bank_data) + ")"; }
  [[noreturn]] void misplaced(const std::string& what, long code) const {
    error_stop("Stopped in read_bank_data: " + what + place(), code);
  }
  int to_int(int k) const {
    int err = 0;
    return zan::word_to_int(w[static_cast<std::size_t>(k)], err);
  }
  double real(int k) const { return rread(w[static_cast<std::size_t>(k)], unit_bank_data); }
  bool key(std::string_view name, int nmin) const { return match_keyword(w[0], name, nmin); }

  // The next data line; the end of the file stops with `message` and `code`.
  void next_line(const char* message, long code) {
    int ieof = 0;
    read_aline(nw, w, unit_bank_data, ieof);
    if (ieof == 1) error_stop(message, code);
  }
  void need_bank(const char* keyword) const {
    if (b < 1) misplaced(std::string(keyword) + " line before any BANK_ID line", 0);
  }
  // The current RETREAT profile; `keyword` before any BANK_TYPE RETREAT line stops.
  ProfileLines& need_profile(const char* keyword) {
    if (!retreat_open)
      misplaced(std::string(keyword) + " line of bank " + std::to_string(b) + " before its BANK_TYPE RETREAT line", b);
    return given.back();
  }
  // A value of bank b's profile that no bank can have: names the bank, the field and the
  // value, and the line that holds it.
  [[noreturn]] void refuse(const std::string& field, double value, const char* rule) const {
    error_stop(fmt::format("Stopped in read_bank_data: bank {}, {} {:.6g} {}{}", b, field, value, rule, place()), b);
  }
  void need(bool given_before, const char* keyword, const char* before) const {
    if (!given_before)
      misplaced(std::string(keyword) + " line of bank " + std::to_string(d.BANK_OF_PROF.back()) + " before its " +
                    before + " line",
                d.BANK_OF_PROF.back());
  }

  void channel_method() {
    if (nw < 2) error_stop("2 entries are needed: CHANNEL_METHOD FLOW-ONLY or MOBILE; nsed_bstem", nw);
    if (match_keyword(w[1], "FLOW-ONLY", 4))
      d.CHANNEL_METHOD = channel_flow_only;
    else if (match_keyword(w[1], "MOBILE-BED", 3))
      d.CHANNEL_METHOD = 0;
    else
      error_stop("Please use FLOW-ONLY after time_step or nothing! nsed_bstem", nw);
  }

  void counts() {
    if (nw != 3) error_stop("3 entries are needed for N_PROF in nsed_bstem", nw);
    if (have_counts) misplaced("a second N_PROFS line", 0);
    d.N_PROF = to_int(1);
    d.N_PROF_MOVE = to_int(2);
    if (d.N_PROF < 3 || d.N_PROF_MOVE < 1) error_stop("Minimum 3 banks are needed; nsed_bstem_input BankProfile", d.N_PROF_MOVE);
    have_counts = true;
    const std::size_t n = static_cast<std::size_t>(d.N_PROF);
    for (std::vector<double>* v : {&d.X_TOP, &d.Y_TOP, &d.X_TOE, &d.Y_TOE}) v->assign(n, 0.0);
    d.PROF_OF_BANK.assign(n, 0);
    has_top.assign(n, 0);
    has_toe.assign(n, 0);
    d.profile.reserve(static_cast<std::size_t>(d.N_PROF_MOVE));
    d.BANK_OF_PROF.reserve(static_cast<std::size_t>(d.N_PROF_MOVE));
  }

  void bank_id() {
    if (nw != 2) error_stop("2 entries are needed for BANK_ID in nsed_bstem", nw);
    const int id = to_int(1);
    if (id < 1 || id > d.N_PROF) error_stop("Wrong BANK ID input; nsed_bstem_input", id);
    b = id;
    retreat_open = false;
  }

  void bank_type() {
    if (nw != 2) error_stop("2 entries are needed for BANK_TYPE in nsed_bstem", nw);
    const bool no_move = match_keyword(w[1], "NO_MOVE", 7), retreat = match_keyword(w[1], "RETREAT", 7);
    if (!no_move && !retreat) error_stop("NO_MOVE or RETREAT should be used for BANK_TYPE in nsed_bstem", nw);
    need_bank("BANK_TYPE");
    retreat_open = retreat;
    if (no_move) {
      d.PROF_OF_BANK[entry_of(b)] = 0;
      return;
    }
    // profiles beyond N_PROF_MOVE are kept until the end of the file, which counts them
    d.profile.emplace_back();
    d.BANK_OF_PROF.push_back(b);
    given.emplace_back();
    d.PROF_OF_BANK[entry_of(b)] = p();
  }

  void point(const char* keyword, const char* tag, std::vector<double>& x, std::vector<double>& y,
             std::vector<char>& has) {
    if (nw != 3) error_stop(std::string("3 entries are needed for BANK_ID in nsed_bstem ") + tag, b);
    need_bank(keyword);
    x[entry_of(b)] = real(1) / run.GSCALE;
    y[entry_of(b)] = real(2) / run.GSCALE;
    has[entry_of(b)] = 1;
  }

  void nodes() {
    if (nw != 2) error_stop("2 entries are needed for BANK_ID in nsed_bstem N_NODE", b);
    ProfileLines& g = need_profile("N_NODES");
    if (g.nodes) misplaced("a second N_NODES line of bank " + std::to_string(b), b);
    BankProfile& r = prof();
    r.N_NODE = to_int(1);
    if (r.N_NODE > MAX_NumberofPointsXsec) error_stop("Stopped in INPUT nsed_bstem MAX_Num", r.N_NODE);
    for (int j = 1; j <= r.N_NODE; ++j) {
      next_line("Not enough (d z) points on the profile", r.N_NODE);
      if (nw < 2) misplaced("a (d z) line with " + std::to_string(nw) + " number", r.N_NODE);
      r.PROF_D[entry_of(j)] = real(0) / run.GSCALE;
      r.PROF_Z[entry_of(j)] = real(1) / run.GSCALE;
    }
    g.nodes = true;
  }

  void top_toe() {
    if (nw != 3) error_stop("3 entries are needed for BANK_ID in nsed_bstem N_NODE", b);
    ProfileLines& g = need_profile("TOPTOE_ID");
    need(g.nodes, "TOPTOE_ID", "N_NODES");
    BankProfile& r = prof();
    r.Top_Point = to_int(1);
    r.Toe_Point = to_int(2);
    if (r.Top_Point >= r.N_NODE - 1 || r.Top_Point < 2) error_stop("2<=Top_Point<Max is violated; nsed_bstem", p());
    if (r.Toe_Point >= r.N_NODE || r.Toe_Point < 3) error_stop("2<Toe_Point<Max is violated; nsed_bstem", p());
    // a level bank (top at the toe) is read: the generator writes one for a level bed
    const double z_top = r.PROF_Z[entry_of(r.Top_Point)], z_toe = r.PROF_Z[entry_of(r.Toe_Point)];
    if (z_top < z_toe)
      refuse("top elevation (point " + std::to_string(r.Top_Point) + ")", z_top,
             fmt::format("lies below its toe elevation {:.6g} (point {})", z_toe, r.Toe_Point).c_str());
    g.toptoe = true;
  }

  void groundwater() {
    d.tension_crack_depth = 0.0;
    d.tension_crack_min_depth = 0.0;
    if (nw < 2 || nw > 4) error_stop("At least 2 entries are needed for GW_ELEV in nsed_bstem", b);
    ProfileLines& g = need_profile("GW_ELEVATION");
    need(g.toptoe, "GW_ELEVATION", "TOPTOE_ID");
    BankProfile& r = prof();
    r.GW_ELEV = real(1);
    if (nw >= 3) d.tension_crack_depth = real(2);
    if (nw == 4) d.tension_crack_min_depth = real(3);
    // a negative value other than -999 is a height above the toe
    if (r.GW_ELEV < 0.0 && std::abs(r.GW_ELEV - non_cohesive_gw) > 0.01)
      r.GW_ELEV = r.PROF_Z[entry_of(r.Toe_Point)] - r.GW_ELEV;
    g.gw = true;
  }

  void layers() {
    if (nw != 2) error_stop("2 entries are needed for N_LAYER in nsed_bstem", b);
    ProfileLines& g = need_profile("N_LAYER");
    if (g.layers) misplaced("a second N_LAYER line of bank " + std::to_string(b), b);
    need(g.gw, "N_LAYER", "GW_ELEVATION");
    BankProfile& r = prof();
    r.N_LAYER = to_int(1);
    if (r.N_LAYER > max_bank_layers) error_stop("Max Number of Bank Layers is exceeded in nsed_bstem MAX_Layer", r.N_LAYER);
    // no layer would leave the profile without soil, and a negative count no place for its bottom
    if (r.N_LAYER < 1) misplaced("N_LAYER of bank " + std::to_string(b) + " below 1", r.N_LAYER);
    const double z_top = r.PROF_Z[entry_of(r.Top_Point)], z_toe = r.PROF_Z[entry_of(r.Toe_Point)];
    for (int k = 1; k <= r.N_LAYER; ++k) {
      next_line("Not enough data for geotechnical info on bank", k);
      if (nw != 8)
        error_stop("8 entries are needed for Geotechincal Info in nsed_bstem; TAB cannot be used to separate values!", p());
      const std::size_t i = entry_of(k);
      r.Bottom_Elev[i + 1] = real(0);
      r.Porosity[i] = real(1);
      r.Saturated_Weight[i] = real(2);
      r.Tau_cri[i] = real(3);
      r.Erodibility[i] = real(4);
      r.Fric_ang[i] = real(5) * degree;
      r.Phib[i] = real(6) * degree;
      r.C_prim[i] = real(7);
      check_layer(r, k, real(5), real(6));
      if (r.Bottom_Elev[i + 1] < 0.0) r.Bottom_Elev[i + 1] += k == 1 ? z_top : r.Bottom_Elev[i];
      // the layers descend; the last one has no bottom. Layer 1's may lie above a low
      // profile's top: a segment's profiles share their layers' elevations.
      if (k >= 2 && k < r.N_LAYER && !(r.Bottom_Elev[i + 1] < r.Bottom_Elev[i]))
        refuse("layer " + std::to_string(k) + " Bottom_Elev", r.Bottom_Elev[i + 1],
               fmt::format("m does not lie below the bottom {:.6g} m of layer {}", r.Bottom_Elev[i], k - 1).c_str());
      if (k == r.N_LAYER - 1 && r.Bottom_Elev[i + 1] <= z_toe)
        plain_stop("\n*** Error Message\n"
                   "    Bottom elevation of the 2nd bottom most layer cannot be lower than the toe elevation\n"
                   "    Bank_ID Layer_elevation(m) Toe_Elevation(m) = " +
                   zan::ffmt("(I4,1P,2E15.5)", b, r.Bottom_Elev[i + 1], z_toe));
    }
    if (r.GW_ELEV < non_cohesive_below) repose_angles(r);
    for (int k = 1; k <= r.N_LAYER; ++k) {
      next_line("Not enough data for Composition on bank", b);
      if (nw != sed.sed_nfract)
        error_stop("Sed_Nfarct entries are needed for Composition in nsed_bstem N_NODE", nw);
      const auto c = [&](int j) -> double& { return r.Composition[entry_of(k) + max_bank_layers * entry_of(j)]; };
      double S = 0.0;
      for (int j = 1; j <= sed.sed_nfract; ++j) {
        S += c(j) = real(j - 1);
        if (c(j) < 0.0) refuse(fmt::format("layer {} Composition of class {}", k, j), c(j), "is below 0");
      }
      if (S < least_sum || S > most_sum) error_stop("Sum of composition <0.95 or >1.05 nsed_bstem COMP", b);
      for (int j = 1; j <= sed.sed_nfract; ++j) c(j) /= S;
    }
    r.Bottom_Elev[entry_of(r.N_LAYER + 1)] = lowest_bottom;
    g.layers = true;
  }

  // The properties of layer k as read (angles in degrees): what the stability and the toe
  // scour can take. A cohesive layer's friction angle lies in (0, 90) degrees; a non-cohesive
  // layer's repose angle in (-90, 90), a negative one asking for equal lateral retreat.
  void check_layer(const BankProfile& r, int k, double fric_deg, double phib_deg) const {
    const std::size_t i = entry_of(k);
    const std::string layer = "layer " + std::to_string(k) + " ";
    if (!(r.Porosity[i] >= 0.0 && r.Porosity[i] < 1.0)) refuse(layer + "Porosity", r.Porosity[i], "must lie in [0, 1)");
    if (!(r.Saturated_Weight[i] > 0.0))
      refuse(layer + "Saturated_Weight", r.Saturated_Weight[i], "N/m3 must be above 0");
    if (r.Tau_cri[i] < 0.0) refuse(layer + "Tau_cri", r.Tau_cri[i], "Pa is below 0");
    if (r.Erodibility[i] < 0.0) refuse(layer + "Erodibility", r.Erodibility[i], "m/s is below 0");
    if (r.C_prim[i] < 0.0) refuse(layer + "C_prim", r.C_prim[i], "Pa is below 0");
    if (r.GW_ELEV >= non_cohesive_below) {
      if (!(fric_deg > 0.0 && fric_deg < 90.0))
        refuse(layer + "Fric_ang", fric_deg, "degrees must lie in (0, 90) for a cohesive bank");
    } else if (!(fric_deg > -90.0 && fric_deg < 90.0)) {
      refuse(layer + "Fric_ang", fric_deg, "degrees must lie in (-90, 90) for a non-cohesive bank");
    }
    if (!(phib_deg >= 0.0 && phib_deg < 90.0)) refuse(layer + "Phib", phib_deg, "degrees must lie in [0, 90)");
  }

  // A non-cohesive bank holds at most its initial slope; a positive angle below 9 degrees
  // asks for that slope, a negative one for equal lateral retreat. An angle of 0 would make
  // the run of the repose line infinite.
  void repose_angles(BankProfile& r) const {
    const std::size_t top = entry_of(r.Top_Point), toe = entry_of(r.Toe_Point);
    const double s = std::atan((r.PROF_Z[top] - r.PROF_Z[toe]) / std::abs(r.PROF_D[top] - r.PROF_D[toe]));
    for (int k = 1; k <= r.N_LAYER; ++k) {
      double& a = r.Fric_ang[entry_of(k)];
      if (a == 0.0)
        error_stop("Stopped in read_bank_data: the repose angle of layer " + std::to_string(k) + " of bank " +
                       std::to_string(b) + " is 0; give it in degrees, or below 0 for equal lateral retreat",
                   b);
      if (a >= steep_repose)
        a = std::min(a, s);
      else if (a > 0.0)
        a = s;
    }
  }

  void line() {
    if (key("CHANNEL_METHOD", 9)) {
      channel_method();
    } else if (key("N_PROFS", 6)) {
      counts();
    } else if (key("BANK_ID", 7)) {
      bank_id();
    } else if (key("BANK_TYPE", 9)) {
      bank_type();
    } else if (key("TOP_XY", 6)) {
      point("TOP_XY", "TOP", d.X_TOP, d.Y_TOP, has_top);
    } else if (key("TOE_XY", 6)) {
      point("TOE_XY", "TOE", d.X_TOE, d.Y_TOE, has_toe);
    } else if (key("N_NODES", 6)) {
      nodes();
    } else if (key("TOPTOE_ID", 9)) {
      top_toe();
    } else if (key("GW_ELEVATION", 6)) {
      groundwater();
    } else if (key("N_LAYER", 5)) {
      layers();
    }
  }

  // Every bank has both points, every profile all its lines.
  void check_complete() const {
    for (int k = 1; k <= d.N_PROF; ++k) {
      if (!has_top[entry_of(k)]) error_stop("Stopped in read_bank_data: bank " + std::to_string(k) + " has no TOP_XY line", k);
      if (!has_toe[entry_of(k)]) error_stop("Stopped in read_bank_data: bank " + std::to_string(k) + " has no TOE_XY line", k);
    }
    for (std::size_t q = 0; q < given.size(); ++q) {
      const ProfileLines& g = given[q];
      const char* missing = !g.nodes ? "N_NODES" : !g.toptoe ? "TOPTOE_ID" : !g.gw ? "GW_ELEVATION" : !g.layers ? "N_LAYER" : nullptr;
      const int bank_no = d.BANK_OF_PROF[q];
      if (missing)
        error_stop("Stopped in read_bank_data: RETREAT bank " + std::to_string(bank_no) + " has no " + missing + " line",
                   bank_no);
    }
  }
};

}  // namespace

std::string toe_top_listing_name(std::string_view which) {
  return case_data.casename + "_Bank_ToeTop_" + std::string(which) + ".dat";
}

void write_toe_top_listing(const std::string& name, std::span<const double> toe_x, std::span<const double> toe_y,
                           std::span<const double> top_x, std::span<const double> top_y) {
  if (!zan::unit_open(unit_bank_toetop, name, zan::FileStatus::unknown))
    plain_stop(" *** ERROR: unable to open the bank toe/top file " + name);
  zan::unit_write(unit_bank_toetop, "X Y Coorinates_all_toes&top_nodes_plus_Total_Number_with_Mesh_Units");
  const long n = static_cast<long>(toe_x.size());
  for (std::size_t k = 0; k < toe_x.size(); ++k)
    zan::unit_write(unit_bank_toetop, zan::ffmt("(6X,1P,2E18.8,I6)", toe_x[k], toe_y[k], n));
  for (std::size_t k = 0; k < top_x.size(); ++k)
    zan::unit_write(unit_bank_toetop, zan::ffmt("(6X,1P,2E18.8,I6)", top_x[k], top_y[k], n));
  zan::unit_close(unit_bank_toetop);
}

void read_bank_data() {
  if (run.USER[11] == 1) return;
  if (!zan::file_exists(bank_file))
    plain_stop("\n *** ERROR: Bank_Data.in input file does not exist to run Bank Erosion BSTEM Module");
  if (!zan::unit_open(unit_bank_data, bank_file, zan::FileStatus::old))
    plain_stop(" *** ERROR: unable to open the bank data file Bank_Data.in");
  bank_profiles = BankProfileData{};
  Reader r;
  for (;;) {
    int ieof = 0;
    read_aline(r.nw, r.w, unit_bank_data, ieof);
    if (ieof == 1) break;
    r.line();
  }
  zan::unit_close(unit_bank_data);
  BankProfileData& d = bank_profiles;
  if (r.p() != d.N_PROF_MOVE)
    error_stop("Mismatch in number of banks in BANK_DATA.in, from NSED_BANK: its N_PROFS line gives " +
                   std::to_string(d.N_PROF_MOVE) + " RETREAT banks, its BANK_TYPE lines " + std::to_string(r.p()) +
                   " (" + bank_file + ")",
               r.p());
  if (!r.have_counts) error_stop("Stopped in read_bank_data: Bank_Data.in has no N_PROFS line", 0);
  r.check_complete();

  std::vector<double> x_toe(d.X_TOE), y_toe(d.Y_TOE), x_top(d.X_TOP), y_top(d.Y_TOP);
  for (std::vector<double>* v : {&x_toe, &y_toe, &x_top, &y_top})
    for (double& c : *v) c *= run.GSCALE;
  write_toe_top_listing(toe_top_listing_name("Initial"), x_toe, y_toe, x_top, y_top);

  d.Scour_Solid.fill(0.0);
  d.scour_exponent = 1.0;
  run.bank_print_flag = 0;
}

void bank_toe_top_final(OneBased<const double> X, OneBased<const double> Y) {
  const BankProfileData& d = bank_profiles;
  const auto n = static_cast<std::size_t>(d.N_PROF_MOVE);
  std::vector<double> x_toe(n), y_toe(n), x_top(n), y_top(n);
  for (int p = 1; p <= d.N_PROF_MOVE; ++p) {
    const int b = d.BANK_OF_PROF[entry_of(p)];
    const BankNode& r = bank.bank_node[entry_of(bank.NODE_OF_BANK[entry_of(b)])];
    x_toe[entry_of(p)] = X(r.toe_node) * run.GSCALE;
    y_toe[entry_of(p)] = Y(r.toe_node) * run.GSCALE;
    x_top[entry_of(p)] = X(r.top_node) * run.GSCALE;
    y_top[entry_of(p)] = Y(r.top_node) * run.GSCALE;
  }
  write_toe_top_listing(toe_top_listing_name("Final"), x_toe, y_toe, x_top, y_top);
}

}  // namespace sol
