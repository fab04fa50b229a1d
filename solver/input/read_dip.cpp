// read_dip: the parameter list <case>_DIP.dat. Form of the file:
//   any text, then "&DATAC", then items NAME = value (or NAME(i) = values for an array
//   from element i on), separated by blanks, commas or line ends, then "/" (or "&END").
//   Names are not case-sensitive; values are list-directed (repeat counts r*v, null values,
//   quoted or plain text); "!" starts a comment to the end of the line. The values of an
//   item must fit it (one for a scalar; for an array no more than the elements from i on),
//   and each must be a whole, finite number of the item's type; a null value leaves its
//   element as it was; an item in hours must stay finite in seconds. Anything else stops the
//   run naming the item.
// Items that live for one reading only (schemes, solvers, relaxation, damping, INTERVAL,
// TIME_INTERVAL, TOTAL_SIMULATION_TIME, ...) act through the rules applied after reading.
#include "solver/input/read_dip.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/read_aline.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr int unit_dip = 35;
constexpr std::size_t text_item_length = 10;

// Items reset at every reading.
struct OneReading {
  int ISCHEME = 0, ISCH_T = 0, ISOLVEH = 0, ISOLVEUV = 0, INTERVAL = 0, VERTEX = 1, ITIME_FREQ = 0, NTSTEP_SED = 0;
  double TIME_INTERVAL = -1.0, TOTAL_SIMULATION_TIME = -1.0;
  double RELAX_H = 0.0, RELAX_VIS = 0.0, RELAX_UV = 0.0, RELAX_TURB = 0.0, DAMP = 0.0, DAMP_T = 0.0;
  std::string SED_VELOCITY = "no", ST_MODE = "nouse", SECONDARY_FLOW = "str", GRAVITY_EFFECT = "str";
};

// One item of the group: its name and the storage of its elements.
struct Item {
  const char* name;
  std::vector<zan::LdTarget> elements;
};

template <class T, std::size_t N>
std::vector<zan::LdTarget> from_one(std::array<T, N>& a) {
  std::vector<zan::LdTarget> e;
  for (std::size_t i = 1; i < N; ++i) e.emplace_back(&a[i]);
  return e;
}

std::vector<Item> group_items(OneReading& r) {
  return {{"IPRT", {&run.IPRT}},
          {"IREST", {&run.IREST}},
          {"NTSTEP", {&run.NTSTEP}},
          {"NITER", {&run.NITER}},
          {"ISCHEME", {&r.ISCHEME}},
          {"ISCH_T", {&r.ISCH_T}},
          {"ISOLVEH", {&r.ISOLVEH}},
          {"ISOLVEUV", {&r.ISOLVEUV}},
          {"INTERVAL", {&r.INTERVAL}},
          {"VERTEX", {&r.VERTEX}},
          {"ITIME_FREQ", {&r.ITIME_FREQ}},
          {"FIXED_BED", {&run.FIXED_BED}},
          {"EQUILIBRIUM_SED_MODEL", {&run.EQUILIBRIUM_SED_MODEL}},
          {"NTSTEP_SED", {&r.NTSTEP_SED}},
          {"TIME_ORDER", {&run.TIME_ORDER}},
          {"MOD_TURBIDITY", {&run.MOD_TURBIDITY}},
          {"DTNEW", {&run.DTNEW}},
          {"CFLNEW", {&run.CFLNEW}},
          {"DT_TEM", {&run.DT_TEM}},
          {"DT_CHAN", {&run.DT_CHAN}},
          {"TIME_INTERVAL", {&r.TIME_INTERVAL}},
          {"TOTAL_SIMULATION_TIME", {&r.TOTAL_SIMULATION_TIME}},
          {"EPS", {&run.EPS}},
          {"PDAMP", {&run.PDAMP}},
          {"DAMP_OV", {&run.DAMP_OV}},
          {"DAMP_CH", {&run.DAMP_CH}},
          {"TIME_DAMP", {&run.TIME_DAMP}},
          {"ANUT", {&run.ANUT}},
          {"A_TURB", {&run.A_TURB}},
          {"SIGT", {&run.SIGT}},
          {"SIGS", {&run.SIGS}},
          {"WD_MIN", {&run.WD_MIN}},
          {"MIN_RADIUS", {&run.MIN_RADIUS}},
          {"TC_ENTRAIN_FACTOR", {&run.TC_ENTRAIN_FACTOR}},
          {"TC_RI_CUTOFF", {&run.TC_RI_CUTOFF}},
          {"TC_ENTRAIN_MOD", {&run.TC_ENTRAIN_MOD}},
          {"TC_EROSION_FACTOR", {&run.TC_EROSION_FACTOR}},
          {"TC_DEPOSITION_FACTOR", {&run.TC_DEPOSITION_FACTOR}},
          {"Q_MIN_SKIP", {&run.Q_MIN_SKIP}},
          {"C_GRAV1", {&run.C_GRAV1}},
          {"C_GRAV2", {&run.C_GRAV2}},
          {"C_SPIR", {&run.C_SPIR}},
          {"RELAX_H", {&r.RELAX_H}},
          {"RELAX_VIS", {&r.RELAX_VIS}},
          {"RELAX_UV", {&r.RELAX_UV}},
          {"RELAX_TURB", {&r.RELAX_TURB}},
          {"DAMP", {&r.DAMP}},
          {"DAMP_T", {&r.DAMP_T}},
          {"RATIO_SLOT", {&run.RATIO_SLOT}},
          {"USER", from_one(run.USER)},
          {"RUSER", from_one(run.RUSER)},
          {"NTSTEP_WAVE", {&run.NTSTEP_WAVE}},
          {"SED_VELOCITY", {&r.SED_VELOCITY}},
          {"ST_MODE", {&r.ST_MODE}},
          {"SECONDARY_FLOW", {&r.SECONDARY_FLOW}},
          {"GRAVITY_EFFECT", {&r.GRAVITY_EFFECT}},
          {"OVERBANK_FACTOR", {&run.OVERBANK_FACTOR}},
          {"FLAT_BANK_HEIGHT", {&run.FLAT_BANK_HEIGHT}}};
}

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The file without its comments; lines joined by '\n'.
std::string without_comments(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    char quote = 0;
    for (char c : line) {
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '!') {
        break;
      }
      text += c;
    }
    text += '\n';
  }
  return text;
}

// An item head "NAME =" or "NAME(i) =" starting at p: its upper-cased name, the subscript
// (1 when none) and the position after "=". False when p does not start one.
bool item_head(const std::string& text, std::size_t p, std::string& name, long long& index, std::size_t& after) {
  std::size_t q = p;
  while (q < text.size() && is_name_char(text[q])) ++q;
  if (q == p || !((text[p] >= 'A' && text[p] <= 'Z') || (text[p] >= 'a' && text[p] <= 'z'))) return false;
  name = zan::upcased(std::string_view(text).substr(p, q - p));
  index = 1;
  while (q < text.size() && text[q] == ' ') ++q;
  if (q < text.size() && text[q] == '(') {
    const std::size_t close = text.find(')', q);
    if (close == std::string::npos || !zan::read_int_field(std::string_view(text).substr(q + 1, close - q - 1), index))
      return false;
    q = close + 1;
    while (q < text.size() && text[q] == ' ') ++q;
  }
  if (q >= text.size() || text[q] != '=') return false;
  after = q + 1;
  return true;
}

// End of the values of an item that start at p: the next item head, or the "/" that ends
// the group, or the end of the text. `group_end` tells which.
std::size_t values_end(const std::string& text, std::size_t p, bool& group_end) {
  group_end = false;
  char quote = 0;
  bool token_start = true;
  for (std::size_t q = p; q < text.size(); ++q) {
    const char c = text[q];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '/' || (c == '&' && token_start)) {
      group_end = true;
      return q;
    } else if (token_start && !is_blank(c) && c != ',') {
      std::string name;
      long long index = 0;
      std::size_t after = 0;
      if (item_head(text, q, name, index, after)) return q;
    }
    token_start = is_blank(c) || c == ',';
  }
  return text.size();
}

// The text from p up to the next blank, comma or line end, for a message.
std::string text_at(const std::string& text, std::size_t p) {
  const std::size_t end = text.find_first_of(" \t\r\n,", p);
  return text.substr(p, end == std::string::npos ? std::string::npos : end - p);
}

// Reads the group into the items. On an error of form or value, what to name in the
// message: the item whose values do not fit it (too many for the item, or one that is not
// a whole, finite number of its type), an item the group does not have, the text that is
// no item, or the missing end of the group.
std::optional<std::string> read_group(const std::string& text, std::vector<Item>& items) {
  std::size_t p = 0;
  for (;;) {
    while (p < text.size() && (is_blank(text[p]) || text[p] == ',')) ++p;
    if (p >= text.size()) return std::string("no \"/\" ends the group");
    if (text[p] == '/' || text[p] == '&') return std::nullopt;
    std::string name;
    long long index = 0;
    std::size_t after = 0;
    if (!item_head(text, p, name, index, after)) return text_at(text, p);
    // the item as the file names it, its element included
    const std::string item_name = zan::upcased(zan::trim(std::string_view(text).substr(p, after - 1 - p)));
    const auto item = std::find_if(items.begin(), items.end(), [&](const Item& it) { return name == it.name; });
    if (item == items.end() || index < 1 || index > static_cast<long long>(item->elements.size())) return item_name;
    bool group_end = false;
    const std::size_t end = values_end(text, after, group_end);
    const std::span<const zan::LdTarget> targets(item->elements.data() + (index - 1),
                                                 item->elements.size() - static_cast<std::size_t>(index - 1));
    std::string values = text.substr(after, end - after);
    std::replace(values.begin(), values.end(), '\n', ' ');
    if (zan::list_read_all(values, targets) == zan::ReadStatus::error) return item_name;
    p = end;
  }
}

// Position just after "&DATAC" (as a whole word, any letter case), or npos.
std::size_t group_start(const std::string& text) {
  const std::string upper = zan::upcased(text);
  for (std::size_t p = upper.find("&DATAC"); p != std::string::npos; p = upper.find("&DATAC", p + 1)) {
    const std::size_t after = p + 6;
    if (after >= upper.size() || !is_name_char(upper[after])) return after;
  }
  return std::string::npos;
}

void apply_schemes_and_solvers(const OneReading& r) {
  auto raise_scheme_max = [](int scheme) { run.SCHEME_MAX = std::max(run.SCHEME_MAX, scheme); };
  if (r.ISCHEME >= 1 && r.ISCHEME <= 8) {
    run.SCHEME_VAR[1] = run.SCHEME_VAR[2] = run.SCHEME_VAR[3] = r.ISCHEME;
    run.SCHEME_VAR[run.NVT] = r.ISCHEME;
    raise_scheme_max(r.ISCHEME);
  }
  if (r.DAMP > 1e-20) run.DAMP_VAR.fill(std::clamp(r.DAMP, 0.01, 1.0));
  if (r.ISCH_T >= 1 && r.ISCH_T <= 8) {
    run.SCHEME_VAR[run.NVT] = r.ISCH_T;
    raise_scheme_max(r.ISCH_T);
  }
  if (r.DAMP_T > 1e-20) run.DAMP_VAR[run.NVT] = std::min(r.DAMP_T, 1.0);
  const bool long_sweeps_h = r.ISOLVEH == 2 || r.ISOLVEH == 9;
  if (r.ISOLVEH >= 1 && r.ISOLVEH <= 10) {
    run.SOLVER_VAR[run.NVH] = r.ISOLVEH;
    if (long_sweeps_h) run.MAXSWEEP_VAR[run.NVH] = 100;
  }
  if (r.ISOLVEUV >= 1 && r.ISOLVEUV <= 10) {
    for (int k = 1; k <= n_var_slots; ++k) {
      if (k == run.NVH) continue;
      run.SOLVER_VAR[k] = r.ISOLVEUV;
      if (r.ISOLVEUV == 2 || r.ISOLVEUV == 9) run.MAXSWEEP_VAR[k] = 100;
    }
  }
  if (r.RELAX_H > 1e-20) run.RLX_VAR[run.NVH] = r.RELAX_H;
  if (r.RELAX_VIS > 1e-20) run.RLX_VAR[run.NVVIS] = r.RELAX_VIS;
  if (r.RELAX_UV > 1e-20) run.URF_VAR[run.NVU] = run.URF_VAR[run.NVV] = r.RELAX_UV;
  // Stored, but nothing reads URF_VAR of k and epsilon: their corrections are applied with
  // RLX_VAR(NVK) and RLX_VAR(NVE), so RELAX_TURB leaves the k-epsilon equations as they are.
  if (r.RELAX_TURB > 1e-20) run.URF_VAR[run.NVK] = run.URF_VAR[run.NVE] = r.RELAX_TURB;
}

// n C for the smallest whole n >= 1 with n C - 0.001 > time, n taken in single precision:
// the whole-number floats are stepped through one after the other (from 2^24 on every float
// is a whole number), so the search takes a few steps however far the run has gone.
double first_print_after(double time, double c) {
  constexpr float every_float_whole = 16777216.0f;
  const auto next = [](float n) { return n < every_float_whole ? n + 1.0f : std::nextafter(n, INFINITY); };
  const auto previous = [](float n) { return n <= every_float_whole ? n - 1.0f : std::nextafter(n, 0.0f); };
  const auto after_time = [&](float n) { return static_cast<double>(n) * c - 0.001 > time; };
  if (std::isnan(time)) return time;  // no time comes after it
  const double start = std::max(1.0, std::floor((time + 0.001) / c));
  float n = static_cast<float>(std::min(start, static_cast<double>(std::numeric_limits<float>::max())));
  while (!after_time(n) && std::isfinite(n)) n = next(n);
  while (n > 1.0f && after_time(previous(n))) n = previous(n);
  return static_cast<double>(n) * c;
}

// An item in hours whose time in seconds is beyond the range of a double: its name, for
// the stop.
std::optional<std::string> hours_beyond_range(const OneReading& r) {
  if (r.TIME_INTERVAL > 1e-10 && !std::isfinite(zan::seconds_per_hour * r.TIME_INTERVAL))
    return std::string("TIME_INTERVAL");
  if (r.TOTAL_SIMULATION_TIME > 1e-10 && !std::isfinite(zan::seconds_per_hour * r.TOTAL_SIMULATION_TIME))
    return std::string("TOTAL_SIMULATION_TIME");
  return std::nullopt;
}

void apply_output_and_end_time(const OneReading& r) {
  if (r.INTERVAL > 0) {
    if (run.prt.time_int > 1e-10) {
      zan::say("");
      zan::say("*** Warning");
      zan::say("    time_interval was also setup in input or _DIP.dat. It is ignored as INTERVAL is used in _DIP.dat");
      run.prt.time_int = 0.0;
    }
    run.prt.interval = r.INTERVAL;
  }
  if (r.TIME_INTERVAL > 1e-10) {
    if (run.prt.interval > 0) error_stop("TIME_INTERVAL should not be used as INTERVAL has been setup already", 2);
    if (run.prt.user_for_print > 0)
      error_stop("TIME_INTERVAL should not be used as User-Specified-Times option is used in the input", 3);
    const double c = zan::seconds_per_hour * r.TIME_INTERVAL;
    if (std::abs(run.prt.time_int - c) > 0.001) {
      run.prt.time_int = c;
      run.next_print_time = first_print_after(run.TIME, c);
    }
  }
  if (run.NTSTEP > 0) run.TOTAL_SIMU_TIME = -1.0;
  if (r.TOTAL_SIMULATION_TIME > 1e-10) {
    if (run.NTSTEP > 0) error_stop("NTSTEP<0 is needed if Total_Simulation_Time is used in _DIP.dat", 3);
    run.TOTAL_SIMU_TIME = zan::seconds_per_hour * r.TOTAL_SIMULATION_TIME;
  }
  if (r.NTSTEP_SED > 0) run.NTSTEP_SED = r.NTSTEP_SED;
  run.VERTEX = r.VERTEX;
  if (r.ITIME_FREQ > 0) run.ITIME_FREQ = run.itime_freq_sed = r.ITIME_FREQ;
}

// A text item against its keywords (key, minimum length, value); false when none matches.
struct TextKey {
  const char* key;
  int nmin;
  int value;  // -1: keep the module value
};

bool apply_text(const std::string& word, std::initializer_list<TextKey> keys, int& target) {
  for (const TextKey& k : keys) {
    if (!match_keyword(word, k.key, k.nmin)) continue;
    if (k.value >= 0) target = k.value;
    return true;
  }
  return false;
}

void apply_text_items(const OneReading& r) {
  if (!apply_text(r.ST_MODE, {{"MIXED", 3, 0}, {"BED", 3, 1}, {"SUSPENDED", 3, 2}, {"NOUSE", 5, -1}},
                  run.mod_transport_mode))
    error_stop("Wrong ST_Mode setup in *_DIP file", 1);
  if (!apply_text(r.SECONDARY_FLOW, {{"NOUSE", 2, 0}, {"STRUIKSMA", 2, 1}, {"YES", 3, 1}}, run.mod_secondary_flow))
    error_stop("Wrong Secondary_Flow setup in *_DIP file", 1);
  if (!apply_text(r.GRAVITY_EFFECT, {{"NOUSE", 2, 0}, {"STRUIKSMA", 2, 1}, {"YES", 3, 1}, {"WU", 2, 2}},
                  run.mod_gravity_effect))
    error_stop("Wrong Gravity_Effect setup in *_DIP file", 1);
  if (!apply_text(r.SED_VELOCITY, {{"NOUSE", 2, 0}, {"YES", 3, 1}}, run.mod_sed_velocity))
    error_stop("Wrong Sed_Velocity setup in *_DIP file", 1);
}

}  // namespace

std::string dip_file_name() { return std::string(zan::trim_left(case_data.casename)) + "_DIP.dat"; }

void read_dip() {
  run.NTSTEP_SED = 100;
  OneReading r;
  const std::string name = dip_file_name();

  // a missing file is created empty, then read as an empty file
  bool opened = true;
  if (!zan::file_exists(name)) {
    opened = zan::unit_open(unit_dip, name, zan::FileStatus::unknown);
    zan::unit_close(unit_dip);
  }
  if (!opened || !zan::unit_open(unit_dip, name, zan::FileStatus::old))
    plain_stop("\n *** ERROR: unable to open DIP file! name: " + name, zan::To::both);

  std::vector<std::string> lines;
  for (std::string line; zan::unit_read_line(unit_dip, line);) lines.push_back(line);
  zan::unit_close(unit_dip);

  const std::string text = without_comments(lines);
  const std::size_t start = group_start(text);
  if (start == std::string::npos) return;
  std::vector<Item> items = group_items(r);
  std::optional<std::string> wrong = read_group(text.substr(start), items);
  if (!wrong) wrong = hours_beyond_range(r);
  if (wrong) {
    zan::say("", zan::To::summary);
    zan::say(" *** Error detected in casename_DIP.dat file", zan::To::summary);
    zan::say("");
    zan::say(" *** Error detected in casename_DIP.dat file");
    error_stop("Wrong parameters in *_DIP file: " + *wrong, 1);
  }
  for (std::string* t : {&r.SED_VELOCITY, &r.ST_MODE, &r.SECONDARY_FLOW, &r.GRAVITY_EFFECT})
    if (t->size() > text_item_length) t->resize(text_item_length);

  apply_schemes_and_solvers(r);
  apply_output_and_end_time(r);
  apply_text_items(r);
}

void read_dip_when_changed() {
  DipStamp& last = run.dip_stamp;
  if (last.file.empty()) last.file = dip_file_name();
  struct stat now {};
  const bool seen = ::stat(last.file.c_str(), &now) == 0;
  const long long ns = seen ? now.st_mtim.tv_sec * 1000000000LL + now.st_mtim.tv_nsec : -1;
  const long long bytes = seen ? static_cast<long long>(now.st_size) : -1;
  if (last.read && seen && ns == last.time_ns && bytes == last.bytes) return;
  read_dip();
  // the stamp of the file as read (it is created when missing)
  const bool kept = ::stat(last.file.c_str(), &now) == 0;
  last.read = true;
  last.time_ns = kept ? now.st_mtim.tv_sec * 1000000000LL + now.st_mtim.tv_nsec : -1;
  last.bytes = kept ? static_cast<long long>(now.st_size) : -1;
}

}  // namespace sol
