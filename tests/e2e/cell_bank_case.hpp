// A small closed basin with a bank, for the cell-based bank models through both programs: 10
// m by 6 m of 1 m quadrilaterals, a channel bed rising from -0.6 m at y = 1 m to 0 at y = 3 m
// (the bank toe), the bank to 1.2 m at y = 4 m and 2 m at y = 5 m, flat beyond; still water
// at 0.5 m and no boundary but the walls. Two BANK lines across x = 2 .. 8 m, the beginning
// line on y = 1 m and the ending line on the mesh edge y = 6 m, give six strips of five cells
// (faces 1 to 6 on y = 1 .. 6 m). The answer script is a mobile bed of two classes (0.5-1 mm
// and 1-2 mm, which the still water cannot move) asked with --all-options, so that the bank
// option question comes; its answers and those of the bank segment are the case's own.
#pragma once
#include <string>

#include "tests/e2e/case_edits.hpp"
#include "tests/e2e/exact_cases.hpp"

namespace e2etest {

// Bed elevation [m] across the basin.
inline double cell_bank_bed(double y) {
  if (y <= 1) return -0.6;
  if (y <= 3) return -0.6 + 0.3 * (y - 1);
  if (y <= 4) return 1.2 * (y - 3);
  if (y <= 5) return 1.2 + 0.8 * (y - 4);
  return 2.0;
}

inline exact::Rectangle cell_bank_basin(double jitter) {
  exact::Rectangle r;
  r.LX = 10;
  r.LY = 6;
  r.nx = 10;
  r.ny = 6;
  r.jitter = jitter;
  r.bed = [](double, double y) { return cell_bank_bed(y); };
  r.strings.resize(2);
  for (int i = 2; i <= 8; ++i) {
    r.strings[0].push_back({i, 1});
    r.strings[1].push_back({i, 6});
  }
  return r;
}

// The script of the basin `name` (mesh <name>.2dm) run for `hours` in steps of 1 s with maps
// every `interval` hours: `option` is the bank option's answer (option and bank time step)
// and `segment` the answer of the segment's values (angles of option 6; erodibility,
// critical stress, toe, top and angle below the toe of option 5).
inline std::string cell_bank_script(const std::string& name, double hours, double interval,
                                    const std::string& option, const std::string& segment) {
  exact::Case c;
  c.name = name;
  c.mesh = name + ".2dm";
  c.hours = hours;
  c.zone_levels = {0.5};
  c.manning = 0.03;
  c.interval = interval;
  c.boundaries = {{"BANK", ""}, {"BANK", ""}};
  std::string s = exact::script(c);
  make_two_class_mobile_bed(s, c.mesh);
  // the bank option between the special treatments and the boundaries; the segment after
  // the boundary types: one segment of nodestrings 1 (beginning) and 2 (ending)
  replace_record(s, "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n",
                 "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n" + option + "\n");
  replace_record(s, "// Wall-Roughess", "1\n1 2\n" + segment + "\n// Wall-Roughess");
  return s;
}

}  // namespace e2etest
