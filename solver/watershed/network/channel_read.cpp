// channel_read with its line reader comment_check and record check check_record: the control
// file of the channel network, its boundary records and series, the network's initial state.
#include "solver/watershed/network/channel_read.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/fortran_format.hpp"
#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/run_data.hpp"
#include "solver/watershed/network/network_reading.hpp"
#include "solver/watershed/network/terminate.hpp"
#include "solver/watershed/network/xc_properties.hpp"

namespace sol {

void set_network_units(Zan1D& net, int unit_switch) {
  if ((unit_switch & 1) != 0) {
    net.rho = 1000.0;
    net.grav = static_cast<double>(9.806f);
    net.k_manning = 1.0;
  } else {
    net.rho = static_cast<double>(1.941194f);
    net.grav = 32.17185189878455;
    net.k_manning = static_cast<double>(1.4859f);
  }
  net.gamma = static_cast<double>(static_cast<float>(net.rho * net.grav));
}

namespace {

// Items of a line: column j (2 .. 300) closes an item when the column before it is no blank,
// tab or comma and column j is a blank or tab, or when the column before it is a comma. A
// "!" ends the count; from a double quote on nothing more is counted.
int count_items(const std::string& text) {
  int items = 0;
  bool quoted = false;
  for (std::size_t j = 1; j < chan_line_length; ++j) {
    const char c = text[j];
    const char b = text[j - 1];
    if (c == '"') quoted = true;
    if (quoted) continue;
    if (c == '!') break;
    const bool b_separates = b == ' ' || b == '\t' || b == ',';
    if ((!b_separates && (c == ' ' || c == '\t')) || b == ',') ++items;
  }
  return items;
}

void write_report(int unit, const std::vector<std::string>& lines) {
  const bool to_file = zan::unit_is_open(unit);
  for (const std::string& line : lines) {
    if (to_file) zan::unit_write(unit, line);
    zan::unit_write(zan::unit_screen, line);
  }
  if (to_file) zan::unit_flush(unit);
}

}  // namespace

void comment_check(ChanLine& line, int unit) {
  std::string& read = line.raw;  // reused from line to line
  for (;;) {
    ++line.counter;
    if (!zan::unit_read_line(unit, read)) {
      line.text.assign(chan_line_length, ' ');
      line.raw = line.text;
      line.status = -1;
      return;
    }
    line.status = 0;
    const std::size_t lead = read.find_first_not_of(' ');
    read.erase(0, lead == std::string::npos ? read.size() : lead);
    read.resize(chan_line_length, ' ');  // cut at 300 characters, or padded to them
    if (read.starts_with("//") || read.starts_with("!")) continue;
    line.text = read;
    zan::upcase(line.text);
    line.items = count_items(line.text);
    return;
  }
}

std::string_view record_tag(const ChanLine& line) { return std::string_view(line.text).substr(0, 3); }

void check_record(std::string_view tag, int expected, int found, int status, std::string_view line, long counter,
                  int report_unit) {
  const std::string shown(zan::trim_right(line));
  std::vector<std::string> report;
  if (line.substr(0, 3) == tag) {
    if (found != expected) {
      report = {"  Error at record " + std::string(tag) + " at line:", shown,
                "- found:" + zan::fmt_I(found, 4) + " data items in line and expecting " + zan::fmt_I(expected, 4) +
                    " data items.",
                "at line number :" + zan::fmt_I(counter, 7)};
    } else if (status != 0) {
      report = {"  Error at record " + std::string(tag) + " Could not read line:", shown,
                " at line number :" + zan::fmt_I(counter, 7)};
    } else {
      return;
    }
  } else {
    report = {"  Expecting record " + std::string(tag) + " - found:", "  " + shown, "  at line" + zan::fmt_I(counter, 7),
              "Please recheck the dataset."};
  }
  write_report(report_unit, report);
  throw zan::Stop(zan::Stop::plain, report.front());
}

namespace {

// Lines 2 to 6: one item, else the stop naming the line.
void one_item(const ChanLine& line) {
  if (line.items != 1) chan_stop("wrong number of data at line: ", line.counter);
}

// The next of lines 1 to 7; a file that ends before it (an empty or cut file) stops naming
// what it lacks and the line.
void header_line(ChanLine& line, std::string_view what) {
  comment_check(line, unit_chan_control);
  if (line.status < 0) chan_stop("channel input file ends before its " + std::string(what) + " at line: ", line.counter);
}

bool starts(const ChanLine& line, std::string_view word) { return std::string_view(line.text).starts_with(word); }

// A BCF or BCR series after its BCT record (at line bct_line) into first/second (pair k at
// entry_of(k)); the line that ends it is given back. The key (BCF times, BCR stages) must
// increase.
int read_series(ChanLine& line, std::string_view tag, int max_pairs, std::vector<double>& first,
                std::vector<double>& second, bool key_is_first, long bct_line, const std::string& where) {
  first.clear();
  second.clear();
  int k = 0;
  for (;;) {
    comment_check(line, unit_chan_control);
    if (line.status < 0) break;
    if (record_tag(line) != tag) {
      zan::unit_backspace(unit_chan_control);
      --line.counter;
      break;
    }
    ++k;
    if (k > max_pairs) chan_stop("too many pairs in b.c. series at line: ", line.counter);
    double v1 = 0.0, v2 = 0.0;
    const int st = read_record_values(line, v1, v2);
    check_record(tag, 3, line.items, st, line.text, line.counter, unit_chan_error);
    const double key = key_is_first ? v1 : v2;
    const std::vector<double>& keys = key_is_first ? first : second;
    // a flow series brings water in: one below 0 would draw it out of an end that may hold none
    if (key_is_first && v2 < 0.0) chan_stop("negative discharge of b.c. series at line: ", line.counter);
    if (k > 1 && !(key > keys.back())) {
      chan_stop(key_is_first ? "times of b.c. series not increasing at line: "
                             : "stages of rating curve not increasing at line: ",
                line.counter);
    }
    // a curve letting out less water for a higher stage fills the end the more it rises: the
    // outflow of each step overshoots the last
    if (!key_is_first && k > 1 && !(v1 > first.back()))
      chan_stop("discharge of rating curve does not rise with the stage " + where + " at line: ", line.counter);
    first.push_back(v1);
    second.push_back(v2);
  }
  if (k == 0) chan_stop("no data for b.c. at line: ", bct_line);
  return k;
}

// The BCT record lines that took each section and each id: a second record on a section, or
// for an id already taken, would silently replace the first one's boundary or series.
struct BoundaryLines {
  std::vector<long> section;                              // section k at entry k
  std::array<long, bc_max_records + 1> flow{}, rating{};  // id k at entry k
  std::vector<long> junction;                             // junction j at entry j
};

// Records the BCT line `at` as the one that took `what`; taken before, the run stops naming
// it and both lines.
void take(long& taken, long at, const std::string& what) {
  if (taken != 0) chan_stop(what + " given twice, at lines: ", static_cast<double>(taken), static_cast<double>(at));
  taken = at;
}

// "section 3 (XST at line 8 of geo.dat)".
std::string section_name(const Zan1D& net, int k) {
  return "section " + std::to_string(k) + " (XST at line " + std::to_string(net.sec(k).line) + " of " +
         net.geometry_name + ")";
}

// One BCT record and its series.
void read_boundary(Zan1D& net, ChanLine& line, BoundaryLines& seen) {
  comment_check(line, unit_chan_control);
  double x = 0.0, y = 0.0;
  int type = 0, id = 0;
  const int st = read_record_values(line, x, y, type, id);
  check_record("BCT", 5, line.items, st, line.text, line.counter, unit_chan_error);
  const long bct_line = line.counter;
  double nearest = 1e10;
  int k_near = 0;
  for (int r = 1; r <= net.n_riv; ++r) {
    for (int k = net.first_xc(r); k <= net.last_xc(r); ++k) {
      const double dx = x - net.sec(k).x_gis, dy = y - net.sec(k).y_gis;
      const double dist = std::sqrt(dx * dx + dy * dy);
      if (dist < nearest) {
        nearest = dist;
        k_near = k;
      }
    }
  }
  if (k_near == 0) chan_stop("could not locate boundary condition, bc_id, bc_type : ", id, type);
  take(seen.section[static_cast<std::size_t>(k_near)], bct_line,
       "boundary of cross section " + std::to_string(k_near));
  Xc& s = net.sec(k_near);
  s.bc_type = type;
  s.bc_id = id;
  switch (type) {
    case bc_junction: {
      if (id < 1 || id > 2 * net.n_riv) chan_stop("no such b.c. id at line: ", bct_line);
      take(seen.junction[static_cast<std::size_t>(id)], bct_line, "junction id " + std::to_string(id));
      break;
    }
    case bc_flow_series: {
      if (id < 1 || id > bc_max_records) chan_stop("no such b.c. id at line: ", bct_line);
      take(seen.flow[static_cast<std::size_t>(id)], bct_line, "flow series id " + std::to_string(id));
      FlowSeries& f = net.bc_flow[entry_of(id)];
      f.npair = read_series(line, "BCF", bc_flow_max_pairs, f.time, f.flow, true, bct_line, "");
      break;
    }
    case bc_rating: {
      if (id < 1 || id > bc_max_records) chan_stop("no such b.c. id at line: ", bct_line);
      take(seen.rating[static_cast<std::size_t>(id)], bct_line, "rating curve id " + std::to_string(id));
      RatingCurve& c = net.rating_curve[entry_of(id)];
      c.npair = read_series(line, "BCR", rating_max_pairs, c.flow, c.stage, false, bct_line,
                            "at " + section_name(net, k_near) + " in " + net.control_name);
      break;
    }
    case bc_reservoir:
    case bc_open_end:
      break;
    default:
      chan_stop("no such b.c. for bc : ", type);
  }
}

// Where each boundary record lies: at a river's end (inside a river it would cut the river in
// two), a flow series where the river's water enters (its first section), a rating curve where
// it leaves (its last), a junction's record at that junction's own end, of a junction whose
// list holds river ends. A river's sections run downstream: a series or curve at the wrong
// end, or a junction's record at the other end of its own river, tells a river listed
// downstream first.
void check_boundary_places(const Zan1D& net, const BoundaryLines& seen) {
  const std::string file = " in " + net.control_name;
  for (int r = 1; r <= net.n_riv; ++r) {
    const std::string listed = "; are the sections of river " + std::to_string(r) + " listed downstream first?";
    for (int k = net.first_xc(r); k <= net.last_xc(r); ++k) {
      const long bct = seen.section[static_cast<std::size_t>(k)];
      if (bct == 0) continue;
      const Xc& s = net.sec(k);
      const std::string section = section_name(net, k);
      const bool at_first = k == net.first_xc(r), at_last = k == net.last_xc(r);
      if (!at_first && !at_last)
        chan_stop("boundary at " + section + ", inside river " + std::to_string(r) + ", not at one of its ends" + file +
                      " at line: ",
                  bct);
      if (s.bc_type == bc_flow_series && !at_first)
        chan_stop("flow series at the downstream end of river " + std::to_string(r) + ", " + section + file + listed +
                      " at line: ",
                  bct);
      if (s.bc_type == bc_rating && !at_last)
        chan_stop("rating curve at the upstream end of river " + std::to_string(r) + ", " + section + file + listed +
                      " at line: ",
                  bct);
      if (s.bc_type != bc_junction) continue;
      const int id = s.bc_id, river = (id + 1) / 2;
      const int end = id % 2 == 1 ? net.first_xc(river) : net.last_xc(river);
      if (k != end)
        chan_stop("junction " + std::to_string(id) + ", " + (id % 2 == 1 ? "the upstream end" : "the downstream end") +
                      " of river " + std::to_string(river) + " (section " + std::to_string(end) + "), given at " +
                      section + file + (r == river ? listed : std::string()) + " at line: ",
                  bct);
      const Junction& J = net.junctions[entry_of(id)];
      if (J.count == 0)
        chan_stop("junction " + std::to_string(id) + " at " + section + " lists no river end in " + net.geometry_name +
                      " (" + (id % 2 == 1 ? "UJN" : "DJN") + " at line " + std::to_string(J.line) + ")" + file +
                      " at line: ",
                  bct);
    }
  }
}

// Every river end carries a boundary record, and an end listed at a junction the junction's.
void check_river_ends(const Zan1D& net, const BoundaryLines& seen) {
  for (int r = 1; r <= net.n_riv; ++r) {
    for (const int j : {2 * r - 1, 2 * r}) {
      const int k = j % 2 == 1 ? net.first_xc(r) : net.last_xc(r);
      const std::string end = std::string(j % 2 == 1 ? "the upstream end" : "the downstream end") + " of river " +
                              std::to_string(r) + ", section " + std::to_string(k) + " (XST at line " +
                              std::to_string(net.sec(k).line) + " of " + net.geometry_name + "),";
      const long bct = seen.section[static_cast<std::size_t>(k)];
      const Junction& J = net.junctions[entry_of(j)];
      if (bct == 0 && J.count > 0)
        chan_stop(end + " listed at a junction (" + (j % 2 == 1 ? "UJN" : "DJN") + " at line " + std::to_string(J.line) +
                      "), has no BCT record of type 0 and id " + std::to_string(j) + " in " + net.control_name);
      if (bct == 0) chan_stop(end + " has no boundary record (BCT) in " + net.control_name);
      if (J.count > 0 && net.sec(k).bc_type != bc_junction)
        chan_stop(end + " listed at a junction (" + (j % 2 == 1 ? "UJN" : "DJN") + " at line " + std::to_string(J.line) +
                      "), has a boundary of type " + std::to_string(net.sec(k).bc_type) + " in " + net.control_name +
                      " at line: ",
                  bct);
    }
  }
}

}  // namespace

void channel_read(int unit_switch, std::string_view file_name, int expected_count, int n_classes) {
  Zan1D& net = zan1d;
  const std::string name(zan::trim_right(file_name));
  const std::size_t dot = name.rfind('.');
  const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string error_name = base + "_ERR.DAT";
  const std::string output_name = base + "_OUT.DAT";
  net.control_name = name;
  if (!zan::unit_open(unit_chan_error, error_name, zan::FileStatus::unknown)) {
    zan::unit_write(zan::unit_screen, "channel_read: could not open channel error file: " + error_name);
  }
  if (!zan::unit_open(unit_chan_control, name, zan::FileStatus::old)) {
    chan_stop("could not open channel input file: " + name);
  }
  // a hot start continues the tables of the run it goes on from
  net.results_name = output_name;
  net.results_continued = run.IREST > 0 && zan::file_exists(output_name);
  if (!zan::unit_open(unit_chan_results, output_name,
                      net.results_continued ? zan::FileStatus::append : zan::FileStatus::unknown)) {
    chan_stop("could not open channel output file: " + output_name);
  }
  set_network_units(net, unit_switch);
  net.n_classes = n_classes;

  ChanLine line;
  int n_bct = 0;
  for (;;) {
    comment_check(line, unit_chan_control);
    if (line.status < 0) break;
    if (record_tag(line) == "BCT") ++n_bct;
  }
  zan::unit_rewind(unit_chan_control);
  line = ChanLine{};

  header_line(line, "title");  // 1
  (void)zan::ld_read_text(line.text, net.title);

  header_line(line, "flow solver");  // 2: the momentum equation
  one_item(line);
  if (starts(line, "DIFUSSIVE")) {
    net.flow_solver = 1;
  } else if (starts(line, "DYNAMIC  ")) {
    net.flow_solver = 2;
  } else {
    chan_stop("no such flow solver at line: ", line.counter);
  }

  header_line(line, "sediment switch");  // 3
  one_item(line);
  if (starts(line, "NOSEDIMENT")) {
    net.sediment = 0;
  } else if (starts(line, "SEDIMENT  ")) {
    net.sediment = 1;
  } else {
    chan_stop("no such sediment solver at line: ", line.counter);
  }

  header_line(line, "roughness method");  // 4
  one_item(line);
  if (!starts(line, "MANNING   ")) chan_stop("no such roughness method at line: ", line.counter);
  net.roughness = 1;

  header_line(line, "time step");  // 5: the network's
  one_item(line);
  if (read_values_from(line.text, 1, net.dt_channel) != 0) chan_stop("error read channel input file at line: ", line.counter);
  if (!(net.dt_channel > 0.0)) chan_stop("channel time step must be positive at line: ", line.counter);

  header_line(line, "dry switch");  // 6
  one_item(line);
  // the sections start from their channel cells' water: DRY is the one start
  if (!starts(line, "DRY"))
    chan_stop("no such start of the network in " + name + " (line 6 is DRY, the only one) at line: ", line.counter);
  net.dry_flag = 1;

  header_line(line, "geometry file");  // 7, as written
  if (line.items != 2) chan_stop("wrong number of data at line: ", line.counter);
  std::string geometry;
  int file_type = 0;
  if (zan::ld_read_text(line.raw, geometry, file_type) != zan::ReadStatus::ok) {
    chan_stop("error read channel input file at line: ", line.counter);
  }
  read_xc_geometry(geometry, file_type, expected_count);

  BoundaryLines seen;
  seen.section.assign(static_cast<std::size_t>(net.n_xc) + 1, 0);
  seen.junction.assign(2 * static_cast<std::size_t>(net.n_riv) + 1, 0);
  for (int ib = 1; ib <= n_bct; ++ib) read_boundary(net, line, seen);
  check_boundary_places(net, seen);
  check_river_ends(net, seen);

  for (int k = 1; k <= net.n_xc; ++k) {
    XcVar& v = net.var(k);
    v = XcVar{};
    v.dry = true;
    v.at = 0.0;
    xc_properties(xc_from_area, net.sec(k), v);
    v.conv = 0.0;
  }
  xc_hydraulics(net);
  zan::unit_close(unit_chan_control);
}

}  // namespace sol
