// rd_sms_v10p1_5 and rd_sms_2dm5: the template pass of a 2DM file of the 10.1 layout. One
// sequential read stores the mesh and the nodestrings, takes the run options of the GM, DY,
// TD, MAT and GP cards and the monitor points of BCN cards, and keeps the BCS lines; once
// there are as many BCS lines as nodestrings the boundaries are built in nodestring order.
// The two readers differ in the SOLVER parameter, the inflow temperatures, the rating-curve
// header they know and the run options they leave (sms_template.hpp).
#include <algorithm>
#include <cmath>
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
#include "preprocessor/mesh/reader_checks.hpp"

namespace pre {

namespace {

// Material ids index the Manning table directly, so the table has one entry more than this and
// entry 0 stays unused.
constexpr int max_materials = 100;  // Manning table of the 10.1 template
// Serves both as the limit on kept lines and as the capacity reserved for them in bcs_card; the
// two must stay equal, or the table could grow and move its lines.
constexpr int max_bcs_lines = 100;
constexpr int max_gate_tables = 10;

// What tells the two readers apart.
struct Variant {
  // Goes into the stop messages and is handed to the shared helpers as the name of the calling
  // reader.
  const char* routine;
  bool solver_card;       // the SOLVER parameter, inflow temperatures, module switches as given
  // ns_card picks between these two texts by whether the card at hand continues its nodestring or
  // ends it.
  const char* too_long_continuing;  // a nodestring longer than the vertices
  const char* too_long_ending;
};
const Variant v10p1_5 = {"rd_sms_v10p1_5", false, "Array exceeded in rd_sms_v10p1_5 NBDP",
                         "Array exceeded in rd_sms_v10p1_5 NBDP"};
const Variant v2dm5 = {"rd_sms_2dm5", true, "Array exceeded in rd_sms_2dm5 NBDP", "Array exceeded in rd_sms_2dm2 NBDP"};

// One BCS line as read, kept until the boundaries are built.
struct BcsLine {
  // id is the nodestring number the line refers to, and type selects the case in Pass::boundary.
  int id = 0, type = 0;
  MeshRecord rec;   // its words, views of its own text (the table never moves its lines)
  MeshFileLine at;  // where it stands
};

std::string num(long v) { return zan::fmt_I(v, 0); }

// A parameter name of a GP card: the word without its quotes gives at least `letters` of the name.
bool is_parameter(std::string_view word, std::string_view name, int letters) { return key_match(word, name, letters); }

// The state of one read of the template. The card methods fill it record by record; bcs_card holds
// boundary lines back until the nodestrings they refer to are there, then boundary() turns them
// into boundary data. The variant is held by reference and must outlive the pass, which the two
// namespace constants do.
struct Pass {
  explicit Pass(const Variant& variant) : v(variant) {}
  const Variant& v;
  MeshFileLine at;
  MeshRecord rec;
  TemplateStrings strings;
  // Filled by MAT cards at the index of the material id and spread to the cells after the last
  // record. A material without a card keeps 0.
  std::vector<double> manning = std::vector<double>(max_materials + 1, 0.0);
  TemplateDataFiles data;
  std::vector<BcsLine> bcs;
  // Set at the first build and never cleared, so BCS lines that come later are kept but make no
  // boundaries.
  bool built = false;

  std::string routine() const { return v.routine; }
  std::string named(std::string_view message) const { return std::string(message) + " " + v.routine; }
  [[noreturn]] void stop(std::string_view message, long code = 1) const { fatal_stop(message, code); }

  // A nodestring may run over several NS cards, and a negative last id marks its end. For example
  // "NS 5 6 7" followed by "NS 8 -9" is one string of two cards. The string counter rises at the
  // ending card, so nodestrings are numbered in the order in which they close, and BCS lines refer
  // to them by that number.
  void ns_card() {
    const int n = rec.nwords;
    if (n < 2) stop_at_line("Stopped in " + routine() + ": an NS card without node ids", at, 1);
    const bool ends = int_word(rec, n, v.routine, at) < 0;
    append_string_nodes(strings, rec, 2, n, ends, ends ? v.too_long_ending : v.too_long_continuing, v.routine, at);
    if (!ends) return;
    // The counter is raised before the test, so the stop code is the number of the first string
    // over the limit.
    if (++strings.closed > template_max_strings) stop("Stopped in " + routine() + " NBOUND", strings.closed);
    close_string(strings, strings.closed, v.routine, at);
  }

  // The id is range-checked before it is used as an index. A second card for the same material
  // replaces the first value, and a coefficient below 1.0e-6 is still stored when it is reported.
  void mat_card() {
    if (rec.nwords < 3) stop(" Wrong MAT record in 2DM file (Manning Coef)");
    const int m = int_word(rec, 2, v.routine, at);
    if (m < 1 || m > max_materials)
      stop_at_line("Stopped in " + routine() + " MAT: material id " + num(m) + " is outside 1 to 100", at, m);
    const double n = real_word(rec, 3, v.routine, at);
    manning[static_cast<std::size_t>(m)] = n;
    if (n < 1.0e-6) manning_warning(m);
  }

  // The value word of a GP card.
  std::string_view value(const char* missing, long code = 1) const {
    // Checked here so that word 3 is not asked for on a card that ends after the parameter name.
    if (rec.nwords < 3) fatal_stop(missing, code);
    return word(rec, 3);
  }

  // The first parameter that matches takes the card. A name that matches none, data files
  // included, is passed over without a message; for the 10.1 reader that includes SOLVER.
  void gp_card() {
    const std::string_view p = rec.nwords >= 2 ? word(rec, 2) : std::string_view{};
    if (is_parameter(p, "SIMULATION_DESCRIPTION", 14)) {
      // the rest of the line after the parameter name and its closing quote
      std::size_t after = static_cast<std::size_t>(p.data() + p.size() - rec.text.data());
      // The word is taken without its quotes, so the closing quote still stands right after it in
      // the text and would otherwise become the first character of the job name.
      if (after < rec.text.size() && rec.text[after] == '"') ++after;
      // substr throws for a start past the end of the text, hence the cap. A parameter name that
      // ends the line gives an empty job name.
      std::string job(zan::trim(std::string_view(rec.text).substr(std::min(after, rec.text.size()))));
      // Two characters are required so that a lone quote is not taken for both the opening and the
      // closing one. "Run A" with its quotes has 7 characters and leaves the 5 in between.
      if (job.size() >= 2 && job.front() == '"' && job.back() == '"') job = job.substr(1, job.size() - 2);
      pd.JobName = job;
    } else if (is_parameter(p, "CASE_NAME", 9)) {
      const std::string name(value(" Wrong Case_Name parameter in 2DM file"));
      if (name.size() > max_case_name) stop("Case name longer than 40 characters: " + name);
      // The case name is never left empty: an empty word becomes "case".
      pd.case_name = name.empty() ? "case" : name;
    } else if (is_parameter(p, "MESH_UNIT(Feet/Meters)", 5)) {
      mesh_unit(value(" Wrong Mesh_Unit parameter in 2DM file"));
    } else if (v.solver_card && is_parameter(p, "SOLVER", 6)) {
      solver(value(" Wrong Solver parameter setup in 2DM file"));
    } else if (is_parameter(p, "OUTPUT_FORMAT(XMDF/ZANC/ZANN/TEC)", 13)) {
      output_format(value(" Wrong OUTPUT_FORMAT parameter setup in 2DM file"));
    } else if (is_parameter(p, "OUTPUT_UNIT(EN/SI)", 11)) {
      const std::string_view u = value(" Wrong UNIT parameter setup in 2DM file");
      if (key_match(u, "SI", 2))
        pd.UNIT = 1;
      else if (key_match(u, "ENGLISH", 2))
        pd.UNIT = 2;
      else
        stop("Wrong OUTPUT_UNIT! EN or SI is needed in 2DM");
    } else if (is_parameter(p, "TURBULENCE_MODEL(ZERO/KE)", 16)) {
      const std::string_view t = value(" Wrong TURBULENCE_MODEL parameter setup in 2DM file");
      // Viscosity settings are the same for both models. The 0 in MOD_TURB does not survive the
      // card: the model word makes it 2 or 3, or the run stops.
      pd.MOD_VIS = 1;
      pd.ANU = 1.0e-6;
      pd.MOD_TURB = 0;
      if (key_match(t, "ZERO-EQUATION", 4))
        pd.MOD_TURB = 2;
      else if (key_match(t, "KE-EQUATION", 2))
        pd.MOD_TURB = 3;
      else
        stop("Wrong TURBULENCE_MODEL! ZERO or KE is needed in 2DM");
    } else if (is_parameter(p, "INITIAL_CONDITION(DRY/AUTO/FILENAME)", 17)) {
      initial_condition(value(" Wrong INITIAL_CONDITION parameter setup in 2DM file"));
    } else if (is_parameter(p, "INITIAL_TEMPERATURE(CELSIUS)", 13)) {
      // Called for its check on the word count alone; the number itself is read on the next line
      // and goes to zone 1 without conversion.
      value(" Wrong INITIAL_TEMPERATURE parameter setup in 2DM file");
      icd.ic_zone[1].T = real_word(rec, 3, v.routine, at);
    } else {
      for (int k = 1; k <= template_data_files; ++k) {
        // The number is written with two digits, so k = 3 gives DATA_FILE_03. The name has 12
        // characters and 12 are asked for, so the digits take part in the match and one file is
        // not mistaken for another.
        const std::string name = "DATA_FILE_" + zan::fmt_I(k, 2, 2);
        if (!is_parameter(p, name, 12)) continue;
        const std::string file(value(" Wrong DATA_FILE setup in 2DM file", rec.nwords));
        read_template_data_file(data, k, file, !v.solver_card, v.routine);
        return;
      }
    }
  }

  // Sets how many mesh units make one metre, replacing the feet that mesh_setup_2dm sets before
  // the read when no card is given.
  void mesh_unit(std::string_view u) {
    const struct {
      const char* key;
      int letters;
      double gscale;
    } units[] = {{"FEET", 4, zan::feet_per_metre},
                 {"METERS", 5, 1.0},
                 {"INCHES", 4, zan::inches_per_metre},
                 {"MILLIMETERS", 4, zan::millimetres_per_metre},
                 {"MILES", 4, zan::miles_per_metre},
                 {"KILOMETERS", 4, zan::kilometres_per_metre}};
    // Four letters are needed to tell MILLIMETERS from MILES, which share their first three.
    for (const auto& unit : units)
      if (key_match(u, unit.key, unit.letters)) {
        pd.GSCALE = unit.gscale;
        return;
      }
    stop("Wrong Solver Input! FEET METER INCH MILL MILE or KILO are acceptable in 2DM");
  }

  // The choice lies in the erosion and temperature switches and the output variables; MOD_SOLVER
  // is 3 whatever the word. A TEMPERATURE choice changes the word layout that boundary() expects,
  // so this card has to come before the BCS line that starts the build.
  void solver(std::string_view s) {
    pd.MOD_SOLVER = 3;
    pd.MOD_TEMPERATURE = 0;
    // Marks a run of output variables, both ends included: select(21, 23) marks 21, 22 and 23. It
    // sets marks and clears none.
    const auto select = [](int first, int last) {
      for (int p = first; p <= last; ++p) pd.PRT_VSELECT[entry_of(p)] = 1;
    };
    if (key_match(s, "FLOW", 4)) {
      pd.MOD_EROSION = 0;
    } else if (key_match(s, "MORPH", 5)) {
      pd.MOD_EROSION = 1;
      select(21, 23);
    } else if (key_match(s, "MOBILE", 3)) {
      pd.MOD_EROSION = 2;
      select(31, 33);
    } else if (key_match(s, "TEMPERATURE", 3)) {
      pd.MOD_EROSION = 0;
      pd.MOD_TEMPERATURE = 2;
      select(11, 11);
    } else {
      stop("Wrong Solver Input! FLOW MORPH or MOBILE is needed in 2DM");
    }
  }

  void output_format(std::string_view f) {
    // Each row holds a name, the letters needed and the IGRAPH value. ZANC and SMS both give 1,
    // ZANN and ZAN both give 3.
    const Keyword formats[] = {{"XMDF", 4, 4}, {"ZANC", 4, 1}, {"SMS", 3, 1}, {"TECPLOT", 3, 2}, {"ZANN", 4, 3}, {"ZAN", 3, 3}};
    const Keyword* k = find_keyword(formats, f);
    if (k == nullptr) stop("Wrong OUTPUT_FORMAT! One of XMDF/ZANC/ZANN/TEC is needed in 2DM");
    pd.IGRAPH = k->value;
  }

  // The two keywords are tried first, so a restart file whose name matches DRY or AUTO cannot be
  // given here. Method 3 and the file name are set after the length and the existence of the file
  // have been checked.
  void initial_condition(std::string_view w) {
    if (key_match(w, "DRY", 3)) {
      icd.init_method = 1;
    } else if (key_match(w, "AUTO", 4)) {
      icd.init_method = 2;
    } else {
      if (w.size() >= max_file_name) stop("RST FileName is too long! upto 300 characters allowed");
      if (!zan::file_exists(std::string(w))) stop("RST filename for initial condition does not exist");
      icd.init_method = 3;
      icd.rst_file = std::string(w);
    }
  }

  // Keeps a copy of the line, since the record is reused for the next card, and starts the build
  // when the line count reaches the number of closed nodestrings.
  void bcs_card() {
    if (rec.nwords < 3) stop(" Wrong BCS parameter in 2DM file");
    // Tested before the line is added, so the table never outgrows its reserved capacity.
    if (static_cast<int>(bcs.size()) >= max_bcs_lines)
      stop_at_line("Stopped in " + routine() + " BCS: more than 100 BCS lines", at, max_bcs_lines + 1);
    const int id = int_word(rec, 2, v.routine, at);
    const int type = int_word(rec, 3, v.routine, at);
    // A short text lives inside its string object, so moving a line would change the address its
    // words view. After the first call the reservation does nothing.
    bcs.reserve(max_bcs_lines);  // so that the words of a kept line keep viewing its text
    BcsLine& line = bcs.emplace_back();
    line.id = id;
    line.type = type;
    line.at = at;
    line.rec.text = rec.text;
    line.rec.nwords = rec.nwords;
    for (int k = 0; k < rec.nwords; ++k) {
      const std::string_view w = rec.words[static_cast<std::size_t>(k)];
      // Each word is moved to the same offset in the copied text. In "BCS 2 5" the id starts at
      // offset 4 in the record and again at offset 4 in the copy; a view left on the record would
      // change with the next card.
      line.rec.words[static_cast<std::size_t>(k)] =
          std::string_view(line.rec.text).substr(static_cast<std::size_t>(w.data() - rec.text.data()), w.size());
    }
    // The comparison uses the strings closed so far, so the nodestrings must be complete before
    // the BCS lines start: with 3 closed strings the third BCS line builds, but a BCS line right
    // after the first string would build with that one alone.
    if (!built && strings.closed >= 1 && static_cast<int>(bcs.size()) == strings.closed) {
      built = true;
      // The outer loop gives nodestring order whatever the order of the lines. Lines for strings
      // 2, 1, 3 are built as 1, 2, 3 with positions 2, 1, 3. An id that is no closed string makes
      // nothing, and two lines with one id are both built.
      for (int m = 1; m <= strings.closed; ++m)
        for (std::size_t e = 0; e < bcs.size(); ++e)
          if (bcs[e].id == m) boundary(bcs[e], static_cast<int>(e) + 1);
    }
  }

  // Word 2 is the node and word 3 the type; type 1, a monitor point, is the one accepted.
  void bcn_card() {
    if (rec.nwords < 3) stop(" Wrong BCN parameter in 2DM file NWD");
    const int node = int_word(rec, 2, v.routine, at);
    const int type = int_word(rec, 3, v.routine, at);
    if (type != 1) stop(" Wrong BCN parameter in 2DM file TYPE", 2);
    template_monitor_point(node, v.routine, at);
  }

  // ---- boundaries --------------------------------------------------------------------
  struct Words {
    // Reads numbers from a kept line. It passes on the position of that line, not of the card
    // being read, so a message about a bad number points to the BCS line it came from.
    const BcsLine& line;
    const Pass& pass;
    double real(int k) const { return real_word(line.rec, k, pass.v.routine, line.at); }
    int n() const { return line.rec.nwords; }
  };

  // English (1) or SI (2); another unit word stops the run.
  int unit_of(const Words& w, int k, const char* wrong) const {
    // The unit is read as a real number and then rounded to a code, so 1.0 serves as well as 1.
    const int unit = rounded_code(w.real(k));
    if (unit != 1 && unit != 2) fatal_stop(wrong, unit);
    return unit;
  }

  // Turns one kept line into boundary data. Types 1, 3 and 4 give a discharge, 2 and 11 a water
  // surface, 6 a loss coefficient with a bed slope, 5, 7 and 8 no value. Types 9 and 10 make a
  // gate table and a line instead of a boundary.
  void boundary(const BcsLine& line, int position) {
    const Words w{line, *this};
    const int type = line.type, m = line.id;
    const bool temperature = v.solver_card && pd.MOD_TEMPERATURE > 0;
    const auto wrong_count = [&] { stop(named("Wrong number of entres in BCS of 2DM") + "!"); };
    switch (type) {
      case 9:
        gate_table(line, w);
        return;
      case 10:
        template_line(0, m, named("Prt%nline is exceeded in"));
        return;
      case 1:
      case 3:
      case 4: {
        const int q_word = 4;
        // The discharge is word 4. Type 4 adds a water surface at word 5, and with temperature
        // types 1 and 4 have one more word before the unit. So the unit is word 5 for type 1 and 6
        // for type 4, or 6 and 7 with temperature; for type 3 it stays 5.
        const int unit_word = (type == 4 ? 6 : 5) + (temperature && type != 3 ? 1 : 0);
        if (w.n() < unit_word) {
          if (type == 3) template_line(1, m, named("Prt%nline is exceeded in"));
          wrong_count();
        }
        double wse = 0.0;
        // Must run before template_boundary: a level taken from a data file is entered under
        // Nbound + 1, the number the boundary is about to get.
        if (type == 4) wse = water_surface(w, 5, unit_word);
        const int ib = template_boundary(m, type == 4 ? 5 : 4, wse, named("IDBD exceeds MAXBOD in"), position, at.records);
        if (type == 3) template_line(1, m, named("Prt%nline is exceeded in"));
        inlet(w, type, ib, q_word, unit_word, temperature ? unit_word - 1 : 0);
        return;
      }
      case 2:
      case 11: {
        template_line(1, m, named("Prt%nline is exceeded in"));
        if (w.n() != 5) wrong_count();
        // Read before the boundary is made for the same reason as in type 4.
        const double wse = water_surface(w, 4, 5);
        template_boundary(m, type == 2 ? 7 : 8, wse, named("IDBD exceeds MAXBOD in"), position, at.records);
        return;
      }
      case 5:
        template_line(1, m, named("Prt%nline is exceeded in"));
        template_boundary(m, 2, 0.0, named("IDBD exceeds MAXBOD in"), position, at.records);
        return;
      case 6: {
        template_line(1, m, named("Prt%nline is exceeded in"));
        if (w.n() != 5) wrong_count();
        const int ib = template_boundary(m, 7, 0.0, named("IDBD exceeds MAXBOD in"), position, at.records);
        const double coefficient = w.real(4), slope = w.real(5);
        // Both ranges include their ends: 1.1 and 2.0 pass, as do slopes of 0 and 0.5.
        if (coefficient < 1.1 || coefficient > 2.0) stop("Head_Loss Coefficient should be between 1.1 and 2.0");
        if (slope < 0.0 || slope > 0.5) stop("Bed Slope is outside the range of 0 and 0.5", 2);
        ++bnd.n_EXIT_CR;
        bnd.exit_cr_table.push_back({ib, coefficient, slope});
        template_line(0, m, named("Prt%nline is exceeded in"));
        return;
      }
      case 7:
        template_boundary(m, face_type_wall, 0.0, named("IDBD exceeds MAXBOD in"), position, at.records);
        return;
      case 8:
        template_boundary(m, face_type_symm, 0.0, named("IDBD exceeds MAXBOD in"), position, at.records);
        return;
      default:
        // types above 11 make nothing; one below 1 would be a boundary without a kind
        if (type < 1)
          fatal_stop("Stopped in " + routine() + ": BCS type " + num(type) + " of nodestring " + num(m) +
                         " is no boundary type (1 to 11)",
                     type);
    }
  }

  // The water surface of word k with the unit of word u: a constant in metres, or 0 with
  // the series or rating curve of the data file it names (a level entry of the boundary
  // made next); the value as read for a data file.
  double water_surface(const Words& w, int k, int u) {
    // A number above -0.5 is a level; -0.5 or less refers to a data file, so a constant level that
    // low cannot be given. With unit 1, a level of 328.08 ft becomes about 100 m.
    const double value = w.real(k);
    const int unit = unit_of(w, u, named("Wrong Unit Used").append("!").c_str());
    if (value > -0.5) return unit == 1 ? value / zan::feet_per_metre : value;
    TemplateDataFile& f = named_data_file(data, value, v.routine);
    if (f.kind == 1) {
      if (f.number > tvf.NTVF) stop(named("Error in matching TSF ID") + " 2", tvf.NTVF);
      // The middle number tells the two kinds of entry apart: -999 for a time series, -1 for a
      // rating curve.
      bnd.Ltdbc.push_back({msh.Nbound + 1, -999, f.number});
      if (unit == 1) series_values_to_si(f, zan::feet_per_metre, f.level_si);
    } else if (f.kind == 2) {
      bnd.Ltdbc.push_back({msh.Nbound + 1, -1, f.number});
      if (unit == 1) rating_curve_to_si(f);
    } else {
      stop("Stopprf in " + routine() + " Wrong Data File Type");
    }
    // Reached for data files alone, as a constant has already returned, so the count rises with
    // each entry added to Ltdbc.
    ++bnd.N_tdbc;
    return value;
  }

  // Builds the record of one discharge boundary: distribution code, discharge as a constant or a
  // series, and temperature where asked for. The record is filled completely before it is
  // appended.
  void inlet(const Words& w, int type, int ib, int q_word, int unit_word, int t_word) {
    if (++bnd.N_inletQ > template_max_inlets)
      stop("Stopped in " + routine() + ": more than 500 discharge boundaries", bnd.N_inletQ);
    // Links the boundary number to its place among the discharge boundaries, which is the order in
    // which the records are appended below.
    bnd.inlet_of_id[static_cast<std::size_t>(ib)] = bnd.N_inletQ;
    InletQ rec;
    // The distribution code is the last word of the line if anything follows the unit; without it
    // the code is 1. For type 1 without temperature that means a line of six words or more.
    rec.v_dist = w.n() > unit_word ? rounded_code(w.real(w.n())) : 1;
    const int unit = unit_of(w, unit_word, named("Wrong Unit Used").append("!").c_str());
    const double q = w.real(q_word);
    if (q > -0.5) {
      const double si = unit == 1 ? q / zan::cubic_feet_per_cubic_metre : q;
      // The sign comes from the type, not from the number: type 3 is stored negative, types 1 and
      // 4 positive. An outflow of 353.15 cubic feet per second is therefore written positive and
      // stored as about -10 m3/s.
      rec.Q = type == 3 ? -std::abs(si) : std::abs(si);
    } else {
      TemplateDataFile& f = named_data_file(data, q, v.routine);
      // The stop code is the file number recovered from the negative word. The 0.001 makes up for
      // rounding before the cut: -3 gives 3.001 and so 3, and -2.9995 also gives 3.
      if (f.kind != 1) stop(named("Wrong Data_File Type"), static_cast<long>(std::trunc(0.001 - q)));
      if (f.number > tvf.NTVF) stop(named("Error in matching Time_series-ID"), tvf.NTVF);
      // A series may serve one discharge or inflow temperature; a second use stops the run. The
      // number has been compared with NTVF before it is used as an index.
      if (data.discharge_series[static_cast<std::size_t>(f.number)]) stop("Stopped in rd_sms-2dm5 LTVFSV");
      data.discharge_series[static_cast<std::size_t>(f.number)] = true;
      rec.ID_TS_Q = f.number;
      if (unit == 1) series_values_to_si(f, zan::cubic_feet_per_cubic_metre, f.discharge_si);
      // Gives a series the same sign rule as a constant: outflow is negative.
      if (type == 3) series_negative(f);
    }
    if (type == 3 && v.solver_card && pd.MOD_TEMPERATURE > 0) rec.t_series = -9999;
    if (t_word > 0) inflow_temperature(w, t_word, unit_word, rec);
    bnd.INLET_Q.push_back(rec);
  }

  // The unit word is the one the discharge uses, so unit 1 means Fahrenheit here and cubic feet
  // per second there. As with levels, -0.5 or less names a data file.
  void inflow_temperature(const Words& w, int t_word, int unit_word, InletQ& rec) {
    const int unit = rounded_code(w.real(unit_word));
    if (unit != 1 && unit != 2) stop("Wrong Unit Used rd_sms_2dm5 TEM!", unit);
    const double t = w.real(t_word);
    if (t > -0.5) {
      // For example 68 deg F gives (68 - 32) / 1.8 = 20 deg C.
      rec.t_value = unit == 1 ? (t - zan::fahrenheit_at_zero_celsius) / zan::fahrenheit_per_celsius : t;
      return;
    }
    TemplateDataFile& f = named_data_file(data, t, v.routine);
    if (f.kind != 1) stop("Stopped in rd_sms_2dm5 TEM ID=1");
    if (f.number > tvf.NTVF) stop("Error in matching TSF ID rd_sms_2dm5 TEM", tvf.NTVF);
    // Shares its marks with the discharges, so one series cannot be both a discharge and a
    // temperature.
    if (data.discharge_series[static_cast<std::size_t>(f.number)]) stop("Stopped in rd_sms-2dm5 LTVFSV TEM");
    data.discharge_series[static_cast<std::size_t>(f.number)] = true;
    rec.t_series = f.number;
    if (unit == 1) series_fahrenheit_to_celsius(f);
  }

  // A gate table on a zero-thickness line: Qmax [m3/s] and the water surface [m].
  void gate_table(const BcsLine& line, const Words& w) {
    // The count is raised together with the record appended at the end; in between, the ways out
    // are stops.
    if (++bnd.NZTB > max_gate_tables) stop(named("Maximum NZTB is exceeded in"), bnd.NZTB);
    if (w.n() < 6) stop("Wrong BCS parameter in 2DM file NZTB", w.n());
    ZtbRecord z;
    z.TYPE = 1;
    z.Qmax = w.real(4);
    z.WSE = w.real(5);
    const int unit = rounded_code(w.real(6));
    if (unit == 1) {
      z.Qmax = std::abs(z.Qmax) / zan::cubic_feet_per_cubic_metre;
      z.WSE /= zan::feet_per_metre;  // a level, in feet
    } else if (unit != 2) {
      stop("Stopped in " + routine(), unit);
    }
    // The id is a closed nodestring, because bcs_card builds lines with ids from 1 to the number
    // of closed strings and no others.
    const int nodes = msh.numNodesInString[static_cast<std::size_t>(line.id)];
    if (nodes > template_max_gate_nodes) stop("MAX Size 500 is exceeded", nodes);
    z.NP = nodes;
    z.nodes = msh.nodesInString[static_cast<std::size_t>(line.id)];
    bnd.ZTB.push_back(std::move(z));
  }

  // ---- the pass ----------------------------------------------------------------------
  void run() {
    start_template_pass();
    pd.MOD_SOLVER = 3;
    pd.MOD_TEMPERATURE = 0;
    pd.MOD_EROSION = 0;
    // The handler runs once a record is in rec and at; it sees one record at a time, so whatever
    // must last is copied into the pass or the shared data.
    read_template_records(rec, at, strings, v.routine, [this] {
      const std::string_view card = word(rec, 1);
      if (is_card(card, "NS")) {
        ns_card();
      } else if (is_card(card, "GM")) {
        if (rec.nwords < 2 || !key_match(word(rec, 2), "ZAN-2D", 6))
          stop("Your 2DM file does not have ZAN-2D as your model! " + routine());
      } else if (is_card(card, "DY")) {
        if (rec.nwords < 2) stop("Wrong DY record in 2DM file (Steady or Unsteady)");
        pd.ITRANS = 1;
        pd.TSTART = 0.0;
        // Word 2 chooses the iterations per step, 1 for zero and 3 for anything else; ITRANS is 1
        // either way.
        pd.NITER = int_word(rec, 2, v.routine, at) == 0 ? 1 : 3;
      } else if (is_card(card, "TD")) {
        if (rec.nwords < 3) stop("Wrong TD record in 2DM file (dt tot_time)");
        pd.DT = pd.DT_CHAN = real_word(rec, 2, v.routine, at);
        // The total time is given in hours and kept in seconds, so 2.5 becomes 9000. The step in
        // word 2 is stored without conversion.
        pd.TOTAL_SIMU_TIME = real_word(rec, 3, v.routine, at) * zan::seconds_per_hour;
        pd.NTSTEP = -1;
      } else if (is_card(card, "MAT")) {
        mat_card();
      } else if (is_card(card, "GP")) {
        gp_card();
      } else if (is_card(card, "BCS")) {
        bcs_card();
      } else if (is_card(card, "BCN")) {
        bcn_card();
      }
    });
    // Waits for the end of the file because a MAT card may stand anywhere in it.
    template_cell_manning(manning, "Stopped in " + routine() + " MAX_MAT_ID");
    // The 10.1 reader ends with fixed module switches and its own output selection; the other
    // keeps what its SOLVER card chose.
    if (!v.solver_card) {
      pd.MOD_TEMPERATURE = 0;
      pd.MOD_EROSION = 0;
      pd.MOD_SOLVER = 3;
      template_output_selection();
    }
    report_template_pass(strings.closed);
  }
};

}  // namespace

void rd_sms_v10p1_5() {
  Pass pass{v10p1_5};
  pass.run();
}

void rd_sms_2dm5() {
  Pass pass{v2dm5};
  pass.run();
}

}  // namespace pre
