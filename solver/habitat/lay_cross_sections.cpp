// The lines of the cross sections and the cross sections laid along the CENTER line.
// Line files: one point per data line, x and y [mesh units] the first two words, further
// words ignored; comment lines begin with "//", "!" or "***".
// habitat_XSLocation.dat: the line " X(mesh_unit) Y(mesh_unit) ", then per cross section three
// lines (1P,2E18.8): its LEFT end, its centre and its RIGHT end, x and y times GSCALE.
#include "solver/habitat/lay_cross_sections.hpp"

#include <cmath>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/read_aline.hpp"
#include "solver/core/run_data.hpp"
#include "solver/habitat/cell_index.hpp"
#include "solver/input/habitat_input.hpp"
#include "solver/input/read_2dm.hpp"
#include "solver/input/read_input2.hpp"

namespace sol {

namespace {

// Cross sections beyond this many mean a spacing far below the length of the line.
constexpr double max_cross_sections = 1000000.0;

// Replaces the line with the points of one file, in file order. The coordinates go in as read and
// are divided by GSCALE only after the count check, so the points held in habitat are never in
// mesh units once this returns. The side names the line in the messages and the tag ends the
// mismatch message.
void read_line_file(const std::string& name, const std::string& side, const std::string& tag, int expected,
                    XsLine& line) {
  const int unit = unit_habitat_file;
  if (!zan::unit_open(unit, name, zan::FileStatus::old)) plain_stop("\n *** ERROR: unable to open Channel " + side + " file");
  line = {};
  WordList w;
  int nw = 0, ieof = 0;
  for (;;) {
    read_aline(nw, w, unit, ieof);
    if (ieof == 1) break;
    if (nw < 2)
      error_stop("Stopped in habitat_module Reading " + side + " line file; TWO values (x y) are needed at " +
                     zan::unit_place(unit),
                 nw);
    line.x.push_back(rread(w[0], unit));
    line.y.push_back(rread(w[1], unit));
  }
  zan::unit_close(unit);
  if (line.size() != expected) error_stop("Stopped in habitat_module Mismatch in np of data points " + tag, line.size());
  for (double& x : line.x) x /= run.GSCALE;
  for (double& y : line.y) y /= run.GSCALE;
}

// Trailing blanks are ignored, but mixed case such as ".2Dm" does not match; habitat_lines then
// reads nothing and stops at its LEFT check.
bool ends_in_2dm(std::string_view name) {
  const std::string_view n = zan::trim_right(name);
  return n.ends_with(".2DM") || n.ends_with(".2dm");
}

// The point of `line` nearest to (x, y); the earlier one on a tie.
void nearest_point(const XsLine& line, double x, double y, double& px, double& py) {
  // The first point is preset as the answer, so a result exists even when no distance falls below
  // 1e20. The line must hold at least one point, which habitat_lines checks before any cross
  // section is laid.
  double best = 1e20;
  px = line.x[0];
  py = line.y[0];
  for (int k = 0; k < line.size(); ++k) {
    const double d = std::hypot(line.x[static_cast<std::size_t>(k)] - x, line.y[static_cast<std::size_t>(k)] - y);
    if (d < best) {
      best = d;
      px = line.x[static_cast<std::size_t>(k)];
      py = line.y[static_cast<std::size_t>(k)];
    }
  }
}

// Multiplying by GSCALE undoes the division made when the line files were read, so the points can
// be laid over the mesh file directly.
void write_xs_location() {
  open_habitat_file("habitat_XSLocation.dat");
  const int unit = unit_habitat_file;
  const double g = run.GSCALE;
  zan::unit_write(unit, " X(mesh_unit) Y(mesh_unit) ");
  for (const CrossSection& s : habitat.xs) {
    zan::unit_write(unit, zan::ffmt("(1P,2E18.8)", g * s.X_left, g * s.Y_left));
    zan::unit_write(unit, zan::ffmt("(1P,2E18.8)", g * s.X_center, g * s.Y_center));
    zan::unit_write(unit, zan::ffmt("(1P,2E18.8)", g * s.X_right, g * s.Y_right));
  }
  zan::unit_close(unit);
}

}  // namespace

// The line files are read on this same unit, so whoever opens a file here must close it before
// another habitat file is opened or read.
void open_habitat_file(const std::string& name) {
  if (!zan::unit_open(unit_habitat_file, name, zan::FileStatus::unknown))
    plain_stop("\n *** ERROR: unable to open " + name + " file!");
}

void read_xs_lines() {
  const HabitatInput& h = habitat_input;
  zan::say("");
  zan::say(" ==> Start Reading LEFT RIGHT and CENTER line data files");
  zan::unit_write(unit_inf, "");
  zan::unit_write(unit_inf, zan::ffmt("(A,3I8)", " ==> Number of Data Points in the LEFT RIGHT and CENTER line files: ",
                                      h.np_left, h.np_right, h.np_center));
  read_line_file(h.Left_filename, "LEFT", "#1", h.np_left, habitat.left);
  read_line_file(h.Right_filename, "RIGHT", "RIGHT", h.np_right, habitat.right);
  read_line_file(h.Center_filename, "CENTER", "CENTER", h.np_center, habitat.center);
}

void habitat_lines(const HabitatArrays& a) {
  const HabitatInput& h = habitat_input;
  // Emptying all three first means that a run which reads no lines reaches the size checks below
  // with empty lines, not with those of an earlier call.
  habitat.left = habitat.right = habitat.center = {};
  if (h.xs_mode == xs_mode_files) {
    read_xs_lines();
  } else if (ends_in_2dm(h.panel_file)) {
    // the panel step reads the materials again; these are not kept
    std::vector<int> materials(static_cast<std::size_t>(a.NCELL));
    int count = 0;
    // Cleared before the reading, so a nodestring the file lacks stays empty and is caught by the
    // size checks below.
    case_data.habitat_line = {};
    read_2dm(mode_habitat_lines, {}, {}, a.LCLVT1.all(), a.LCLVT2.all(), materials, count, h.panel_file);
    XsLine* lines[] = {&habitat.left, &habitat.right, &habitat.center};
    // The order of the nodestrings in the file decides their role: the first is LEFT, the second
    // RIGHT and the third CENTER.
    for (std::size_t k = 0; k < 3; ++k) {
      lines[k]->x = case_data.habitat_line[k].x;
      lines[k]->y = case_data.habitat_line[k].y;
    }
  }
  const std::string same = h.xs_mode == xs_mode_same
                               ? "; XS_INFO SAME takes the first three nodestrings of a 2DM habitat panel file"
                               : "";
  if (habitat.left.size() < 1) error_stop("Stopped in habitat_module LEFT line has no points" + same, 0);
  if (habitat.right.size() < 1) error_stop("Stopped in habitat_module RIGHT line has no points" + same, 0);
  // One point is enough for a bank, which only offers nearest points, but the centre line needs a
  // segment to lay stations along.
  if (habitat.center.size() < 2)
    error_stop("Stopped in habitat_module CENTER line needs two points or more" + same, habitat.center.size());
}

void lay_cross_sections(const HabitatArrays& a) {
  const XsLine& C = habitat.center;
  const int np = C.size();
  const auto px = [&](int i) { return C.x[static_cast<std::size_t>(i - 1)]; };
  const auto py = [&](int i) { return C.y[static_cast<std::size_t>(i - 1)]; };
  double length = 0.0;
  for (int i = 1; i < np; ++i) length += std::hypot(px(i + 1) - px(i), py(i + 1) - py(i));
  zan::say("");
  zan::say(zan::ffmt("(A,1P,E19.9)", " ==> Total Channel Centerline Length (meter) based on the input centerline = ",
                     length));
  const double D = habitat_input.D_interval;
  // An upper bound on the stations with some room to spare: 1000 m at 30 m gives 33 + 5 = 38,
  // while at most 34 stations (0 to 990 m) fit. It stays a double until checked, so a huge
  // quotient is never converted to an integer.
  const double records = std::floor(length / D) + 5.0;
  // Written as a negated comparison so that a NaN, as from 0 / 0, is refused too.
  if (!(records <= max_cross_sections))
    error_stop("Stopped in habitat_module: D_interval gives more than 1000000 cross sections along the CENTER line",
               static_cast<long>(max_cross_sections));
  habitat.xs_capacity = static_cast<std::size_t>(records);
  habitat.xs.clear();
  habitat.xs.reserve(habitat.xs_capacity);

  const MeshView m = habitat_mesh(a);
  int f = 0;
  // Finds the first centre line point that a cell holds; f stays 0 when there is none. If only the
  // last point is inside, no segment is left to lay stations on, the list stays empty and
  // cross_section_panels stops the run.
  for (int i = 1; i <= np && f == 0; ++i)
    if (find_cell(habitat.cells, m, px(i), py(i)) > 0) f = i;
  if (f == 0) {
    const HabitatInput& h = habitat_input;
    error_stop("No centerline points are within the 2D mesh! habitat_module: the CENTER line of " +
                   (h.xs_mode == xs_mode_files ? h.Center_filename : h.panel_file),
               -999);
  }

  // s runs on across the vertices, so the spacing is measured along the whole line and does not
  // restart at each point. With points at 0, 25 and 60 m, all in the mesh, and an interval of 20
  // m, the first segment gets stations 0 and 20 and the second 40 and 60.
  double s = 0.0, t = 0.0;  // station, and the distance of the segment's end along the line [m]
  for (int i = 1; i < np; ++i) {
    const double li = std::hypot(px(i + 1) - px(i), py(i + 1) - py(i));
    t += li;
    if (i < f) {
      // Leaves s at the distance of point f when the loop reaches it, so the first station falls
      // exactly on that point while its value still counts from the start of the line.
      s = t;
      continue;
    }
    if (!(li > 0.0)) continue;  // two equal points: no direction to lay a station along
    while (s <= t) {
      // Interpolates back from the segment's end: (t - s) / li is 0 at point i + 1 and 1 at point
      // i. For station 40 on a segment from 25 to 60 m it is 20 / 35, about 0.57 of the way back.
      const double x = px(i + 1) + (t - s) / li * (px(i) - px(i + 1));
      const double y = py(i + 1) + (t - s) / li * (py(i) - py(i + 1));
      if (find_cell(habitat.cells, m, x, y) > 0) {
        CrossSection& xs = habitat.xs.emplace_back();
        xs.Dis_to_Dam = s;
        xs.X_center = x;
        xs.Y_center = y;
        // The ends are points of the bank lines themselves, not interpolated between them, so
        // neighbouring cross sections can share an end where the bank points are sparse.
        nearest_point(habitat.left, x, y, xs.X_left, xs.Y_left);
        nearest_point(habitat.right, x, y, xs.X_right, xs.Y_right);
      }
      // The station advances even where no cell holds the point. Cross-section numbers therefore
      // stay consecutive across a gap in the mesh while Dis_to_Dam jumps, so distances must come
      // from the stations and not from the numbers.
      s += D;
    }
  }
  const std::string report = zan::ffmt("(A,I6,1P,E19.9)", " ==> Number of XS & Total Channel Center Line Length(meter): ",
                                       habitat.xs.size(), t);
  zan::say("");
  zan::say(report);
  zan::unit_write(unit_inf, "");
  zan::unit_write(unit_inf, report);
  write_xs_location();
}

}  // namespace sol
