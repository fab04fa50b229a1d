// nsed_read_inlets: the inlet records of the sediment block, and the sediment-load files
// they name. The records:
//   "// Sediment Rate Info at all Inlet Boundary"
//   per inlet "// Boundary= b ..." and BC_TYPE UNIT, then by BC_TYPE: 0 one rate per class
//     [m3/s, stored as read: the preprocessor converted them]; 1 nothing (CAPACITY);
//     2, -2, 3, -3 the sediment-load file's name, the whole line
//   "// Info at each BD Face with Qs specified: ID_BDF ID_qs_nbd", the faces, then on the
//     next line their inlets
// A sediment-load file (unit 81), line by line:
//   comment lines ("//" or "!" after leading blanks) and the keyword line (TIME_SERIES or
//     TIME-SERIES for a series, RATING... for a rating curve), in any order and number
//   [BC_TYPE -2, -3] DIFFERENT_SIZE_CLASSES; NF; the NF upper diameters [mm], ascending,
//     over one or more lines; comment lines
//   MULTIPLICATION_FACTOR lines of NF factors (the last one applies); comment lines
//   rows, one a line, list-directed: time [h] or discharge [m3/s, ft3/s with unit 2], then
//     NF rates [m3/s, ft3/s with unit 2], none below 0; the times (discharges) increase from
//     row to row; blank lines are passed over
// Each class of a file becomes a function of the sediment time-value (series) or rating
// tables, class 1 first, its points in the order of the rows kept, fit code 1.
#include "solver/input/nsed_read_inlets.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/nsed_sections.hpp"
#include "solver/input/record_reader.hpp"

namespace sol {

namespace {

constexpr int max_file_classes = 50;
constexpr int linear_fit = 1;

// The lines of a sediment-load file and the place of the reading.
struct LoadFile {
  std::string name;
  std::vector<std::string> lines;
  std::size_t at = 0;  // next line to read

  bool more() const { return at < lines.size(); }
  std::string_view next() const { return zan::trim_left(lines[at]); }

  [[noreturn]] void stop(const std::string& what) const {
    error_stop("Stopped in nsed_input: sediment-load file " + name + " " + what, static_cast<long>(at));
  }
  // One list-directed read from the next line on.
  void read(std::span<const zan::LdTarget> targets) {
    const std::size_t first = at;
    zan::ReadFault fault;
    const zan::ReadStatus status = zan::list_read(
        [this](std::string& line) {
          if (!more()) return false;
          line = lines[at++];
          return true;
        },
        targets, &fault);
    if (status == zan::ReadStatus::end) {
      at = first + 1;
      stop("ends in the record that begins at line " + std::to_string(first + 1));
    }
    if (status == zan::ReadStatus::error) stop("does not read at line " + std::to_string(at) + ": " +
                                                zan::not_a_number(fault.value, fault.kind));
  }
};

bool comment_line(std::string_view line) { return line.starts_with("//") || line.starts_with("!"); }

// The keyword line of the file's kind: its first characters, in any letter case.
bool keyword_line(std::string_view line, bool series) {
  const std::string head = zan::upcased(line.substr(0, series ? 11 : 6));
  return series ? head == "TIME_SERIES" || head == "TIME-SERIES" : head == "RATING";
}

// The first 21 columns read MULTIPLICATION_FACTOR, or its first 19 letters or more and
// blanks.
bool factor_line(std::string_view line) {
  const std::string head = std::string(zan::trim_right(zan::upcased(line.substr(0, 21))));
  return head.size() >= 19 && std::string_view("MULTIPLICATION_FACTOR").starts_with(head);
}

void skip_comments(LoadFile& f) {
  while (f.more() && comment_line(f.next())) ++f.at;
}

// The NF values to the run summary, `per_line` to a line, after `text` on the first.
void echo_values(const std::string& text, std::span<const double> values, int per_line) {
  std::vector<zan::FItem> items{zan::FItem(text)};
  for (const double v : values) items.emplace_back(v);
  const std::string format = "(A,1P,(" + std::to_string(per_line) + "E12.3))";
  for (const std::string& line : zan::fortran_records(format, items)) zan::say(line, zan::To::summary);
}

// The file's own classes: NF and the upper diameters [mm].
std::vector<double> file_classes(LoadFile& f, bool series) {
  ++f.at;  // the DIFFERENT_SIZE_CLASSES line
  int nf = 0;
  const zan::LdTarget count[] = {&nf};
  f.read(count);
  if (nf >= max_file_classes + 1)
    error_stop(series ? "Stopped in nsed_input: number of size class >50 is not allowed"
                      : "Stopped in nsed_input: number of size classes > 50 is not allowed NF_TMP",
               nf);
  if (nf < 1) f.stop("declares " + std::to_string(nf) + " size classes");
  std::vector<double> diam(static_cast<std::size_t>(nf));
  std::vector<zan::LdTarget> targets;
  for (double& d : diam) targets.emplace_back(&d);
  f.read(targets);
  // the mapping interpolates in the logarithm of the diameters, in their order
  for (std::size_t k = 0; k < diam.size(); ++k)
    if (!(diam[k] > 0.0) || (k > 0 && !(diam[k] > diam[k - 1])))
      f.stop("has size-class diameters that are not positive and ascending (class " + std::to_string(k + 1) + ")");
  skip_comments(f);
  return diam;
}

}  // namespace

SedLoad read_sed_load_file(const std::string& name, int bc_type, int unit_code) {
  const bool series = std::abs(bc_type) == 2;
  LoadFile f;
  f.name = name;
  if (!zan::unit_open(unit_sed_load, name, zan::FileStatus::old)) error_stop("unable to open sediment conc file!", 1);
  for (std::string line; zan::unit_read_line(unit_sed_load, line);) f.lines.push_back(line);
  zan::unit_close(unit_sed_load);

  while (f.more() && (comment_line(f.next()) || keyword_line(f.next(), series))) ++f.at;
  std::vector<double> diam;
  SedLoad load;
  load.nf = sed.sed_nfract;
  if (bc_type < 0) {
    diam = file_classes(f, series);
    load.nf = static_cast<int>(diam.size());
  }
  const std::size_t nf = static_cast<std::size_t>(load.nf);

  std::vector<double> factor(nf, 1.0);
  while (f.more() && factor_line(f.next())) {
    std::string keyword;
    std::vector<zan::LdTarget> targets{&keyword};
    for (double& v : factor) targets.emplace_back(&v);
    f.read(targets);
    zan::say("", zan::To::summary);
    zan::say("", zan::To::summary);
    echo_values("*** Multiplication_Factor Used:", factor, 30);
  }
  skip_comments(f);

  double x = 0.0;
  std::vector<double> row(nf);
  std::vector<zan::LdTarget> targets{&x};
  for (double& v : row) targets.emplace_back(&v);
  const char* what = series ? "time" : "discharge";
  // a row that breaks the rules: the stop names the file and its line, the code the line
  const auto row_stop = [&f](const std::string& why) {
    error_stop("Stopped in nsed_input: sediment-load file " + f.name + ", line " + std::to_string(f.at + 1) + ": " + why,
               static_cast<long>(f.at + 1));
  };
  int np = 0;
  for (; f.more(); ++f.at) {
    const std::string& line = f.lines[f.at];
    if (zan::trim(line).empty()) continue;
    if (++np > max_sed_load_rows)
      error_stop(series ? "X Y array size is exceeded in nsed_input NP"
                        : "X Y array size is exceeded, >100,000, in nsed_input",
                 np);
    // a row is one line: the time (or discharge) and one rate per class
    const std::string values = std::to_string(nf + 1) + " values, the " + what + " and " + std::to_string(nf) +
                               " rate" + (nf == 1 ? "" : "s");
    x = std::nan("");
    std::fill(row.begin(), row.end(), std::nan(""));
    zan::ReadFault fault;
    const zan::ReadStatus status = zan::list_read_all(line, targets, &fault);
    if (status == zan::ReadStatus::error)
      row_stop("a row holds " + values + "; " +
               (fault.surplus ? std::string("this line holds more") : zan::not_a_number(fault.value, fault.kind)));
    if (status == zan::ReadStatus::end || std::isnan(x) || std::any_of(row.begin(), row.end(), [](double v) {
          return std::isnan(v);
        }))
      row_stop("a row holds " + values + "; this line holds fewer");
    const double shown = x;
    if (series) x *= zan::seconds_per_hour;
    // no load and no discharge is below 0
    const auto negative = [&](const std::string& value) {
      if (series) row_stop(value + " is below 0");
      error_stop("Negative Q or Qs data is detected in your Sediment Rating Curve data file! " + name + ", line " +
                     std::to_string(f.at + 1) + ": " + value + " is below 0",
                 1);
    };
    if (!series && x < 0.0) negative("the discharge " + fmt::format("{}", shown));
    for (std::size_t k = 0; k < nf; ++k) {
      if (row[k] < 0.0) negative("the rate " + fmt::format("{}", row[k]) + " of size class " + std::to_string(k + 1));
      row[k] = (unit_code == 2 ? row[k] / zan::cubic_feet_per_cubic_metre : row[k]) * factor[k];
    }
    if (!series && unit_code == 2) x /= zan::cubic_feet_per_cubic_metre;
    // the series and curves are interpolated between rows in the order of their times (or
    // discharges): one that goes back, or stands still, has no value there
    if (!load.x.empty() && !(x > load.x.back()))
      row_stop("the " + std::string(what) + " " + fmt::format("{}", shown) + (series ? " h" : "") +
               " is not after the " + what + " of the row before; the " + what + "s of the rows must increase");
    load.x.push_back(x);
    load.rate.insert(load.rate.end(), row.begin(), row.end());
  }
  if (np < 2)
    error_stop((series ? "Wrong Time Series file data. File is empty or only 1 data line; a minimal of 2 data lines are "
                         "needed! nsed_input"
                       : "Stopped in nsed_input: Your RATING CURVE data file contains 0 or 1 data points; a minimal of 2 "
                         "is needed") +
                   std::string(": sediment-load file ") + name + " holds " + std::to_string(np) + " data row" +
                   (np == 1 ? "" : "s"),
               np);
  // past its last time a series holds its last rates
  if (series && !quasi_unsteady() && run.TOTAL_SIMU_TIME > 0.0 && load.x.back() < run.TOTAL_SIMU_TIME) {
    zan::say("", zan::To::both);
    zan::say(" *** Warning: sediment-load file " + name + " ends at " + fmt::format("{:.6g}", load.x.back() / 3600.0) +
                 " h, before the end of the run at " + fmt::format("{:.6g}", run.TOTAL_SIMU_TIME / 3600.0) +
                 " h; its last rates are held to the end",
             zan::To::both);
  }
  if (bc_type < 0) map_onto_model_classes(load, diam);
  return load;
}

void map_onto_model_classes(SedLoad& load, std::span<const double> diam_mm) {
  const SedimentData& s = sed;
  const int nf = load.nf, nk = s.sed_nfract;
  std::vector<double> e(static_cast<std::size_t>(nf)), g(static_cast<std::size_t>(nk));
  for (int j = 0; j < nf; ++j) e[static_cast<std::size_t>(j)] = std::log10(diam_mm[static_cast<std::size_t>(j)]);
  for (int k = 0; k < nk; ++k) g[static_cast<std::size_t>(k)] = std::log10(1000.0 * s.DIAM_upp[static_cast<std::size_t>(k)]);
  const double lowest = std::log10(1000.0 * s.DIAM_low.front());

  const std::size_t rows = load.x.size();
  std::vector<double> rate(rows * static_cast<std::size_t>(nk), 0.0), P(static_cast<std::size_t>(nf));
  for (std::size_t i = 0; i < rows; ++i) {
    const std::span<const double> r(load.rate.data() + i * static_cast<std::size_t>(nf), static_cast<std::size_t>(nf));
    double Z = 0.0;
    for (const double v : r) Z += v;
    if (!(Z > 0.0)) continue;  // nothing to share out: zero rates keep the row's total
    double sum = 0.0;
    for (int j = 0; j < nf; ++j) P[static_cast<std::size_t>(j)] = (sum += r[static_cast<std::size_t>(j)]) / Z;
    double C_before = 0.0;
    for (int k = 0; k < nk; ++k) {
      const double gk = g[static_cast<std::size_t>(k)];
      double C = 1.0;
      if (k == nk - 1) {
        C = 1.0;  // the file's coarser material goes to the last class
      } else if (gk <= e[0]) {
        // below the file's first diameter: from 0 at the model's lowest bound to P(1)
        C = e[0] > lowest ? P[0] * std::max(gk - lowest, 0.0) / (e[0] - lowest) : 0.0;
      } else if (gk < e.back()) {
        int j = 0;
        while (j + 1 < nf && !(gk <= e[static_cast<std::size_t>(j + 1)])) ++j;
        if (j + 1 >= nf) error_stop("Stopped in nsed_input M_F", nf);
        const double ej = e[static_cast<std::size_t>(j)], ej1 = e[static_cast<std::size_t>(j + 1)];
        const double Pj = P[static_cast<std::size_t>(j)], Pj1 = P[static_cast<std::size_t>(j + 1)];
        C = Pj + (gk - ej) * (Pj1 - Pj) / (ej1 - ej);
      }
      C = std::clamp(C, C_before, 1.0);
      rate[i * static_cast<std::size_t>(nk) + static_cast<std::size_t>(k)] = (C - C_before) * Z;
      C_before = C;
    }
  }
  load.nf = nk;
  load.rate = std::move(rate);
}

namespace {

// Stores the classes of `load` as the next functions of a pointer table and its point
// arrays; the functions' numbers go to `function` of the inlet.
void store_load(const SedLoad& load, QsBc& q, int& n_functions, int& n_points, std::vector<int>& pointers,
                std::vector<double>& xs, std::vector<double>& ys, const std::string& name) {
  const int np = static_cast<int>(load.x.size()), nk = load.nf;
  // the tables were sized from the case file's counts of the files
  if (3LL * (n_functions + nk) > static_cast<long long>(pointers.size()) ||
      static_cast<long long>(n_points) + static_cast<long long>(np) * nk > static_cast<long long>(xs.size()))
    error_stop("Stopped in nsed_input: the functions of sediment-load file " + name + " (" + std::to_string(nk) +
                   " functions of " + std::to_string(np) + " points) do not fit the sediment tables that n_tvf size_tvf n_func "
                   "size_func of the case file sized; preprocess the case again",
               np);
  for (int k = 1; k <= nk; ++k) {
    const int f = n_functions + k;
    const int first = n_points + (k - 1) * np + 1;
    q.function[entry_of(k)] = f;
    pointers[entry_of(3 * f - 2)] = first;
    pointers[entry_of(3 * f - 1)] = np;
    pointers[entry_of(3 * f)] = linear_fit;
    for (int i = 0; i < np; ++i) {
      xs[entry_of(first + i)] = load.x[static_cast<std::size_t>(i)];
      ys[entry_of(first + i)] = load.rate[static_cast<std::size_t>(i) * static_cast<std::size_t>(nk) + entry_of(k)];
    }
  }
  n_functions += nk;
  n_points += np * nk;
}

void read_inlet(int b) {
  SedimentData& s = sed;
  QsBc& q = s.qs_bc[entry_of(b)];
  nsed_label("// Boundary= ");
  int bc_type = 0, unit_code = 1;
  read_values({&bc_type, &unit_code});
  if (bc_type != 0 && bc_type != 1 && std::abs(bc_type) != 2 && std::abs(bc_type) != 3)
    error_stop("Stopped in nsed_input QS_RATE Section", 1);
  if (unit_code != 1 && unit_code != 2)
    error_stop("Stopped in nsed_input: sediment inlet " + std::to_string(b) + " has the unit code " +
                   std::to_string(unit_code) + "; 1 (SI) or 2 (English) is needed",
               unit_code);
  q.type = std::abs(bc_type);
  q.own_classes = bc_type < 0;
  q.unit = unit_code;
  if (bc_type == 0) {
    read_list(std::span<double>(q.rate.data(), count_of(s.sed_nfract)));
    for (int k = 1; k <= s.sed_nfract; ++k)
      if (q.rate[entry_of(k)] < 0.0)
        error_stop("Stopped in nsed_input: sediment inlet " + std::to_string(b) + " brings in size class " +
                       std::to_string(k) + " at " + fmt::format("{}", q.rate[entry_of(k)]) +
                       " m3/s, below 0 (record \"// Boundary= " + std::to_string(b) + "\")",
                   b);
  }
  if (q.type <= 1) return;

  const std::string name = unquoted(read_text_line());
  if (!zan::file_exists(name)) {
    if (q.type == 2) error_stop("Sediment Rate Time-Series File does not exist", 1);
    zan::say("Sediment Rating Curve File is Missing; Name: " + name);
    error_stop("Sediment Rate Rating Curve File does not exist", 2);
  }
  const SedLoad load = read_sed_load_file(name, bc_type, unit_code);
  if (q.type == 2)
    store_load(load, q, s.n_tvf, s.size_tvf, s.LTVF, s.TVFT, s.TVFY, name);
  else
    store_load(load, q, s.n_func, s.size_func, s.LFUNC, s.XFUNC, s.YFUNC, name);
}

}  // namespace

void nsed_read_inlets() {
  SedimentData& s = sed;
  if (s.qs_nbd < 1) return;
  if (s.sed_nfract >= max_series_classes + 1) error_stop("Stopped in nsed_read_input", 1);
  nsed_label("// Sediment Rate Info at all Inlet Boundary");
  for (int b = 1; b <= s.qs_nbd; ++b) read_inlet(b);

  nsed_label("// Info at each BD Face with Qs specified: ID_BDF ID_qs_nbd");
  std::vector<int> faces(count_of(s.qs_nbdf)), inlets(count_of(s.qs_nbdf));
  read_list(std::span<int>(faces));
  read_list(std::span<int>(inlets));
  for (std::size_t i = 0; i < faces.size(); ++i) {
    // the sediment step indexes the boundary faces and the inlets by them
    if (faces[i] < 1 || faces[i] > run.NBDF || inlets[i] < 1 || inlets[i] > s.qs_nbd)
      error_stop("Stopped in nsed_input: sediment inlet face " + std::to_string(i + 1) + " is boundary face " +
                     std::to_string(faces[i]) + " of inlet " + std::to_string(inlets[i]) + "; the case has " +
                     std::to_string(run.NBDF) + " boundary faces and " + std::to_string(s.qs_nbd) + " sediment inlets",
                 static_cast<long>(i + 1));
    s.qs_bdf[i] = {faces[i], inlets[i]};
  }
}

}  // namespace sol
