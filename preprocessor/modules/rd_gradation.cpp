// rd_gradation: the survey-point gradation file, one bed zone per survey point.
//
// Lines are read as answers are ("//" in the first two columns: a comment; words split at
// blanks, commas and tabs); every other line counts, a blank one included:
//   NTYPE NFRACTION                 survey points (1 or more), size classes (= sed_nfract)
//   then per survey point:
//   ID X Y NLAY                     ID not used; X Y in mesh-file units; NLAY 0..9 layer lines
//   p1 .. p_nfrac THICKNESS DEN_CLAY IUNIT   NLAY times: the fractions of the classes (or
//                                   percentages), the thickness (above 0 in a mobile bed;
//                                   IUNIT 1 feet, else metres), the cohesive type (0 none)
// Point i is zone i, its layer lines layers 2 .. NLAY+1 (layer 1 is the active layer). The
// file holds exactly NTYPE points, each with all of its layer lines, each within a cell size
// of the mesh.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/rd_raster.hpp"
#include "preprocessor/mesh/tecplt_pre.hpp"
#include "preprocessor/modules/bed_composition.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/sediment_data.hpp"

namespace pre {

namespace {

struct SurveyReading {
  std::string_view file;
  int ntype = 0, nfraction = 0;
  std::vector<double> xp = {}, yp = {};
  std::vector<BedZone> zones = {};  // zone i at entry i - 1
};

[[noreturn]] void stop_reading(const std::string& message, long code) {
  zan::unit_close(unit_aux);
  fatal_stop(message, code);
}

// A rejected data line is shown before its stop.
[[noreturn]] void stop_at_line(std::string_view message, long code) {
  zan::say(pd.line_buf);
  stop_reading(std::string(message), code);
}

double real_word(const WordBuf& wb, int k, const SurveyReading& r) {
  int err = 0;
  const double v = word_to_real(word(wb, k), err);
  if (err != 0)
    stop_reading("Stopped in rd_gradation: " + word(wb, k) + " in " + std::string(r.file) + " is not a number (point " +
                     zan::fmt_I(static_cast<long>(r.zones.size()), 0) + ")",
                 static_cast<long>(r.zones.size()));
  return v;
}

int int_word(const WordBuf& wb, int k, const SurveyReading& r) {
  int err = 0;
  const int v = word_to_int(word(wb, k), err);
  if (err != 0)
    stop_reading("Stopped in rd_gradation: " + word(wb, k) + " in " + std::string(r.file) +
                     " is not an integer (point " + zan::fmt_I(static_cast<long>(r.zones.size()), 0) + ")",
                 static_cast<long>(r.zones.size()));
  return v;
}

void read_header(const WordBuf& wb, SurveyReading& r) {
  if (wb.nwords != 2)
    stop_reading("Wrong format of gradation file: 1st row should be NTYPE NFRACTION rd_gradation", wb.nwords);
  r.ntype = int_word(wb, 1, r);
  r.nfraction = int_word(wb, 2, r);
  if (r.ntype < 1) stop_reading("Stopped in rd_gradation: NTYPE, the number of survey points, must be 1 or more", r.ntype);
  if (r.nfraction != pd.sed_nfract)
    stop_reading("No. of size classes in input & gradation file is not the same", r.nfraction);
}

// A point line; true when layer lines follow.
bool read_point(const WordBuf& wb, SurveyReading& r) {
  if (wb.nwords != 4) stop_at_line("Wrong garadtion file format; Need: ID X Y NLAY!", wb.nwords);
  const long point = static_cast<long>(r.zones.size()) + 1;
  if (point > r.ntype)
    stop_reading("Stopped in rd_gradation: " + std::string(r.file) + " holds more survey points than NTYPE = " +
                     zan::fmt_I(r.ntype, 0),
                 point);
  r.zones.push_back(new_bed_zone());
  int_word(wb, 1, r);  // the point's id is not used
  r.xp.push_back(real_word(wb, 2, r));
  r.yp.push_back(real_word(wb, 3, r));
  const int nlay = int_word(wb, 4, r);
  if (nlay < 0 || nlay > max_bed_layers - 1) stop_reading("NLAY in gradation file is too small or big!", point);
  // the morphological block carries one subsurface layer per zone
  if (pd.MOD_EROSION == 1 && nlay != 1)
    stop_reading("Stopped in rd_gradation: a morphological run needs NLAY = 1 at every survey point; point " +
                     zan::fmt_I(point, 0) + " has NLAY = " + zan::fmt_I(nlay, 0),
                 point);
  r.zones.back().nlay = nlay + 1;
  r.zones.back().Composition.assign(static_cast<std::size_t>(max_bed_layers) + 1,
                                    std::vector<double>(static_cast<std::size_t>(max_sed_classes) + 1, 0.0));
  return nlay > 0;
}

// Layer line `layer` (2 ..) of the last point.
void read_layer(const WordBuf& wb, SurveyReading& r, int layer) {
  if (wb.nwords != r.nfraction + 3)
    stop_at_line("Error in gradation file: p1 p2 ... p_nfrac THICKNESS DEN_CLAY IUNIT", wb.nwords);
  BedZone& zone = r.zones.back();
  const long point = static_cast<long>(r.zones.size());
  const std::string where = "layer line " + zan::fmt_I(layer - 1, 0) + " of survey point " + zan::fmt_I(point, 0) +
                            " in " + std::string(r.file);
  std::vector<double> shares;
  for (int k = 1; k <= r.nfraction; ++k) shares.push_back(real_word(wb, k, r));
  std::string refusal;
  const std::optional<std::vector<double>> fractions = share_fractions(shares, "the shares of " + where, refusal);
  if (!fractions) stop_reading("Stopped in rd_gradation: " + refusal, point);
  std::vector<double>& f = zone.Composition[static_cast<std::size_t>(layer)];
  std::copy(fractions->begin(), fractions->end(), f.begin() + 1);
  double thickness = real_word(wb, r.nfraction + 1, r);
  // a thickness of 0 or below would make the solver look for a gradation file of the layer
  // of a mobile bed (a morphological run's one layer has none)
  if (pd.MOD_EROSION >= 2 && !(thickness > 0.0))
    stop_reading("Stopped in rd_gradation: THICKNESS = " + fmt::format("{}", thickness) + " of " + where +
                     " is not above 0",
                 point);
  const int cohesive = int_word(wb, r.nfraction + 2, r);
  if (cohesive < 0 || cohesive > sed.mod_cohesive)
    stop_reading("Stopped in rd_gradation: DEN_CLAY = " + zan::fmt_I(cohesive, 0) + " of " + where +
                     " is not one of the cohesive types 0 to " + zan::fmt_I(sed.mod_cohesive, 0),
                 point);
  zone.Cohesive_TypeID[static_cast<std::size_t>(layer)] = cohesive;
  if (int_word(wb, r.nfraction + 3, r) == 1) thickness /= zan::feet_per_metre;
  zone.Thickness[static_cast<std::size_t>(layer)] = thickness;
  zone.Filename[static_cast<std::size_t>(layer)] = no_file_used;
}

// Reads the whole file into `r`; the file must hold its header, NTYPE points and every layer
// line of each.
void read_survey_file(WordBuf& wb, SurveyReading& r) {
  enum class State { header, point, layer } state = State::header;
  int layer = 0;
  for (;;) {
    wordrd(2, "00", wb, unit_aux);
    if (pd.eof_flag == 1) break;
    switch (state) {
      case State::header:
        read_header(wb, r);
        state = State::point;
        break;
      case State::point:
        if (read_point(wb, r)) {
          layer = 1;
          state = State::layer;
        }
        break;
      case State::layer:
        read_layer(wb, r, ++layer);
        if (layer == r.zones.back().nlay) state = State::point;
        break;
    }
  }
  zan::unit_close(unit_aux);
  const std::string file(r.file);
  if (state == State::header) fatal_stop("Stopped in rd_gradation: " + file + " has no line NTYPE NFRACTION", 0);
  if (state == State::layer)
    fatal_stop("Stopped in rd_gradation: " + file + " ends inside the layer lines of survey point " +
                   zan::fmt_I(static_cast<long>(r.zones.size()), 0),
               static_cast<long>(r.zones.size()));
  if (static_cast<int>(r.zones.size()) != r.ntype)
    fatal_stop("Stopped in rd_gradation: " + file + " holds " + zan::fmt_I(static_cast<long>(r.zones.size()), 0) +
                   " survey points, NTYPE = " + zan::fmt_I(r.ntype, 0),
               static_cast<long>(r.zones.size()));
}

// Every survey point lies within a cell size of the mesh: within three times the largest
// distance from some cell's vertex average to its vertices (the cell's circle and one cell
// diameter around it). A point farther out belongs to another mesh, or has its coordinates
// in other units.
void check_reach(const SurveyReading& r) {
  const std::size_t n = r.xp.size();
  std::vector<char> reached(n, 0);
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    double xc = 0.0, yc = 0.0;
    const auto vertices = cell_vertices(ic);
    for (const int v : vertices) {
      xc += msh.X[static_cast<std::size_t>(v)];
      yc += msh.Y[static_cast<std::size_t>(v)];
    }
    xc /= static_cast<double>(vertices.size());
    yc /= static_cast<double>(vertices.size());
    double radius = 0.0;
    for (const int v : vertices)
      radius = std::max(radius, std::hypot(msh.X[static_cast<std::size_t>(v)] - xc, msh.Y[static_cast<std::size_t>(v)] - yc));
    for (std::size_t p = 0; p < n; ++p)
      if (std::hypot(r.xp[p] - xc, r.yp[p] - yc) <= 3.0 * radius) reached[p] = 1;
  }
  for (std::size_t p = 0; p < n; ++p)
    if (reached[p] == 0)
      fatal_stop("Stopped in rd_gradation: survey point " + zan::fmt_I(static_cast<long>(p) + 1, 0) + " of " +
                     std::string(r.file) + " at X = " + fmt::format("{}", r.xp[p]) + ", Y = " +
                     fmt::format("{}", r.yp[p]) + " lies farther than a cell size from the mesh (X Y are in the "
                                                  "units of the mesh file)",
                 static_cast<long>(p) + 1);
}

}  // namespace

void rd_gradation(WordBuf& wb, std::string_view file) {
  zan::say("");
  zan::say(" ==> Start reading & processing POINT gradation file ...");
  if (!zan::unit_open(unit_aux, std::string(file), zan::FileStatus::old)) {
    const std::string message = "\n *** ERROR: unable to open gradation file named " + std::string(file);
    zan::say(message, zan::To::summary);
    throw zan::Stop(zan::Stop::plain, message);
  }
  SurveyReading r{.file = file};
  read_survey_file(wb, r);
  check_reach(r);

  const std::vector<int> zone = nearest_points(r.xp, r.yp);
  for (int ic = 1; ic <= msh.NCELLT; ++ic)
    if (zone[static_cast<std::size_t>(ic)] < 1)
      fatal_stop("Stopped in rd_gradation: no survey point of " + std::string(file) + " reaches cell " +
                     zan::fmt_I(ic, 0) + " (a position that is not a number)",
                 ic);
  create_bed_zone_list(r.ntype);
  for (std::size_t i = 0; i < r.zones.size(); ++i) soil.bed_zone_list[i + 1] = std::move(r.zones[i]);
  std::vector<double> var(zone.size(), 0.0);
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    msh.CELL_SOIL[static_cast<std::size_t>(cell_entry(ic))] = zone[static_cast<std::size_t>(ic)];
    var[static_cast<std::size_t>(ic)] = zone[static_cast<std::size_t>(ic)];
  }

  zan::say("");
  zan::say(" Info about Bed Gradation Distribution:");
  zan::say(zan::ffmt("(A,I4)", " 1. Total number of Survey Points =", r.ntype));
  zan::say(" 2. A _TEC.dat file, is generated that has ID distribution info");
  tecplt_pre(tecplot_cell_variable, msh.LCLVT1, msh.LCLVT2, var, "Bed_Gradation_Type");
}

}  // namespace pre
