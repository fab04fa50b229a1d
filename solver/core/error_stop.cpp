// error_stop, plain_stop and not_ready, and the framed block the main program writes when a
// run ends through a fatal stop: two empty lines, 44 asterisks, the reason, the message, the
// code in 8 columns (a wider one whole), 44 asterisks, two empty lines; screen first, then
// <case>_OUT.dat.
// sed_error_stop writes its own frame (one empty line before and after) itself.
#include "solver/core/error_stop.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

// Nothing is written here: the exception carries message and code up to the main program, whose
// write_stop turns them into the framed block.
void error_stop(std::string_view message, long code) {
  throw zan::Stop(zan::Stop::fatal, std::string(message), {}, code);
}

void not_ready(std::string_view routine) { error_stop("Not ready in " + std::string(routine), 1); }

void sed_error_stop(std::string_view message, long code) {
  // The frame is written before the throw, and the stop is of the plain kind, so write_stop
  // returns at once and no second frame appears.
  const std::vector<std::string> block = sed_error_stop_block(message, code);
  for (const std::string& line : block) zan::say(line, zan::To::screen);
  if (zan::unit_is_open(sed.sed_log_unit))
    for (const std::string& line : block) zan::unit_write(sed.sed_log_unit, line);
  throw zan::Stop(zan::Stop::plain, std::string(message), {}, code);
}

void plain_stop(std::string_view text, zan::To to) {
  // The text must go out before the throw, since write_stop prints nothing for a plain stop.
  zan::say(text, to);
  throw zan::Stop(zan::Stop::plain, std::string(text));
}

// With GRAV 9.81, DT 2 s, a depth of 1 m, a speed of 1 m/s and a cell of 100 m2, the wave speed
// 3.13 exceeds the flow speed, so the cell gives 3.13 * 2 / 10 = 0.63.
double step_courant() {
  const RealSlices& rs = pool.rs;
  if (rs.WDO.len < 1 || rs.UO.len < 1 || rs.VO.len < 1 || rs.VOL.len < 1) return 0.0;
  const OneBased<const double> U = real_view(rs.UO), V = real_view(rs.VO), WD = real_view(rs.WDO),
                               VOL = real_view(rs.VOL);
  double largest = 0.0;
  // Only WD and VOL bound the loop, so U and V must be at least as long as the shorter of them.
  for (int c = 1; c <= std::min(WD.size(), VOL.size()); ++c) {
    // The negated comparisons also skip a cell whose depth or area is NaN, which a plain <= test
    // would let through.
    if (!(WD(c) > run.WD_MIN) || !(VOL(c) > 0)) continue;
    const double speed = std::max(std::sqrt(U(c) * U(c) + V(c) * V(c)), std::sqrt(run.GRAV * WD(c)));
    const double courant = speed * run.DT / std::sqrt(VOL(c));
    // A velocity that has already blown up gives an infinite or NaN value; dropping it keeps the
    // printed number finite.
    if (std::isfinite(courant)) largest = std::max(largest, courant);
  }
  return largest;
}

std::string courant_advice() {
  return zan::ffmt("(A,1PE10.3,A,1PE10.3,A)", "     The largest Courant number at the start of the step was",
                   step_courant(), " (DT =", run.DT,
                   " s);\n     a smaller time step DT (in the case file, or DTNEW in _DIP.dat) would help it converge.");
}

std::string explicit_step_advice() {
  // The estimate overland_stable_dt goes first and overland_step_limit stands in for it; when
  // neither is above 0 the text names DT alone.
  const double limit = run.overland_stable_dt > 0.0 ? run.overland_stable_dt : run.overland_step_limit;
  if (!(limit > 0.0))
    return zan::ffmt("(A,1PE10.3,A)", "     The explicit overland step swings beyond its stable step (DT =", run.DT,
                     " s);\n     a smaller time step DT (in the case file, or DTNEW in _DIP.dat) keeps the step stable.");
  return zan::ffmt("(A,1PE10.3,A,1PE10.3,A)", "     The explicit overland step is stable up to about", limit,
                   " s here (DT =", run.DT,
                   " s);\n     a time step DT at or below it (in the case file, or DTNEW in _DIP.dat) keeps the step stable.");
}

std::string divergence_advice() {
  switch (run.MOD_SOLVER) {
    case 1:
      return explicit_step_advice();
    case 2:
      return zan::ffmt("(A,1PE10.3,A)", "     The implicit overland step did not hold its water (DT =", run.DT,
                       " s);\n     a smaller time step DT (in the case file, or DTNEW in _DIP.dat), or more iterations"
                       " (NITER), would help it converge.");
    default:
      return courant_advice();
  }
}

void diverged_stop(std::string_view reason, std::string_view solution, std::string_view advice) {
  const std::string name =
      !solution.empty() ? std::string(solution) : run.MOD_SOLVER == 1 ? "Explicit Solution" : "Implicit Solution";
  const std::string text = "\n *** FATAL ERROR\n     " + name + " Diverged at ITIME=" + zan::fmt_I(run.ITIME, 6) +
                           zan::ffmt("(A,1PE12.4)", ", TIME(hr)=", run.TIME / 3600.0) + "\n     " +
                           std::string(reason) + "\n" + (advice.empty() ? divergence_advice() : std::string(advice));
  // The summary must come first: plain_stop writes the same text to the screen and throws, so
  // nothing after it runs.
  zan::say(text, zan::To::summary);
  plain_stop(text);
}

bool holds_bad_number(std::string_view line) {
  // Two asterisks in a row are needed; a lone one does not count.
  if (line.find("**") != std::string_view::npos) return true;
  // "NaN", "Inf" or "Infinity" as a word of its own: labels such as "Infiltrated" hold none.
  const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  // Written as i + 3 <= size because size() - 3 would wrap round for a line shorter than three
  // characters.
  for (std::size_t i = 0; i + 3 <= line.size(); ++i) {
    std::string word(3, ' ');
    for (std::size_t k = 0; k < 3; ++k) word[k] = lower(line[i + k]);
    if (word != "nan" && word != "inf") continue;
    // A letter just before makes it part of a longer word; a sign, digit or blank does not, so
    // "-Inf" is still caught.
    if (i > 0 && letter(line[i - 1])) continue;
    std::size_t end = i + 3;
    // "Infinity" needs its full eight letters taken as the word, otherwise the "i" after "Inf"
    // would clear it as an ordinary label.
    if (word == "inf" && line.size() >= i + 8) {
      std::string rest(5, ' ');
      for (std::size_t k = 0; k < 5; ++k) rest[k] = lower(line[i + 3 + k]);
      if (rest == "inity") end = i + 8;
    }
    // For "Infiltrated" end stays at 3, where the letter "i" follows, so the scan goes on. The
    // size test comes first to keep line[end] in range.
    if (end == line.size() || !letter(line[end])) return true;
  }
  return false;
}

namespace {

// The code in 8 columns, or whole after a blank when it does not fit them (a shape type read
// from a file that is no shapefile): never a field of asterisks.
std::string code_field(long code) {
  // Eight columns hold -9999999 to 99999999; 123456789 would fill them with asterisks and is
  // returned as " 123456789" instead.
  const std::string field = zan::fmt_I(code, 8);
  return field.find('*') == std::string::npos ? field : " " + zan::fmt_I(code, 0);
}

}  // namespace

// Entries carry no line breaks, because the caller writes each one as a line of its own; the empty
// strings become the blank lines.
std::vector<std::string> error_stop_block(std::string_view message, long code) {
  const std::string stars(44, '*');
  return {"",
          "",
          stars,
          "*  Program stopped due to the following: ",
          "*    " + std::string(message),
          "*      Error Code is: " + code_field(code),
          stars,
          "",
          ""};
}

// Differs from error_stop_block only in having one blank line at each end instead of two.
std::vector<std::string> sed_error_stop_block(std::string_view message, long code) {
  const std::string stars(44, '*');
  return {"",
          stars,
          "*  Program stopped due to the following: ",
          "*    " + std::string(message),
          "*      Error Code is: " + code_field(code),
          stars,
          ""};
}

void write_stop(const zan::Stop& stop) {
  if (stop.kind == zan::Stop::plain) return;
  std::string message = stop.what();
  // Only an answer stop has its detail joined to the message; for other kinds the detail is not
  // shown.
  if (stop.kind == zan::Stop::answer) message += " " + stop.detail;
  const std::vector<std::string> block = error_stop_block(message, stop.code);
  for (const std::string& line : block) zan::say(line, zan::To::screen);
  for (const std::string& line : block) zan::say(line, zan::To::summary);
}

}  // namespace sol
