// get_tvf, get_bank_sed_rate and the class shares of a cumulative size curve.
#include "solver/input/sediment_rate_files.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/input/spline.hpp"

namespace sol {

namespace {

constexpr double sediment_density = 2650.0;  // [kg/m3] of the bank rates' solids
constexpr double least_last_percent = 99.0;
constexpr int ltvf_width = 3;  // LTVF entries of a function: first point, count, type

bool comment_line(std::string_view line) {
  const std::string_view t = zan::trim_left(line);
  return zan::trim(t).empty() || t.starts_with("//") || t.starts_with("!");
}

// The side file open on unit 81, read line by line; every stop closes it first.
struct SideFile {
  std::string name;

  bool next(std::string& line) const { return zan::unit_read_line(unit_sed_side_file, line); }

  [[noreturn]] void stop(std::string_view message, long code) const {
    zan::unit_close(unit_sed_side_file);
    error_stop(message, code);
  }

  // A line that does not hold what it must.
  [[noreturn]] void unreadable(std::string_view what, std::string_view fault) const {
    stop("Stopped in nsed_input: " + zan::unit_place(unit_sed_side_file) + " does not read as " + std::string(what) +
             ": " + std::string(fault),
         1);
  }

  // Passes over comment lines and leaves the next line unread.
  void skip_comments() const {
    std::string line;
    while (next(line))
      if (!comment_line(line)) {
        zan::unit_backspace(unit_sed_side_file);
        return;
      }
  }

  // The data rows up to the end of the file, blank lines passed over: each read into `row`
  // (its time [h] first), whose time must lie after the row before's (else `warning` on the
  // screen and the stop `message`, coded with the number of the row before), then
  // act(row number, time [s]). Returns the number of rows.
  template <class Act>
  int read_rows(std::span<double> row, std::string_view what, const char* warning, const char* message,
                Act act) const {
    std::string line;
    int n = 0;
    double time_before = 0.0;
    while (next(line)) {
      if (zan::trim(line).empty()) continue;
      ++n;
      read_row(line, row, what);
      const double time = row[0] * zan::seconds_per_hour;
      if (n >= 2 && time_before >= time) {
        zan::say(warning);
        stop(message, n - 1);
      }
      time_before = time;
      act(n, time);
    }
    return n;
  }

  // One list-directed read of `count` values into value(0 .. count - 1), over as many
  // lines as it takes.
  template <class T>
  void read_list(std::size_t count, T* first, std::string_view what) const {
    zan::ReadFault fault;
    const auto status = zan::list_read_each([this](std::string& line) { return next(line); }, count,
                                            [first](std::size_t k) { return zan::LdTarget(first + k); }, &fault);
    if (status == zan::ReadStatus::end) unreadable(what, "the file ends before its values");
    if (status == zan::ReadStatus::error) unreadable(what, zan::not_a_number(fault.value, fault.kind));
  }

  // The numbers of one data row, all of them given.
  void read_row(std::string_view line, std::span<double> row, std::string_view what) const {
    std::fill(row.begin(), row.end(), std::numeric_limits<double>::quiet_NaN());
    std::vector<zan::LdTarget> targets;
    targets.reserve(row.size());
    for (double& v : row) targets.emplace_back(&v);
    zan::ReadFault fault;
    if (zan::list_read_text(line, targets, &fault) == zan::ReadStatus::error)
      unreadable(what, zan::not_a_number(fault.value, fault.kind));
    if (std::any_of(row.begin(), row.end(), [](double v) { return std::isnan(v); }))
      unreadable(what, "a value is left out");
  }
};

// Opens the side file: its name loses its blanks; a missing file and one that cannot be
// opened stop the run with their messages.
SideFile open_side_file(std::string& file_name, const char* missing, const char* unopenable, long code) {
  file_name = std::string(zan::trim(file_name));
  if (!zan::file_exists(file_name)) error_stop(missing, code);
  if (!zan::unit_open(unit_sed_side_file, file_name, zan::FileStatus::old)) error_stop(unopenable, code);
  return SideFile{file_name};
}

// A filling pass that would write beyond the tables the counting pass sized: the file
// changed between the passes, or another file took the room.
void check_room(const SideFile& file, int functions, long long points) {
  const SedimentData& s = sed;
  const long long function_room = static_cast<long long>(s.LTVF.size()) / ltvf_width;
  if (functions > function_room || points > static_cast<long long>(s.TVFT.size()))
    file.stop("Stopped in nsed_input: " + file.name + " holds more than its counting pass found (" +
                  std::to_string(function_room) + " functions and " + std::to_string(s.TVFT.size()) +
                  " points were sized); it changed between the two passes",
              functions);
}

void register_function(int id, int first_point, int n) {
  const std::size_t row = static_cast<std::size_t>(ltvf_width) * static_cast<std::size_t>(id - 1);
  sed.LTVF[row] = first_point;
  sed.LTVF[row + 1] = n;
  sed.LTVF[row + 2] = 1;
}

}  // namespace

void cumulative_class_shares(std::span<const double> diameters_mm, std::span<const double> finer,
                             std::span<const double> DIAM_upp, std::span<double> shares) {
  const std::size_t N = diameters_mm.size();
  if (N < 1) error_stop("Stopped in nsed_input M_F", 0);
  for (std::size_t m = 0; m < N; ++m)
    if (!(diameters_mm[m] > 0.0) || (m > 0 && finer[m] < finer[m - 1]))
      error_stop("Stopped in nsed_input M_F", static_cast<long>(m + 1));
  const auto L = [&](std::size_t m) { return std::log10(diameters_mm[m]); };
  double F_before = 0.0;
  for (std::size_t k = 0; k < DIAM_upp.size(); ++k) {
    const double x = std::log10(1000.0 * DIAM_upp[k]);
    double F = 1.0;
    if (k + 1 == DIAM_upp.size()) {
      F = 1.0;
    } else if (x <= L(0)) {
      // from 0 at 1 mm to P_1 at D_1; nothing of it when D_1 is not above 1 mm
      F = L(0) > 0.0 ? std::clamp(finer[0] * x / L(0), 0.0, finer[0]) : finer[0];
    } else if (x >= L(N - 1)) {
      F = 1.0;
    } else {
      std::size_t m = 0;
      while (m + 1 < N - 1 && L(m + 1) < x) ++m;
      if (N < 2 || L(m + 1) < x) error_stop("Stopped in nsed_input M_F", static_cast<long>(N));
      F = finer[m] + (finer[m + 1] - finer[m]) * (x - L(m)) / (L(m + 1) - L(m));
    }
    shares[k] = F - F_before;
    F_before = F;
  }
}

int get_tvf(int mode, std::string& file_name, int zone, int& n_func, int& n_points) {
  const SideFile file = open_side_file(file_name, "Sediment_Addition data file does not exist NSED_INPUT GET_TVF",
                                       "Unable to open Sediment-Addition data file! NSED_INPUT GET_TVF", 1);
  file.skip_comments();
  int N = 0;
  file.read_list(1, &N, "the number of points of the size curve");
  std::vector<double> diameters, finer;
  std::string line;
  if (mode == 1) {
    for (int skip = 0; skip < 2; ++skip)
      if (!file.next(line)) file.unreadable("the size curve", "the file ends before its two lines");
  } else {
    if (N < 1) file.unreadable("the size curve", "its number of points is " + std::to_string(N));
    diameters.resize(static_cast<std::size_t>(N));
    finer.resize(diameters.size());
    file.read_list(diameters.size(), diameters.data(), "the diameters of the size curve");
    file.read_list(finer.size(), finer.data(), "the percentages of the size curve");
    if (finer.back() < least_last_percent)
      file.stop("The last value of a cumulative pdf should be 100 in the Sediment_addition data file NSED_INPUT", 1);
    for (double& p : finer) p /= 100.0;
  }

  file.skip_comments();
  if (!file.next(line)) file.unreadable("a unit line", "the file ends before it");
  const bool cfs = zan::upcased(zan::trim_left(line).substr(0, 3)) == "CFS";
  const double rate_divisor = cfs ? zan::cubic_feet_per_cubic_metre : 1.0;  // rates in ft3/s

  const int first = n_points;  // points before this file's
  if (mode == 2) check_room(file, n_func + 1, first);
  double row[2] = {};
  const int n = file.read_rows(row, "a time [h] and a rate",
                               "*** Warning: time in your Sediment_Addition data file does not increase continuously",
                               "time in your Sediment Addition data file does not increase continuously",
                               [&](int j, double time) {
                                 if (mode != 2) return;
                                 check_room(file, n_func + 1, static_cast<long long>(first) + j);
                                 sed.TVFT[static_cast<std::size_t>(first + j - 1)] = time;
                                 sed.TVFY[static_cast<std::size_t>(first + j - 1)] = row[1] / rate_divisor;
                               });
  if (n == 0) file.stop("Stopped in nsed_input Sediment_addition NSED_INPUT", 0);
  zan::unit_close(unit_sed_side_file);

  n_func += 1;
  n_points += n;
  if (mode != 2) return n;
  register_function(n_func, first + 1, n);
  SedAddZone& z = sed.sed_add_zone[entry_of(zone)];
  z.ID_TVF = n_func;
  z.time_begin = sed.TVFT[static_cast<std::size_t>(first)];
  z.time_end = sed.TVFT[static_cast<std::size_t>(first + n - 1)];
  z.frac.fill(0.0);
  const std::size_t nk = static_cast<std::size_t>(sed.sed_nfract);
  cumulative_class_shares(diameters, finer, std::span<const double>(sed.DIAM_upp.data(), nk),
                          std::span<double>(z.frac.data(), nk));
  return n;
}

int get_bank_sed_rate(int mode, std::string& file_name, int bank, int& n_func, int& n_points,
                      Table2<double> bank_rate_tvf) {
  const SideFile file = open_side_file(file_name, "Eroded Bank Sediment Rate file does not exist! NSED_INPUT",
                                       "Unable to open Sediment Rate data file! NSED_INPUT", 2);
  file.skip_comments();
  const int ncl = sed.sed_nfract;
  const int counted = mode == 2 ? static_cast<int>(bank_rate_tvf(bank, 1)) : 0;  // rows of the counting pass
  const int first = n_points;
  const auto wrong_rows = [&](int rows) {
    file.stop("Stopped in nsed_input: the bank sediment-rate file " + file.name + " of bank " + std::to_string(bank) +
                  " has " + std::to_string(rows) + " rows, " + std::to_string(counted) +
                  " when it was counted; it changed between the two passes",
              bank);
  };
  if (mode == 2) check_room(file, n_func + ncl, static_cast<long long>(first) + static_cast<long long>(counted) * ncl);
  std::vector<double> row(static_cast<std::size_t>(ncl) + 1);
  const int n = file.read_rows(row, "a time [h] and a rate of every size class",
                               "*** Warning: time in your Bank Sediment Rate data file does not increase continuously",
                               "time in your Bank Sediment Rate data file does not increase continuously",
                               [&](int j, double time) {
                                 if (mode != 2) return;
                                 if (j > counted) wrong_rows(j);
                                 for (int k = 1; k <= ncl; ++k) {
                                   const auto p = static_cast<std::size_t>(first + (k - 1) * counted + j - 1);
                                   sed.TVFT[p] = time;
                                   sed.TVFY[p] = row[static_cast<std::size_t>(k)] / sediment_density /
                                                 zan::seconds_per_hour;
                                 }
                               });
  if (n == 0) file.stop("Stopped in nsed_input Bank_Type1", 0);
  if (mode == 2 && n != counted) wrong_rows(n);
  zan::unit_close(unit_sed_side_file);
  bank_rate_tvf(bank, 1) = n;
  if (mode == 2)
    for (int k = 1; k <= ncl; ++k) {
      register_function(n_func + k, first + 1 + (k - 1) * n, n);
      bank_rate_tvf(bank, k) = n_func + k;
    }
  n_func += ncl;
  n_points += n * ncl;
  return n;
}

double sed_tvf_value(double t, int id) {
  const SedimentData& s = sed;
  // the linear functions of the sediment tables read no second derivatives
  const std::vector<double>& y2 = s.TVFY2.size() >= s.TVFT.size() ? s.TVFY2 : s.TVFY;
  return tvf_value(t, id, s.LTVF, s.TVFT, s.TVFY, y2);
}

}  // namespace sol
