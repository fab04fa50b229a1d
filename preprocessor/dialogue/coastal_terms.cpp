// ask_coastal_terms: the coastal terms of the flow momentum equations (wind shear,
// Coriolis, atmospheric pressure gradient, radiation force of the wave solver), each ON or
// OFF, and the wind-shear parameters: a drag coefficient with a constant wind (speed in m/s
// 10 m above the water, direction in degrees counter-clockwise from the x axis) or with a
// wind data file.
//
// Wind data file (unit 81), text:
//   comment lines        leading lines that begin (after blanks) with "//" or "!"
//   time speed angle     one row per time: time [s], wind speed [m/s], direction [degrees]
// Refused as the solver refuses them: a negative drag coefficient or wind speed, and a wind
// data file whose rows do not read as three numbers, that keeps fewer than two rows of
// increasing time (the solver interpolates between them and passes over a row whose time does
// not increase) or a negative speed in a row it keeps.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/fatal.hpp"
#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/data_table.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/dialogue/special_options.hpp"

namespace pre {

namespace {

constexpr Keyword on_off[] = {{"ON", 2, 1}, {"OFF", 3, 0}};

// Rows of the wind data file.
int count_wind_rows(const std::string& file) {
  TableFile f{unit_wind, file};
  if (!zan::unit_open(unit_wind, file, zan::FileStatus::old))
    throw zan::Stop(zan::Stop::plain, " *** ERROR: unable to open the wind speedFile! name: " + file);
  int rows = 0;
  double time_speed_angle[3] = {0.0, 0.0, 0.0};
  if (skip_table_header(f))
    while (read_table_row(f, time_speed_angle)) ++rows;
  zan::unit_close(unit_wind);
  return rows;
}

// What the solver would refuse in the wind data file `file` (which exists), or nothing.
std::string wind_file_fault(const std::string& file) {
  if (!zan::unit_open(unit_wind, file, zan::FileStatus::old)) return {};
  std::string line, fault;
  int line_no = 0, kept = 0;
  double last = 0.0;
  while (fault.empty() && zan::unit_read_line(unit_wind, line)) {
    ++line_no;
    const std::string_view text = zan::trim(line);
    if (text.empty() || (kept == 0 && (text.starts_with("//") || text.starts_with("!")))) continue;
    double row[3] = {0.0, 0.0, 0.0};
    zan::ReadFault read;
    const zan::LdTarget targets[] = {&row[0], &row[1], &row[2]};
    for (double& v : row) v = std::numeric_limits<double>::quiet_NaN();  // a value left out stays NaN
    if (zan::list_read_text(text, targets, &read) == zan::ReadStatus::error || std::isnan(row[0]) ||
        std::isnan(row[1]) || std::isnan(row[2])) {
      fault = "Line " + std::to_string(line_no) + " of the wind data file is not a time, a speed and an angle!";
    } else if (kept == 0 || row[0] > last) {
      if (row[1] < -1e-10)
        fault = fmt::format("The wind data file holds a negative wind speed, {} m/s at line {}!", row[1], line_no);
      last = row[0];
      ++kept;
    }
  }
  zan::unit_close(unit_wind);
  if (fault.empty() && kept < 2) fault = "The wind data file needs at least 2 data rows of increasing time!";
  return fault;
}

void ask_switches(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> COASTAL-TERMS-in-FLOW/CURRENT-MOMENTUM-EQUATIONS: ON-or-OFF-Selection",
      "     Enter:  WIND_SHEAR  CORIOLIS  A_PRESSURE RADIATION",
      "       WIND_SHEAR = ON or OFF for the wind shear stress term: Ro_air*CD*Vel10*(U10,V10)",
      "       CORIOLIS   = ON or OFF for the Coriolis force term",
      "       A_PRESSURE = ON or OFF for the atmospheric pressure term: h/Ro*(dPa/dx,dPa/dy)",
      "       RADIATION  = ON or OFF for the radiation force from the wave solver",
  };
  const char* refusals[] = {
      "Only ON or OFF should be the entry for WIND_SHEAR", "Only ON or OFF should be the entry for Coriolis",
      "Only ON or OFF should be the entry for A_Pressure", "Only ON or OFF should be the entry for Radiation Force"};
  int on[4] = {0, 0, 0, 0};
  on[0] = ask_keyword(wb, {.prompt = prompt,
                           .keywords = on_off,
                           .min_words = 4,
                           .max_words = any_count,
                           .wrong_count = {"at least 4 entriesa are needed: WIND_Shear Coriolis A_Pressure"},
                           .no_keyword = {refusals[0]},
                           .label = "// COASTAL-TERMS-ON-or-OFF-Selection: Wind_Shear Coriolis Atmospheric_Pressure Radiation",
                           .accept = [&](const Keyword&) {
                             for (int i = 1; i < 4; ++i) {
                               const Keyword* word = find_keyword(on_off, wb.words[i]);
                               if (word == nullptr) return reject({refusals[i]});
                               on[i] = word->value;
                             }
                             return true;
                           }})
              .value;
  spo.WIND_SHEAR = on[0];
  spo.CORIOLIS = on[1];
  spo.A_PRESSURE = on[2];
  spo.RADIATION = on[3];
}

void ask_wind(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> WIND-SHEAR-STRESS-TERM-PARAMETERS",
      "     Enter one of the two options",
      "           CD  SPEED  ANGLE",
      "           CD  FILENAME",
      "     CD    = wind drag coefficient (non-dimensional) between 0.5e-3 to 3e-3",
      "     SPEED = wind speed in METER/S 10 m above the water surface",
      "     ANGLE = wind direction in DEGREE counter-clockwise from the x axis",
      "     FILENAME: wind data file with comment lines starting with //, then rows of",
      "           Time_1  Sp_1  Ang_1",
      "           Time_2  Sp_2  Ang_2",
      "           ...     (Time in SECOND)",
  };
  for (;;) {
    read_answer(wb, "00", prompt);
    if (wb.nwords < 2) {
      input_error("at least 2 entriesa are needed: CD FILENAME or CD SPEED ANGLE");
      continue;
    }
    const auto cd = answer_real(wb.words[0], "Wrong entry for CD!");
    if (!cd) continue;
    // a negative drag or speed would push the water against the wind
    if (*cd < 0.0) {
      input_error("CD must not be negative!");
      continue;
    }
    int not_speed = 0;  // a second word that is not a number names the wind data file
    const double speed = word_to_real(wb.words[1], not_speed);
    if (not_speed == 0) {
      // a constant wind needs its direction: no word of an earlier answer may stand in
      if (wb.nwords < 3) {
        input_error("3 entries are needed: CD SPEED ANGLE");
        continue;
      }
      const auto angle = answer_real(wb.words[2], "Wrong entry for ANGLE!");
      if (!angle) continue;
      if (speed < 0.0) {
        input_error("SPEED must not be negative!");
        continue;
      }
      spo.CD = *cd;
      spo.WSpeed = speed;
      spo.Angle = *angle;
      spo.NP = 0;
    } else {
      const std::string& file = wb.words[1];
      if (file.size() > max_file_name) {
        input_error("FileName too long! only upto 300 characters are allowed");
        continue;
      }
      if (zan::file_exists(file))
        if (const std::string fault = wind_file_fault(file); !fault.empty()) {
          input_error(fault);
          continue;
        }
      get_tvf_pre(file, tvf, max_tvf, max_tvf_points);
      spo.CD = *cd;
      spo.File_Name = file;
      spo.NP = count_wind_rows(file);
      spo.WSpeed = spo.Angle = 0.0;
    }
    echo_answer("// Wind shear term parameters in Flow/Current Eqn: CD Speed Angle OR CD FileName");
    return;
  }
}

}  // namespace

void ask_coastal_terms(WordBuf& wb) {
  ask_switches(wb);
  if (spo.WIND_SHEAR == 1) ask_wind(wb);
  // the flow equations have neither term: from a script the run stops, on the keyboard the
  // switch stays on and the dialogue goes on
  if (spo.CORIOLIS == 1) input_error("Coriolis Term to be done in sec_land_use");
  if (spo.A_PRESSURE == 1) input_error("Atmospheric Pressure Term to be done in sec_land_use");
}

}  // namespace pre
