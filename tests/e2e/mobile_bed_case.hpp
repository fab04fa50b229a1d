// A small mobile-bed case for runs through both programs: a channel 20 m by 4 m of jittered
// triangles (10 by 2 squares) on a slope of 0.01, 2 m3/s in at the west end with its
// capacity of sediment, a constant level of 0.5 m at the east end, a monitor line across the
// middle and a monitor point; two size classes (0.5-1 mm and 1-2 mm) under Wu's formula over
// a bed of two layers; results as
// ZANC maps every 0.005 h. The case file then also selects position 34, the d50 of layer 2,
// or is made quasi-unsteady.
#pragma once
#include <stdexcept>
#include <string>

#include "tests/e2e/case_edits.hpp"
#include "tests/e2e/exact_cases.hpp"

namespace e2etest {

inline exact::Rectangle mobile_bed_channel() {
  exact::Rectangle r;
  r.LX = 20;
  r.LY = 4;
  r.nx = 10;
  r.ny = 2;
  r.jitter = 0.2;
  r.bed = [](double x, double) { return 0.01 * (20 - x); };
  r.strings.resize(3);
  for (int j = 0; j <= r.ny; ++j) {
    r.strings[0].push_back({0, j});
    r.strings[1].push_back({r.nx, j});
    r.strings[2].push_back({r.nx / 2, j});
  }
  return r;
}

// The script of flow case `c` answered as a mobile bed: two size classes (0.5-1 mm and 1-2 mm)
// under Wu's formula, a uniform bed of two layers (0.5 m of the first class, then 1 m of the
// second), a constant time step with no prints, Manning's n with its 70 % share of grain.
inline std::string mobile_bed_answers(const exact::Case& c) {
  std::string s = exact::script(c);
  replace_record(s, "\nFLOW\n", "\nMOBILE\n");
  replace_record(s, "// Steady-or-Unsteady (STEADY/UNS)\nUNSTEADY\n", "");  // a mobile bed is unsteady
  replace_record(s, c.mesh + " SMS\n", c.mesh + " SMS\n2.65 2\n0.5 1\n1 2\nWU\n\n\n\n\n\n1 0.05\n0\n");
  replace_record(s, "0 0 0.5 SI\n", "0 0 0.5 SI\nUNIFORM\n2\n0.5 SI\nFRACTION 0.5 0.5\n1 SI\nFRACTION 0.25 0.75\n");
  replace_record(s, "\nCONSTANT\n", "\nCONSTANT NONE PER\n");
  replace_record(s, "\n0.03\n", "\n0.03 70\n");
  return s;
}

// The script of the case.
inline std::string mobile_bed_script(const std::string& name, double hours) {
  exact::Case c;
  c.name = name;
  c.mesh = name + ".2dm";
  c.hours = hours;
  c.zone_levels = {0.5};
  c.manning = 0.03;
  c.interval = 0.005;
  c.points = {{10.5, 1.5}};
  c.boundaries = {{"INLET-Q", "2 CAPACITY SI"}, {"EXIT-H", "0.5 SI"}, {"MONITORING", ""}};
  return mobile_bed_answers(c);
}

// The case file `dat` made quasi-unsteady: flow events of `interval` seconds with sediment
// steps of `dt_sed` seconds (the preprocessor asks for them only with all its options).
inline std::string quasi_unsteady(std::string dat, const std::string& interval, const std::string& dt_sed) {
  const std::string label = "// quasi_uns_time_interval(s) dt_sed(s) [interval=0 means Fully Unsteady]\n";
  replace_record(dat, label + "   0.00000000E+00   0.00000000E+00\n", label + interval + " " + dt_sed + "\n");
  return dat;
}

// The case file `dat` with output position 34 (the d50 of layer 2) selected after 31 to 33.
inline std::string with_second_layer_d50(std::string dat) {
  const std::string flags = "// Output Variable Selection: PRT_VSELECT\n";
  const std::size_t at = dat.find(flags);
  if (at == std::string::npos) throw std::runtime_error("no output selection in the case file");
  // the flags, 30 to a line in (1X,30I2): position 34 is the 4th of the second line
  const std::size_t second = dat.find('\n', at + flags.size()) + 1;
  const std::size_t flag34 = second + 1 + 3 * 2 + 1;
  if (dat.compare(flag34 - 1, 2, " 0") != 0) throw std::runtime_error("position 34 is not a 0 flag");
  dat[flag34] = '1';
  // n (I8), the headers (16 characters each) and the factors (E16.8) take one more
  const std::string count = "// Number of Output Variables; N_max; and then Variable Headers + Units\n";
  const std::size_t n_at = dat.find(count) + count.size();
  const int n = std::stoi(dat.substr(n_at, 8));
  const std::string n_text = std::to_string(n + 1);
  dat.replace(n_at, 8, std::string(8 - n_text.size(), ' ') + n_text);
  const std::size_t headers_end = dat.find('\n', dat.find('\n', n_at) + 1);
  const std::string header = "   THIK_AL_meter";
  dat.insert(headers_end, header);
  const std::size_t factors_end = dat.find('\n', headers_end + header.size() + 1);
  dat.insert(factors_end, "  1.00000000E+00");
  return dat;
}

}  // namespace e2etest
