// storage_capacity_curve.dat (unit 45): "//", "// Volume(m3) WSE(m)" (or "// Volume(ft3)
// WSE(ft)" with UNIT 2), "//", then one line per level: volume and level (1P,2E18.8). The
// keyboard gives WSE_min WSE_max UNIT N_POINT (list-directed; levels in the unit chosen).
#include "solver/run/storage_capacity_curve.hpp"

#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/list_read.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/input/read_hy8_tables.hpp"

namespace sol {

namespace {

constexpr double feet_per_metre = 3.2808333333333333;
// This is the cube of feet_per_metre, so the two constants must change together or volumes and
// levels would no longer agree.
constexpr double cubic_feet_per_cubic_metre = 35.31445483391204;

// VOL acts as the plan area of a cell here, since it is multiplied by a depth. A cell with bed 10,
// VOL 4 and level 12 adds 8. WD_MIN only decides whether a cell counts; once it does, its full
// depth is added, not the excess over WD_MIN.
double stored_volume(const MeshView& m, double z) {
  double volume = 0.0;
  for (int c = 1; c <= m.NCELL; ++c)
    if (z > m.CELL_ELEV(c) + run.WD_MIN) volume += (z - m.CELL_ELEV(c)) * m.VOL(c);
  return volume;
}

}  // namespace

void storage_capacity_curve(const MeshView& m) {
  zan::say("");
  zan::say("==> Enter: WSE_min WSE_max UNIT N_POINT");
  zan::say("          (The 1st two are the minimum and maximum water surface elevation;");
  zan::say("           UNIT = 1 or 2, 1=meter and 2=foot for the unit of WSE;");
  zan::say("           N_POINT = number of points from WSE_min to WSE_max)");
  zan::say("");
  zan::say("    NOTE: the Storgae-Capacity Data are in storage_capacity_curve.dat file");
  double wse_min = 0.0, wse_max = 0.0;
  int unit = 0, n_point = 0;
  const auto keyboard = [](std::string& line) { return zan::unit_read_line(zan::unit_keyboard, line); };
  if (zan::ld_read(keyboard, wse_min, wse_max, unit, n_point) != zan::ReadStatus::ok)
    plain_stop("\n *** ERROR: WSE_min WSE_max UNIT N_POINT were not given");
  zan::say(zan::ffmt("(A,1P,2E18.8,2I8)", "4 Parameters:", wse_min, wse_max, unit, n_point));
  // Both limits are checked before the file is opened, so refused input leaves an earlier curve
  // file as it was. Equal levels pass and give the same line N_POINT times.
  if (n_point < 1) error_stop("N_POINT of the storage-capacity curve must be 1 or more", n_point);
  if (wse_max < wse_min) error_stop("WSE_max of the storage-capacity curve is below WSE_min", 1);

  const std::string name = "storage_capacity_curve.dat";
  if (!zan::unit_open(unit_aux, name, zan::FileStatus::unknown))
    plain_stop("\n *** ERROR: unable to open storage_capacity_curve.dat file! name: " + name);
  // Only 2 selects feet; any other value is taken as metres.
  const bool feet = unit == 2;
  // The levels are compared with bed elevations in metres, so feet are converted here and turned
  // back only when a line is written.
  if (feet) {
    wse_min /= feet_per_metre;
    wse_max /= feet_per_metre;
  }
  zan::unit_write(unit_aux, "//");
  zan::unit_write(unit_aux, feet ? "// Volume(ft3) WSE(ft)" : "// Volume(m3) WSE(m)");
  zan::unit_write(unit_aux, "//");
  // each level from its index, so that the last one is WSE_max whatever the rounding of dz
  const double dz = n_point > 1 ? (wse_max - wse_min) / (n_point - 1) : 0.0;
  // With levels 10 to 12 and 5 points, dz is 0.5 and the lines run 10, 10.5 up to 12. A single
  // point has dz 0, which avoids a division by zero, and gives WSE_min alone.
  for (int k = 0; k < n_point; ++k) {
    const double z = wse_min + k * dz;
    const double volume = stored_volume(m, z);
    zan::unit_write(unit_aux, feet ? zan::ffmt("(1P,2E18.8)", volume * cubic_feet_per_cubic_metre, z * feet_per_metre)
                                   : zan::ffmt("(1P,2E18.8)", volume, z));
  }
  zan::unit_close(unit_aux);
}

}  // namespace sol
