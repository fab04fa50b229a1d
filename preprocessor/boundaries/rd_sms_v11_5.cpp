// rd_sms_v11_5: the template pass of a 2DM file of the 11 layout, as the SMS model interface
// writes it. Mesh cards as in the second pass of rd_sms_2dm2; the set-up comes as
//   GM "ZAN-2D"                  the model (after the element cards)
//   GP_DEF g p .. .. value       default of general parameter (g, p); value word 6
//   GP_VAL g p value             value of general parameter (g, p); value word 4
//     (1,1) job description, (1,2) case name, (1,3) run type (FLOW MORPHOLOGICAL_ANALYSIS
//     MOBILE TEMPERATURE TCUR), (1,4) STEADY or UNSTEADY, (1,5) start time (GP_VAL hours),
//     (1,6) time step [s], (1,7) simulation time [h], (1,8) initial condition (DRY AUTOMATIC
//     RST_FILE), (1,9) restart file, (1,10) mesh unit, (2,1) turbulence model (ZERO_EQUATION
//     KE_2_EQUATION), (2,2) its coefficient, (3,1) result format (XMDF ZANN ZANC TECPLOT),
//     (3,2) output unit (ENGLISH SI), (3,3) output interval [h]
//   MAT_DEF .. .. .. .. n        Manning n of every material
//   MAT_VAL m 2 1 n              Manning n of material m (1..500)
//   BC_VAL N node 1              monitor point at a node
//   BC_VAL S id type p value..   parameter p of the boundary of type `type` on nodestring id
// The parameters of a boundary may come in any order; each boundary is built once the file
// is read, nodestring by nodestring, from its parameter 1 (for EXIT-EX, WALL, SYMMETRY and
// monitor lines from the card itself):
//   1 INLET-Q, 3 EXIT-Q   1 CONSTANT|TIME_SERIES, 2 Q, 3 series file, 4 CFS|CMS,
//                         5 HOURS&CFS|HOURS&CMS, 6 CONVEYANCE|CONSTANT_VELOCITY|CONSTANT_Q
//   2 EXIT-H, 11 EXIT-AD  1 CONSTANT|TIME_SERIES|RATING_CURVE, 2 WSE, 3 series file, 4 rating
//                         curve file, 5 FEET|METERS, 6 HOURS&FEET|HOURS&METERS, 7 CFS&FEET|CMS&METERS
//   4 INLET-SC            1-5 the discharge as INLET-Q, 6 CONSTANT|TIME_SERIES|RATING_CURVE for
//                         the water surface, 7 WSE, 8 series file, 9 rating-curve file, 10-13
//                         its unit words and the distribution word
//   5 EXIT-EX, 7 WALL, 8 SYMMETRY, 9 monitor line
//   6, 12 EXIT-ND         1 MONITOR-LINE|INLET-Q#1, 2 monitor line id, 3 bed slope (0..0.9),
//                         4 lowest water surface
//   13 gate table         1 Qmax, 2 the water surface, 3 CFS|CMS
//   other types           nothing
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/boundaries/sms_template.hpp"
#include "preprocessor/boundaries/sms_template_parts.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/dialogue/initial_conditions.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_file.hpp"
#include "preprocessor/mesh/rd_sms_2dm.hpp"
#include "preprocessor/mesh/reader_checks.hpp"

namespace pre {

namespace {

constexpr const char* routine = "rd_sms_v11_5";
// Sizes `manning` and caps the material ids in `gm_card`, `mat_def` and `mat_val`. The message in
// `mat_val` spells out "1 to 500", so the two have to change together.
constexpr int max_materials = 500;
// Has two uses: the limit below which `mat_val` warns about a Manning n, and the value `run`
// stores in `pd.ANU`. A change made for one also moves the other.
constexpr double smallest_manning = 9.999999974752427e-7;  // 1e-6 in single precision
constexpr int max_gate_tables = 10;

// Width 0 is the I0 edit of Fortran: as many digits as the number needs and no padding. `gp_card`
// relies on this when it compares a word with the number read from it.
std::string num(long v) { return zan::fmt_I(v, 0); }

// The parameters of one boundary (nodestring, type): the value words of each parameter.
struct BoundaryCards {
  // The pair (id, type) is the key. One nodestring may carry boundaries of several types, and each
  // gets its own entry.
  int id = 0, type = 0;
  // Keyed by parameter number, so the order of the cards does not matter. Stays empty for types 5,
  // 7, 8 and 9, which the card alone makes.
  std::map<int, std::vector<std::string>> values;
  MeshFileLine at;  // its first card
};

// State of one reading of the file. `run` hands each record to a card handler, which works on
// `rec` and `at`. General parameters go straight into the global data, while nodestrings, Manning
// values and boundary parameters collect here until the file is read. Only then does `build` turn
// the collected boundaries into faces, discharges and levels, because a parameter may come on a
// later card than the one that needs it. An object serves one reading, since nothing here is
// reset.
struct Pass {
  MeshFileLine at;
  MeshRecord rec;
  TemplateStrings strings;
  // Compared with the number of closed nodestrings at the end of the reading, to find gaps in the
  // ids.
  int largest_id = 0;
  // One entry more than the largest material id, so that material m is found at index m; index 0
  // is not used by the material cards.
  std::vector<double> manning = std::vector<double>(max_materials + 1, 0.0);
  bool manning_given = false;  // a MAT_VAL card was read
  // Kept in the order of their first cards, which is also the building order of several boundaries
  // on one nodestring.
  std::vector<BoundaryCards> boundaries;

  // ---- general parameters ------------------------------------------------------------
  // A value word against keywords: the value of the first that matches, or `none`.
  static int choice(std::string_view w, std::initializer_list<Keyword> table, int none) {
    // The span only views the keyword table, which lives until the call of `choice` ends. The
    // result is copied out as an int, so nothing refers to the table afterwards.
    const Keyword* k = find_keyword(std::span<const Keyword>(table.begin(), table.size()), w);
    return k != nullptr ? k->value : none;
  }

  // Stores one general parameter, from a GP_DEF card (`def` true) or a GP_VAL card. The two differ
  // in units, accepted words and strictness, so a case has to be checked for both. A later card
  // overwrites what an earlier one stored.
  void general(int g, int p, std::string_view w, bool def) {
    int err = 0;
    // The conversion is tried on each word, also on keywords and names. Its error counts only
    // where a case calls `real`, so a text parameter is not refused for not being a number.
    const double value = word_to_real(w, err);
    const auto real = [&] {
      if (err != 0) stop_at_line("Stopped in rd_sms_v11_5: \"" + std::string(w) + "\" is not a number", at, 1);
      return value;
    };
    // For a word that no keyword matches. A default stops the run; a GP_VAL stops it only where a
    // second message is given, and otherwise the value set earlier stays in force.
    const auto none = [&](const char* def_message, const char* val_message) {
      if (def) fatal_stop(def_message, 1);
      if (val_message != nullptr) fatal_stop(val_message, 1);
    };
    // Group and parameter are packed into one number: (2,1) gives 201 and (3,3) gives 303. This
    // keeps the pairs apart as long as p is below 100.
    switch (100 * g + p) {
      case 101:
        pd.JobName = std::string(w.substr(0, 400));
        return;
      case 102:
        if (w.size() > max_case_name) fatal_stop("Case name longer than 40 characters: " + std::string(w), 1);
        pd.case_name = w.empty() ? "case" : std::string(w);
        return;
      case 103:
        run_type(w, def);
        return;
      case 104:
        // STEADY is matched with 5 letters on a GP_DEF card and 6 on a GP_VAL card. An unknown
        // GP_VAL word returns before anything is changed, so NITER keeps its value.
        switch (choice(w, {{"STEADY", def ? 5 : 6, 1}, {"UNSTEADY", 8, 3}}, 0)) {
          case 0:
            none("Stopped in rd_sms_v11_5 STEADY", nullptr);
            return;
          case 1:
            pd.NITER = 1;
            break;
          default:
            pd.NITER = 3;
        }
        if (def) pd.ITRANS = 1;
        return;
      case 105:
        // A GP_VAL start time of 2 is stored as 7200 s, while a default is stored as it is
        // written.
        pd.TSTART = def ? real() : real() * zan::seconds_per_hour;
        return;
      case 106:
        pd.DT = pd.DT_CHAN = real();
        return;
      case 107:
        // Hours become seconds, 24 giving 86400. NTSTEP is set to -1 with it, whatever it held
        // before.
        pd.TOTAL_SIMU_TIME = real() * zan::seconds_per_hour;
        pd.NTSTEP = -1;
        return;
      case 108: {
        std::initializer_list<Keyword> methods = {{"DRY", 3, 1}, {"AUTOMATIC", def ? 5 : 9, 2}, {"RST_FILE", def ? 99 : 8, 3}};
        const int method = choice(w, methods, 0);
        if (method == 0) {
          none("Stopped in rd_sms_v11_5 INITIAL_CONDITION", nullptr);
          return;
        }
        icd.init_method = method;
        // The default card also gives the restart file a name, which a later GP_VAL (1,9)
        // replaces. A default card read after that one would put this name back.
        if (def) icd.rst_file = "_RST.dat";
        return;
      }
      case 109:
        // The default of the restart file is ignored; the name set with parameter (1,8) stands. A
        // GP_VAL name has to belong to an existing file.
        if (def) return;
        if (w.size() > max_file_name) fatal_stop("RST FileName is too long! upto 300 characters allowed", 1);
        if (!zan::file_exists(std::string(w))) fatal_stop("RST filename for initial condition does not exist", 1);
        icd.rst_file = std::string(w);
        return;
      case 110: {
        const struct {
          const char* key;
          int letters;
          double gscale;
        } units[] = {{"FEET", 4, zan::feet_per_metre},        {"METERS", 6, 1.0},
                     {"INCHES", 5, zan::inches_per_metre},    {"MILLIMETERS", 5, zan::millimetres_per_metre},
                     {"MILES", 5, zan::miles_per_metre},      {"KILOMETERS", 5, zan::kilometres_per_metre}};
        for (const auto& u : units)
          if (key_match(w, u.key, u.letters)) {
            // GSCALE holds the number of mesh units in one metre: 1 for METERS, about 3.28 for
            // FEET.
            pd.GSCALE = u.gscale;
            return;
          }
        none("Stopped in rd_sms_v11_5 MESH UNIT", "Wrong Solver Input! FEET METER INCH MILL MILE or KILO are acceptable in 2DM");
        return;
      }
      case 201: {
        const int model = choice(w, {{"ZERO_EQUATION", 7, 2}, {"KE_2_EQUATION", 7, 3}}, 0);
        if (model == 0)
          none("Stopped in rd_sms_v11_5 TURBULENCE MODEL", "Wrong TURBULENCE_MODEL! ZERO or KE equations is needed in 2DM");
        else
          pd.MOD_TURB = model;
        return;
      }
      case 202:
        pd.A_TURB = real();
        return;
      case 301: {
        const int format = choice(w, {{"XMDF", 4, 4}, {"ZANN", 4, 3}, {"ZANC", 4, 1}, {"TECPLOT", 4, 2}}, 0);
        if (format == 0)
          none("Stopped in rd_sms_v11_5 OUTPUT FORMAT", nullptr);
        else
          pd.IGRAPH = format;
        return;
      }
      case 302: {
        const int unit = choice(w, {{"ENGLISH", 4, 2}, {"SI", 2, 1}}, 0);
        if (unit == 0)
          none("Stopped in rd_sms_v11_5 OUTPUT UNIT", nullptr);
        else
          pd.UNIT = unit;
        return;
      }
      case 303:
        // The interval in hours is kept in seconds, 0.5 giving 1800, and the other interval field
        // is set to -1 in the same step.
        pd.prt.time_int = real() * zan::seconds_per_hour;
        pd.prt.interval = -1;
        return;
      default:
        return;  // parameters of other groups are not the system's
    }
  }

  void run_type(std::string_view w, bool def) {
    // Switches on the output variables numbered `first` to `last`, both included. Nothing is
    // switched off here, so selections of several cards add up.
    const auto select = [](int first, int last) {
      for (int p = first; p <= last; ++p) pd.PRT_VSELECT[entry_of(p)] = 1;
    };
    if (def) {
      // FLOW has the value 0 here, so a word without a match needs -1 to be told apart from it.
      const int erosion = choice(w, {{"FLOW", 4, 0}, {"MORPHOLOGICAL_ANALYSIS", 14, 1}}, -1);
      if (erosion < 0) fatal_stop("Stopped in rd_sms_v11_5 SOLVER selection", 1);
      pd.MOD_SOLVER = 3;
      pd.MOD_EROSION = erosion;
      pd.MOD_TEMPERATURE = 0;
      return;
    }
    // Changes only the modules the word concerns; the solver and the rest keep what the default
    // card set. An unknown word changes nothing.
    switch (choice(w, {{"FLOW", 4, 1}, {"MORPHOLOGICAL_ANALYSIS", 5, 2}, {"MOBILE", 4, 3}, {"TEMPERATURE", 5, 4},
                       {"TCUR", 3, 5}},
                   0)) {
      case 1:
        pd.MOD_EROSION = 0;
        break;
      case 2:
        pd.MOD_EROSION = 1;
        select(21, 23);
        break;
      case 3:
        pd.MOD_EROSION = 2;
        select(31, 33);
        break;
      case 4:
        pd.MOD_EROSION = 0;
        pd.MOD_TEMPERATURE = 2;
        select(11, 11);
        break;
      case 5:
        pd.MOD_EROSION = 2;
        pd.MOD_TURBIDITY = 1;
        select(31, 33);
        break;
      default:
        break;
    }
  }

  void gp_card(bool def) {
    const int n = rec.nwords;
    if (def) {
      if (n < 6) stop_at_line("Stopped in rd_sms_v11_5: a GP_DEF record needs 6 words", at, n);
      // group and parameter must be written as plain digits
      const int g = int_word(rec, 2, routine, at), p = int_word(rec, 3, routine, at);
      // A word such as "01" reads as 1 but is written back as "1". The two differ, and the card is
      // skipped without a message.
      if (word(rec, 2) != num(g) || word(rec, 3) != num(p)) return;
      general(g, p, word(rec, 6), true);
      return;
    }
    if (n < 4) fatal_stop(" Wrong nunmber of parameters in GP_VAL record in the .2DM", 1);
    general(int_word(rec, 2, routine, at), int_word(rec, 3, routine, at), word(rec, 4), false);
  }

  // ---- materials ---------------------------------------------------------------------
  void mat_def() {
    if (rec.nwords < 6) fatal_stop(" Wrong MAT_DEF record in 2DM rd_sms_v11_5", 1);
    const double n = real_word(rec, 6, routine, at);
    // The upper end is the largest material id, which `gm_card` finds, so the GM card has to come
    // first. The loop overwrites values already given by MAT_VAL cards, and it does not set
    // `manning_given`: a file with defaults alone is stopped in `run`.
    for (int m = 1; m <= std::min(msh.max_mat_id, max_materials); ++m) manning[static_cast<std::size_t>(m)] = n;
  }

  void mat_val() {
    if (rec.nwords < 5) fatal_stop(" Wrong MAT_VAL record in 2DM rd_sms_v11_5", 1);
    const int m = int_word(rec, 2, routine, at), g = int_word(rec, 3, routine, at), p = int_word(rec, 4, routine, at);
    if (g != 2 || p != 1) fatal_stop("Not ready for MAT_VAL in rd_sms_v11_5", g);
    // Checked before the id is used as an index into `manning`, which ends at 500.
    if (m < 1 || m > max_materials)
      stop_at_line("Stopped in rd_sms_v11_5 MAT_VAL: material id " + num(m) + " is outside 1 to 500", at, m);
    const double n = real_word(rec, 5, routine, at);
    // Stored before the check for a small value, so a value that brings the warning is already in
    // the table.
    manning[static_cast<std::size_t>(m)] = n;
    manning_given = true;
    if (n < smallest_manning) manning_warning(m);
  }

  // ---- cards -------------------------------------------------------------------------
  void ns_card() {
    // A nodestring may run over several NS cards. Each card adds its nodes to the open string, and
    // only the card that ends it goes on to count it and settle its id.
    const SmsNodestringCard ns = sms_nodestring_card(rec, routine, at);
    append_string_nodes(strings, rec, 2, ns.last_node, ns.ends,
                        ns.ends ? "Array size is exceeded in rd_sms_v11_5 #1 NBDP" : "Array size is exceeded in rd_sms_v11_5 #2 NBDP",
                        routine, at);
    if (!ns.ends) return;
    if (++strings.closed > template_max_strings) fatal_stop("Stopped in rd_sms_v11_5 NBOUND", strings.closed);
    // A nodestring without an id of its own takes its place in the file: the third one closed
    // becomes 3.
    const int id = ns.has_id ? ns.id : strings.closed;
    if (id < 1 || id > template_max_strings) fatal_stop("Node String ID should be between 1 and 100 in rd_sms_v11_5", id);
    close_string(strings, id, routine, at);
    largest_id = std::max(largest_id, id);
  }

  void gm_card() {
    if (rec.nwords < 2 || !key_match(word(rec, 2), "ZAN-2D", 6))
      fatal_stop("Your 2DM file does not have ZAN-2D SMS v11 template file loaded! rd_sms_v11_5", 1);
    // Found afresh from the cell types, which is why the element cards have to come before GM.
    // Cells of materials 4 and 9 give 9, and MAT_DEF then fills 1 to 9.
    msh.max_mat_id = 0;
    for (int ic = 1; ic <= msh.NCELLT; ++ic) msh.max_mat_id = std::max(msh.max_mat_id, msh.CELL_TYPE[ic]);
    if (msh.max_mat_id > max_materials) fatal_stop("Stopped in rd_sms_v11_5 MAX_MAT_ID", msh.max_mat_id);
  }

  // A monitor point (N) is made at once, but a nodestring card (S) is only stored, because its
  // boundary may need parameters from later cards. Cards of other kinds are passed over.
  void bc_val_card() {
    const std::string_view kind = rec.nwords >= 2 ? word(rec, 2) : std::string_view{};
    if (key_match(kind, "N", 1)) {
      if (rec.nwords < 4) fatal_stop(" Wrong BC_VAL N  record in 2DM rd_sms_v11_5", 1);
      const int node = int_word(rec, 3, routine, at), type = int_word(rec, 4, routine, at);
      if (type != 1) fatal_stop(" Wrong BC_VAL N record in 2DM rd_sms_v11_5 ITYPE", type);
      template_monitor_point(node, routine, at);
      return;
    }
    if (!key_match(kind, "S", 1)) return;
    if (rec.nwords < 4) fatal_stop(" Wrong BC_VAL S record in 2DM rd_sms_v11_5", rec.nwords);
    const int id = int_word(rec, 3, routine, at), type = int_word(rec, 4, routine, at);
    // Four words are enough where the card itself makes the boundary. The other types need a
    // parameter number as word 5 and at least one value as word 6.
    const int needed = type == 5 || type == 7 || type == 8 || type == 9 ? 4 : 6;
    if (rec.nwords < needed) fatal_stop(word_count_message(type), 1);
    auto found = std::find_if(boundaries.begin(), boundaries.end(),
                              [&](const BoundaryCards& b) { return b.id == id && b.type == type; });
    if (found == boundaries.end()) {
      boundaries.push_back({id, type, {}, at});
      // `push_back` may move the vector, which makes the old iterator invalid, so the new last
      // entry is looked up again.
      found = boundaries.end() - 1;
    }
    if (needed == 4) return;
    std::vector<std::string>& values = found->values[int_word(rec, 5, routine, at)];
    // A parameter given twice keeps the words of its last card instead of joining both.
    values.clear();
    for (int k = 6; k <= rec.nwords; ++k) values.emplace_back(word(rec, k));
  }

  static std::string word_count_message(int type) {
    switch (type) {
      case 1:
      case 3:
        return " Wrong BC_VAL S record in 2DM file for INLET-Q or EXIT-Q rd_sms_v11_5";
      case 2:
      case 11:
        return " Wrong BC_VAL S record in 2DM for EXIT-H or ADAP";
      case 4:
        return " Wrong BC_VAL parameter in 2DM file for INLET-Q";
      case 5:
        return " Wrong BC_VAL parameter in 2DM file for EXIT-EX";
      case 6:
      case 12:
        return " Wrong BC_VAL parameter in 2DM file for EXIT-ND";
      case 7:
        return " Wrong BC_VAL parameter in 2DM file for WALL";
      case 8:
        return " Wrong BC_VAL parameter in 2DM file for SYMM";
      // Also reached by types without a message of their own, such as 13, not just by monitor
      // lines.
      default:
        return " Wrong BC_VAL parameter in 2DM file for MONITOR";
    }
  }

  // ---- boundaries --------------------------------------------------------------------
  struct Params {
    // A reference, not a copy: the entry in `boundaries` has to stay in place while the parameters
    // are read, so nothing may be added to the vector during `build`.
    const BoundaryCards& b;
    // The first value word of parameter p, empty when the parameter is not given.
    std::string text(int p) const {
      const auto found = b.values.find(p);
      return found == b.values.end() || found->second.empty() ? std::string{} : found->second.front();
    }
    // The place reported on an error is the first card of the boundary, since the places of the
    // single parameter cards are not kept.
    double real(int p) const {
      int err = 0;
      const std::string w = text(p);
      const double v = word_to_real(w, err);
      if (err != 0)
        stop_at_line("Stopped in rd_sms_v11_5: parameter " + num(p) + " of the boundary of nodestring " + num(b.id) +
                         " is \"" + w + "\", not a number",
                     b.at, p);
      return v;
    }
    bool is(int p, std::string_view key, int letters) const { return key_match(text(p), key, letters); }
  };

  static std::string data_file_name(const std::string& name, const char* missing) {
    if (name.size() >= max_file_name) fatal_stop("DATA_FILE file name is too long! upto 300 characters allowed", 1);
    if (!zan::file_exists(name)) fatal_stop(missing, 1);
    return name;
  }
  static void scale_series(int n, double factor) {
    // An entry holds the first index and the number of points: {11, 4} covers 11 to 14. Only the
    // values are divided; the times stay as read.
    const auto& entry = tvf.LTVF[static_cast<std::size_t>(n)];
    for (int k = entry[0]; k < entry[0] + entry[1]; ++k) tvf.TVFY[static_cast<std::size_t>(k)] /= factor;
  }

  // The discharge of an inlet or discharge exit from parameters first.. (kind, value, file,
  // unit, series unit, distribution).
  void discharge(const Params& q, int ib, bool exit, int first) {
    // Adds one discharge to the list and ties it to boundary `ib`. The count, the link and the
    // `push_back` at the end have to stay in step, and callers reach the new record through
    // `INLET_Q.back()`.
    if (++bnd.N_inletQ > template_max_inlets)
      fatal_stop("Stopped in rd_sms_v11_5: more than 500 discharge boundaries", bnd.N_inletQ);
    bnd.inlet_of_id[static_cast<std::size_t>(ib)] = bnd.N_inletQ;
    // Hides the member `rec`: from here to the end of the method the name means the new discharge,
    // not the record of the file.
    InletQ rec;
    rec.v_dist = 1;
    if (q.is(first, "CONSTANT", 8)) {
      const double v = q.real(first + 1);
      const double si = q.is(first + 3, "CFS", 3) ? v / zan::cubic_feet_per_cubic_metre : v;
      // The sign comes from the kind of boundary, not from the file. 100 CFS is stored as about
      // 2.83 at an inlet and -2.83 at an exit, also when the file says -100.
      rec.Q = exit ? -std::abs(si) : std::abs(si);
    } else {
      // Any word other than CONSTANT ends up here, so callers check first that it is TIME_SERIES.
      // `tvf.NTVF` then gives the number of the series just read.
      get_tvf_pre(data_file_name(q.text(first + 2), "Time Series Data File does not exist; rd_sms_v11_5"), tvf, max_tvf,
                  max_tvf_points);
      rec.ID_TS_Q = tvf.NTVF;
      if (q.is(first + 4, "HOURS&CFS", 9)) scale_series(tvf.NTVF, zan::cubic_feet_per_cubic_metre);
      // Dividing by -1 turns the sign of each value, so a positive series becomes an outflow.
      if (exit) scale_series(tvf.NTVF, -1.0);
    }
    bnd.INLET_Q.push_back(rec);
  }

  static int distribution(const std::string& w) {
    if (key_match(w, "CONVEYANCE", 10)) return 3;
    if (key_match(w, "CONSTANT_VELOCITY", 17)) return 1;
    if (key_match(w, "CONSTANT_Q", 10)) return 2;
    // Tells the caller that no distribution word was found, so that `v_dist` keeps its preset 1.
    return 0;
  }

  // The water surface from parameters (kind, value, series file, rating file) and the unit
  // words among `units`: a constant [m], or 0 with a level entry for boundary Nbound + 1.
  double water_surface(const Params& w, int kind, int value, int series, int rating, std::initializer_list<int> units) {
    // Looks through all the unit parameters, so a word counts whichever of them holds it. Each
    // kind of water surface asks for its own words and ignores the units of the others.
    const auto unit_word = [&](std::initializer_list<const char*> keys) {
      for (const int p : units)
        for (const char* k : keys)
          if (w.is(p, k, static_cast<int>(std::string_view(k).size()))) return std::string(k);
      return std::string{};
    };
    if (w.is(kind, "CONSTANT", 8)) {
      const std::string u = unit_word({"FEET", "METERS"});
      // A level without a unit stops the run, unlike a discharge, where a missing CFS means cubic
      // metres per second.
      if (u.empty()) fatal_stop("Error in UNIT WSE rd_sms_v11_5 2", 2);
      // 10 FEET gives 3.048 m.
      return u == "FEET" ? w.real(value) / zan::feet_per_metre : w.real(value);
    }
    if (w.is(kind, "TIME_SERIES", 11)) {
      const std::string u = unit_word({"HOURS&FEET", "HOURS&METERS"});
      if (u.empty()) fatal_stop("Error in UNIT hours&meters WSE rd_sms_v11_5 2", 2);
      get_tvf_pre(data_file_name(w.text(series), "Time Series Data File WSE does not exist; rd_sms_v11_5"), tvf, max_tvf,
                  max_tvf_points);
      if (u == "HOURS&FEET") scale_series(tvf.NTVF, zan::feet_per_metre);
      ++bnd.N_tdbc;
      // The entry names the boundary that is about to be made, so this method has to run before
      // `boundary_faces`. The middle number tells the two sorts of entry apart: -999 goes with a
      // series number, -1 with a rating curve number.
      bnd.Ltdbc.push_back({msh.Nbound + 1, -999, tvf.NTVF});
      return 0.0;
    }
    if (!w.is(kind, "RATING_CURVE", 12)) fatal_stop("Stoped in rd_sms_v11_5 Constant_Time_Series", 1);
    const std::string u = unit_word({"CFS&FEET", "CMS&METERS"});
    if (u.empty()) fatal_stop("Error in UNIT cfs&feet WSE rd_sms_v11_5 2", 2);
    get_func(data_file_name(w.text(rating), "rating Curve Data File does not exist; rd_sms_v11_5"));
    if (u == "CFS&FEET") {
      const auto& entry = gfunc.LFUNC[static_cast<std::size_t>(gfunc.N_FUNC)];
      // Both columns are converted, discharge in X and level in Y: the point 100 CFS, 10 FEET
      // becomes about 2.83 and 3.048.
      for (int k = entry[0]; k < entry[0] + entry[1]; ++k) {
        gfunc.XFUNC[static_cast<std::size_t>(k)] /= zan::cubic_feet_per_cubic_metre;
        gfunc.YFUNC[static_cast<std::size_t>(k)] /= zan::feet_per_metre;
      }
    }
    ++bnd.N_tdbc;
    bnd.Ltdbc.push_back({msh.Nbound + 1, -1, gfunc.N_FUNC});
    return 0.0;
  }

  int boundary_faces(const BoundaryCards& b, int code, double wse) {
    return template_boundary(b.id, code, wse, "IDBD exceeds MAXBOD in rd_sms_v11_5", b.id, at.records);
  }
  void line(const BoundaryCards& b, int flag) { template_line(flag, b.id, "Prt%nline is exceeded in rd_sms_v11_5"); }

  void build(const BoundaryCards& b) {
    // The range is tested before the id is used as an index. Ids outside it do get here, from the
    // last loop of `run`, and stop with the place of their card.
    if (b.id < 1 || b.id > strings.closed || msh.numNodesInString[static_cast<std::size_t>(b.id)] == 0)
      stop_at_line("Stopped in rd_sms_v11_5: BC_VAL S names nodestring " + num(b.id) + ", which the file does not have",
                   b.at, b.id);
    const Params q{b};
    // True for the types whose parameter 1 decides how they are built. Types above 13 are left
    // out, as they build nothing.
    const bool made_by_first = b.type != 5 && b.type != 7 && b.type != 8 && b.type != 9 && b.type <= 13;
    if (made_by_first && b.type != 13 && q.text(1).empty())
      stop_at_line("Stopped in rd_sms_v11_5: the boundary of nodestring " + num(b.id) + " (type " + num(b.type) +
                       ") has no parameter 1, which makes it",
                   b.at, b.id);
    switch (b.type) {
      case 1:
      case 3: {
        if (!q.is(1, "CONSTANT", 8) && !q.is(1, "TIME_SERIES", 11))
          fatal_stop("Stoped in rd_sms_v11_5 Constant_Time_Series", 1);
        if (b.type == 3) line(b, 1);
        // The faces come first because `discharge` needs the boundary number they return.
        const int ib = boundary_faces(b, 4, 0.0);
        discharge(q, ib, b.type == 3, 1);
        // Overrides the preset distribution in the record `discharge` has just added.
        if (const int d = distribution(q.text(6)); d > 0) bnd.INLET_Q.back().v_dist = d;
        return;
      }
      case 2:
      case 11: {
        line(b, 1);
        // Has to stay ahead of `boundary_faces`: a series or rating curve is entered for boundary
        // Nbound + 1, the one made next.
        const double wse = water_surface(q, 1, 2, 3, 4, {5, 6, 7});
        boundary_faces(b, b.type == 2 ? 7 : 8, wse);
        return;
      }
      case 4: {
        if (!q.is(1, "CONSTANT", 8) && !q.is(1, "TIME_SERIES", 11))
          fatal_stop("Stoped in rd_sms_v11_5 Constant_Time_Series", 1);
        const double wse = water_surface(q, 6, 7, 8, 9, {10, 11, 12, 13});
        const int ib = boundary_faces(b, 5, wse);
        discharge(q, ib, false, 1);
        // The distribution word may stand in either parameter; if both hold one, 13 is applied
        // last and wins.
        for (const int p : {12, 13})
          if (const int d = distribution(q.text(p)); d > 0) bnd.INLET_Q.back().v_dist = d;
        return;
      }
      case 5:
        line(b, 1);
        boundary_faces(b, 2, 0.0);
        return;
      case 6:
      case 12: {
        const bool monitor = q.is(1, "MONITOR-LINE", 8);
        if (!monitor && !q.is(1, "INLET-Q#1", 8)) fatal_stop("Stoped in rd_sms_v11_5 MONITOR-LINE", 1);
        line(b, 1);
        const int ib = boundary_faces(b, 7, 0.0);
        const double slope = q.real(3);
        if (slope < 0.0 || slope > 0.9) fatal_stop("Bed Slope is outside the range of 0 and 0.9", 2);
        ++bnd.n_EXIT_NORMAL;
        // Without MONITOR-LINE the line id is stored as 0, and without parameter 4 the lowest
        // water surface as -1.
        bnd.exit_normal.push_back({ib, monitor ? static_cast<int>(q.real(2)) : 0, slope,
                                   q.text(4).empty() ? -1.0 : q.real(4)});
        return;
      }
      case 7:
        boundary_faces(b, face_type_wall, 0.0);
        return;
      case 8:
        boundary_faces(b, face_type_symm, 0.0);
        return;
      case 9:
        line(b, 0);
        return;
      // Makes no boundary faces and no line, just a table record with the nodes of the nodestring.
      case 13: {
        if (++bnd.NZTB > max_gate_tables) fatal_stop("Maximum NZTB is exceeded in rd_sms_v11_5", bnd.NZTB);
        const int nodes = msh.numNodesInString[static_cast<std::size_t>(b.id)];
        if (nodes > template_max_gate_nodes) fatal_stop("MAX Size 500 is exceeded", nodes);
        // Decides the units of both values: with CFS, 1000 and 10 become about 28.3 and 3.048. Any
        // other word, or none, leaves them as they are.
        const bool cfs = q.is(3, "CFS", 3);
        ZtbRecord z;
        z.TYPE = 1;
        z.Qmax = cfs ? q.real(1) / zan::cubic_feet_per_cubic_metre : q.real(1);
        z.WSE = cfs ? q.real(2) / zan::feet_per_metre : q.real(2);  // a level, in feet with CFS
        z.NP = nodes;
        z.nodes = msh.nodesInString[static_cast<std::size_t>(b.id)];
        bnd.ZTB.push_back(std::move(z));
        return;
      }
      default:
        return;  // no boundary of the system
    }
  }

  void run() {
    start_template_pass();
    pd.ANU = smallest_manning;  // 1e-6 m2/s in single precision
    pd.MOD_VIS = 1;
    read_template_records(rec, at, strings, routine, [this] {
      const std::string_view card = word(rec, 1);
      // The number is checked but not stored.
      if (is_card(card, "NUM_MATERIALS_PER_ELEM")) {
        const int n = int_word(rec, 2, routine, at);
        if (n < 1) fatal_stop("NUM_MATERIALS_PER_ELEM is <1 in 2DM file!", n);
      } else if (is_card(card, "NS")) {
        ns_card();
      } else if (is_card(card, "GM")) {
        gm_card();
      } else if (is_card(card, "GP_DEF")) {
        gp_card(true);
      } else if (is_card(card, "GP_VAL")) {
        gp_card(false);
      } else if (is_card(card, "MAT_DEF")) {
        mat_def();
      } else if (is_card(card, "MAT_VAL")) {
        mat_val();
      } else if (is_card(card, "BC_VAL")) {
        bc_val_card();
      }
    });
    // Ids 1, 2 and 4 close three strings with a largest id of 4, and the run stops. `build` relies
    // on this when it takes the count of strings as the upper limit of the ids.
    if (strings.closed != largest_id)
      fatal_stop("Node String ID in 2DM mesh file is not consecutive starting from 1! RD_SMS_V11_5", largest_id);
    if (!manning_given) fatal_stop("Material ID for Manning Coefficient is not yet setup!", 1);
    template_cell_manning(manning, "Stopped in rd_sms_v11_5 MAX_MAT_ID");
    // Building by id makes the order of the boundaries independent of the order of the cards: with
    // cards for nodestring 3 before those for 1, nodestring 1 is still built first.
    for (int id = 1; id <= strings.closed; ++id)
      for (const BoundaryCards& b : boundaries)
        if (b.id == id) build(b);
    // Catches boundaries on ids the loop above does not visit. `build` stops on them; without this
    // loop they would be dropped without a word.
    for (const BoundaryCards& b : boundaries)
      if (b.id < 1 || b.id > strings.closed) build(b);
    template_output_selection();
    report_template_pass(strings.closed);
  }
};

}  // namespace

void rd_sms_v11_5() {
  // A new object for each call, so nothing collected from an earlier file is carried over.
  Pass pass;
  pass.run();
}

}  // namespace pre
