// What passes a weir, a gate or a culvert, through both programs on a sand channel of 40 m by
// 4 m (20 by 2 squares of jittered triangles, the bed falling 0.01) with 2 m3/s and its
// capacity of two sand classes in at x = 0, a level of 0.5 m at x = 40, the structure's zone
// the squares from x = 18 to 20, and monitor lines at x = 12, 26 and 40: a quarter of an hour
// of 10 s steps. What reaches the structure from upstream is what leaves it downstream: the
// stretch from the line above to the line below holds, in its water and its cells' beds,
// what entered it less what left, and so does each half of it; the lines of the summary's
// sediment budget add up to its total; the floor of the structure's zone stays where it was.
// The same channel without the structure balances alike. A weir whose downstream string is
// the outer edge takes the sediment out of the domain on a line of its own. The temperature
// channel (20 C flowing in over 10 C) carries the warm water past each structure as the
// channel without one does. The channel dammed, with an internal link of each kind drawing
// above the dam and giving back below it, passes the sand and the warm water the link draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "solver/core/sediment_data.hpp"
#include "solver/results/monitor_output.hpp"
#include "solver/results/sediment_budget.hpp"
#include "tests/e2e/map_table.hpp"
#include "tests/e2e/mobile_bed_case.hpp"
#include "tests/e2e/round_trip.hpp"

namespace e2etest {
namespace {

constexpr int nx = 20;
constexpr int zone_square = 9;                 // the structure's zone: squares i = 9 (x 18 to 20)
constexpr int above_line = 6, below_line = 13;  // monitor lines at x = 12 and 26

// The structures of the cases and their answers after the boundary section.
struct Structure {
  const char* what;
  const char* type;     // the nodestrings' boundary type; empty: no structure
  const char* answers;  // the structures section
};

const Structure weir{"a weir", "WEIR",
                     "// Number of In-Stream WEIRs:\n1\n"
                     "// Structure WEIR: BD String IDs & BCDATA for each Weir: UP_ID DN_ID\n6 7\n"
                     "// Structure: Weir Parameters ZC ZD LW Vx Vy UNIT TYPE [Cw] [a] [b]\n"
                     "0.3 -999 4 DEF DEF SI BROAD\n"};
const Structure gate{"a gate", "GATE",
                     "// Number of In-Stream GATEs:\n1\n"
                     "// Structure GATE: BD String IDs & BCDATA for each Gate: UP_ID DN_ID [UP_WSE DN_WSE]\n6 7\n"
                     "// Structure Gate Parameters: ZC ZD Hg Wg Vx Vy UNIT Cgc TYPE [CW a b] [HEAD]\n"
                     "0.2 -999 0.3 4 DEF DEF SI 0.6 BROAD\n"};
const Structure culvert{
    "a culvert", "CULVERT",
    "// Number of InStream CULVERTs/Bridges:\n1\n"
    "// Structure BRIDGE/CULVERT: BD String IDs and Optional BCDATA: UP_ID DN_ID [UP_WSE DN_WSE]\n6 7\n"
    "// Structure CULVERT Parameters: ZI ZD Dc Lc Ac Rc Slp VX VY UNIT Nc m_in K_p M C_p Y Ke nc [HEAD]\n"
    "0.2 -999 0.4 2 0.4 0.1 0 DEF DEF SI 4 -0.5 0.5 0.667 1.0 0.7 0.5 0.013\n"
    "// Structure Bridge/Culvert: Weir Parameters if Culvert Overtop is Simulation: Ztop LW TYPE [Cw a b] "
    "(empty=NO_OverTop)\n\n"};
const Structure no_structure{"no structure", "", ""};

// The channel: strings 1 inlet, 2 exit, 3 to 5 monitor lines (x = 12, 26, 40), then the
// structure's upstream and downstream strings (x = 18 and 20) when it has one.
exact::Rectangle channel(bool structure) {
  exact::Rectangle r;
  r.LX = 40;
  r.LY = 4;
  r.nx = nx;
  r.ny = 2;
  r.jitter = 0.2;
  r.bed = [](double x, double) { return 0.01 * (40 - x); };
  std::vector<int> columns = {0, nx, above_line, below_line, nx};
  if (structure) columns.insert(columns.end(), {zone_square, zone_square + 1});
  for (const int i : columns) {
    r.strings.emplace_back();
    for (int j = 0; j <= r.ny; ++j) r.strings.back().push_back({i, j});
  }
  return r;
}

exact::Case channel_case(const Structure& s, const std::string& inlet, double hours) {
  exact::Case c;
  c.name = "pass";
  c.mesh = "pass.2dm";
  c.hours = hours;
  c.dt = 10.0;
  c.zone_levels = {0.5};
  c.manning = 0.03;
  c.boundaries = {{"INLET-Q", inlet}, {"EXIT-H", "0.5 SI"}, {"MONITORING", ""}, {"MONITORING", ""}, {"MONITORING", ""}};
  if (*s.type) c.boundaries.insert(c.boundaries.end(), {{s.type, ""}, {s.type, ""}});
  return c;
}

// The squares i0 <= i < i1 of the channel: their cells (both triangles of each) from 0.
std::vector<std::size_t> cells_of_squares(int i0, int i1) {
  std::vector<std::size_t> cells;
  for (int j = 0; j < 2; ++j)
    for (int i = i0; i < i1; ++i)
      for (int t = 0; t < 2; ++t) cells.push_back(static_cast<std::size_t>(2 * (j * nx + i) + t));
  return cells;
}

struct StructurePassageTest : RoundTripTest {
  std::string summary;

  void run_sediment(const Structure& s, bool equilibrium = false) {
    const exact::Rectangle r = channel(*s.type != '\0');
    exact::write_2dm(dir / "pass.2dm", r);
    std::string script = mobile_bed_answers(channel_case(s, "2 CAPACITY SI", 0.25));
    if (*s.type) script = exact::with_structures(script, s.answers);
    if (equilibrium) replace_record(script, "\n1 0.05\n", "\n1 0.5\n");
    ASSERT_TRUE(run_preprocessor("pass", script)) << screen.str();
    testsupport::write_file(dir / "pass_DIP.dat", std::string("&DATAC ITIME_FREQ = 1") +
                                                      (equilibrium ? " EQUILIBRIUM_SED_MODEL = 1" : "") + " /\n");
    ASSERT_EQ(run_solver("pass", *this), 0) << screen.str();
    summary = testsupport::read_file(dir / "pass_OUT.dat");
  }

  // The last record of the second monitor line (below the structure) of a temperature run.
  struct LineRecord {
    double hours = 0.0, q = 0.0, T = 0.0;  // [h], [m3/s], [C]
  };

  // Runs the flow script `script` made a temperature case (no sun, no bed, the water 10 C at
  // the start) through both programs, a record a step; `below` takes the line's last record.
  void run_temperature(std::string script, LineRecord& below) {
    script += "// Start MONTH DAY YEAR of Temperature Module\n\n// Bed thickness\n\n// Initial temperature\n10\n";
    ASSERT_TRUE(run_preprocessor("pass", script)) << screen.str();
    testsupport::write_file(dir / "pass_DIP.dat", "&DATAC ITIME_FREQ = 1 /\n");
    ASSERT_EQ(run_solver("pass", *this), 0) << screen.str();
    std::istringstream lines(testsupport::read_file(dir / "Output_MISC/pass_LN2.dat"));
    std::string line, last;
    std::getline(lines, line);
    ASSERT_NE(line.find("Temperature(C)"), std::string::npos) << line;
    while (std::getline(lines, line)) last = line;
    std::istringstream values(last);
    double wse = 0.0;
    ASSERT_TRUE(values >> below.hours >> below.q >> wse >> below.T) << last;
  }

  // The value of the label's line in the budget's block of all classes.
  double all_classes(const std::string& label) const {
    const std::size_t block = summary.find("\n All size classes\n", summary.find(" = Sediment Volume Analysis"));
    if (block == std::string::npos) throw std::runtime_error("no block of all classes");
    const std::size_t at = summary.find(label, block);
    if (at == std::string::npos) throw std::runtime_error("no line " + label);
    return std::stod(summary.substr(summary.find('=', at) + 1));
  }
};

// Solids [m3] that monitor line n (from 1) of the `lines` MONITORING strings passed downstream
// over the run; the run's monitor lines end with them.
double line_solids(int n, int lines = 3) {
  const std::vector<sol::LineSums>& sums = sol::monitor.line_sums;
  const sol::LineSums& s = sums.at(sums.size() - static_cast<std::size_t>(lines) + static_cast<std::size_t>(n - 1));
  const double sign = s.line_volume < 0 ? -1.0 : 1.0;  // the line's direction is its nodestring's
  return sign * (s.line_qs_volume[0] + s.line_qs_volume[1]);
}

// Solids [m3] the cells hold more at the end than at the start, in the water and in the bed
// (the cells' own bed change, one packing for both classes), over the squares i0 <= i < i1.
double held_more(const std::vector<double>& area, int i0, int i1) {
  const double packing = sol::sed.solid_fraction[0];
  const std::size_t n = area.size();
  double held = 0.0;
  for (const std::size_t c : cells_of_squares(i0, i1))
    held += (-sol::sed.ero_dep[c] * packing + sol::sed.sed_load[c] + sol::sed.sed_load[n + c]) * area[c];
  return held;
}

TEST_F(StructurePassageTest, WhatReachesAStructureLeavesIt) {
  struct Row {
    const Structure& s;
    bool equilibrium;
  };
  for (const Row& row : {Row{weir, false}, Row{gate, false}, Row{culvert, false}, Row{no_structure, false},
                         Row{weir, true}}) {
    SCOPED_TRACE(std::string(row.s.what) + (row.equilibrium ? ", the equilibrium model" : ""));
    SetUp();
    run_sediment(row.s, row.equilibrium);
    ASSERT_EQ(sol::sed.solid_fraction[1], sol::sed.solid_fraction[0]);
    const std::vector<double> area = exact::cell_areas(channel(*row.s.type != '\0'));
    ASSERT_EQ(sol::sed.ero_dep.size(), area.size());

    // the budget closes, and its patches' lines add up to what left less what entered
    EXPECT_LT(all_classes(" Percentage of above Error relative to the Largest Term"), 1e-4);
    const sol::SedBudget& B = sol::sed_budget;
    ASSERT_EQ(B.npatch, 2);
    double patches = 0.0;
    for (const double v : B.patch_out) patches += v;
    const double in = B.inflow[0] + B.inflow[1], out = B.outflow[0] + B.outflow[1];
    EXPECT_GT(out, 1.0);
    EXPECT_NEAR(patches, out - in, 1e-9 * out);
    EXPECT_EQ(summary.find("Structures to the edge"), std::string::npos);

    // what reaches the structure, what leaves it below, what the stretch between the lines holds
    const double above = line_solids(1), below = line_solids(2);
    EXPECT_GT(above, 0.2 * out);
    const double reached = above - held_more(area, above_line, zone_square);
    const double left = below + held_more(area, zone_square, below_line);  // the zone holds nothing
    EXPECT_GT(reached, 0.2 * out);
    EXPECT_NEAR(left, reached, 1e-6 * reached);
    EXPECT_NEAR(above - below, held_more(area, above_line, below_line), 1e-6 * above);

    // the zone's floor stays where it was: the maps show no bed change there
    if (*row.s.type) {
      const std::vector<double> bed_change = read_map_table(dir / "pass_ZANC1.dat").column("ERO_DEP_meter");
      ASSERT_EQ(bed_change.size(), area.size());
      for (const std::size_t c : cells_of_squares(zone_square, zone_square + 1))
        EXPECT_EQ(bed_change[c], 0.0) << "cell " << c + 1;
      double beside = 0.0;  // while the cells beside it scour or fill
      for (const std::size_t c : cells_of_squares(zone_square + 1, zone_square + 2)) beside += std::abs(bed_change[c]);
      EXPECT_GT(beside, 1e-4);
    }
    TearDown();
  }
}

// A weir whose downstream string is the outer edge at x = 40 (its level there 0.5 m), its
// upstream string at x = 36, a monitor line at x = 24: what reaches the weir leaves the
// domain through it, on the budget's line of its own, and the lines add up to the total.
TEST_F(StructurePassageTest, AWeirToTheOuterEdgeTakesTheSedimentOut) {
  exact::Rectangle r = channel(false);
  r.strings.clear();
  for (const int i : {0, 12, 18, nx}) {
    r.strings.emplace_back();
    for (int j = 0; j <= r.ny; ++j) r.strings.back().push_back({i, j});
  }
  exact::write_2dm(dir / "pass.2dm", r);
  exact::Case c = channel_case(no_structure, "2 CAPACITY SI", 0.25);
  c.boundaries = {{"INLET-Q", "2 CAPACITY SI"}, {"MONITORING", ""}, {"WEIR", ""}, {"WEIR", ""}};
  const std::string script = exact::with_structures(
      mobile_bed_answers(c), "// Number of In-Stream WEIRs:\n1\n"
                             "// Structure WEIR: BD String IDs & BCDATA for each Weir: UP_ID DN_ID\n3 4\n"
                             "// Structure: Weir Parameters ZC ZD LW Vx Vy UNIT TYPE [Cw] [a] [b]\n"
                             "0.1 0.5 4 DEF DEF SI BROAD\n");
  ASSERT_TRUE(run_preprocessor("pass", script)) << screen.str();
  testsupport::write_file(dir / "pass_DIP.dat", "&DATAC ITIME_FREQ = 1 /\n");
  ASSERT_EQ(run_solver("pass", *this), 0) << screen.str();
  summary = testsupport::read_file(dir / "pass_OUT.dat");

  const double through = all_classes(" Structures to the edge Total Sediment Volume (m3) out of the domain");
  const double in = all_classes(" Total Sediment Volume into   domain at boundaries");
  const double out = all_classes(" Total Sediment Volume out of domain at boundaries");
  EXPECT_LT(all_classes(" Percentage of above Error relative to the Largest Term"), 1e-4);
  EXPECT_GT(through, 0.2 * in);
  const sol::SedBudget& B = sol::sed_budget;
  double patches = 0.0;
  for (const double v : B.patch_out) patches += v;
  EXPECT_NEAR(patches + B.structure_out[0] + B.structure_out[1], out - in, 1e-4 * in);
  const std::vector<double> area = exact::cell_areas(r);
  EXPECT_NEAR(B.structure_out[0] + B.structure_out[1], line_solids(1, 1) - held_more(area, 12, nx),
              1e-6 * through);
}

// The temperature channel: 2 m3/s at 20 C over water at 10 C, a tenth of an hour of 10 s
// steps, no sun and no bed. Below each structure the water warms to the inflow's temperature
// as it does in the channel without one.
TEST_F(StructurePassageTest, WarmWaterPassesEachStructure) {
  double control = 0.0;
  for (const Structure* s : {&no_structure, &weir, &gate, &culvert}) {
    SCOPED_TRACE(s->what);
    SetUp();
    exact::write_2dm(dir / "pass.2dm", channel(*s->type != '\0'));
    std::string script = exact::script(channel_case(*s, "2 20 SI", 0.1));
    replace_record(script, "\nFLOW\n", "\nTEM\n");
    replace_record(script, "\n0 0 0.5 SI\n", "\n0 0 0.5 SI 10\n");
    if (*s->type) script = exact::with_structures(script, s->answers);
    LineRecord below;
    run_temperature(script, below);
    if (HasFatalFailure()) return;
    const double T = below.T;
    EXPECT_NEAR(below.hours, 0.1, 1e-9);
    if (!*s->type) control = T;
    EXPECT_GT(T, 19.0);
    EXPECT_NEAR(T, control, 1.0);
    TearDown();
  }
}

// The link channel: the same channel dammed across x = 18 to 22 (its vertices at x = 20
// raised 5 m, far above the water), an internal link drawing its water from the cells above
// x = 18 (string 6) and giving it back to the cells below x = 22 (string 7), the water 0.9 m
// high at the start. The kinds of link and their answers: each passes about what flows in,
// from a pool deep enough that its two withdrawal cells, which give the link all its water,
// stay wet (a film no deeper than WD_MIN holds no load: a withdrawal drawn down to one would
// lay the sand that reaches it on its bed).
struct LinkKind {
  const char* what;
  const char* flow;  // the upstream card
};
const LinkKind link_kinds[] = {{"a constant discharge", "DISCHARGE 2 SI"},
                               {"a time series", "DISCHARGE ts.dat SI"},
                               {"a rating curve", "RATING rc.dat SI"},
                               {"a weir", "WEIR 0.3 20 SI WELL 0.544"}};
constexpr int dam_first = 9, dam_end = 11;  // the dam's squares: x 18 to 22

exact::Rectangle link_channel() {
  exact::Rectangle r = channel(false);
  r.bed = [](double x, double) { return 0.01 * (40 - x) + (std::abs(x - 20) < 1 ? 5.0 : 0.0); };
  for (const int i : {dam_first, dam_end}) {
    r.strings.emplace_back();
    for (int j = 0; j <= r.ny; ++j) r.strings.back().push_back({i, j});
  }
  return r;
}

std::string with_link(std::string script, const LinkKind& kind) {
  const std::string press = "// Pressurized Zone exists? (empty-line or 0 == NO)\n\n";
  const std::size_t at = script.find(press);
  if (at == std::string::npos) throw std::runtime_error("no pressure-zone answer in the script");
  script.insert(at + press.size(),
                std::string("// Number of Internal Links:\n1\n"
                            "// Structure LINK: BD String IDs & BCDATA for each Weir: UP_ID DN_ID [UP_WSE DN_WSE]\n6 7\n"
                            "// Upstream lINK Q Method\n") +
                    kind.flow + "\n// Downstream Link Parameters\nDEF DEF 0\n");
  return script;
}

void link_files(const fs::path& dir) {
  testsupport::write_file(dir / "ts.dat", "// hours Q\n0 1.9\n0.125 2.1\n0.25 1.9\n");
  testsupport::write_file(dir / "rc.dat", "// WSE Q\n0.5 0\n1.3 4\n");
}

exact::Case link_case(const std::string& inlet, double hours) {
  exact::Case c = channel_case(no_structure, inlet, hours);
  c.boundaries.insert(c.boundaries.end(), {{"LINK", ""}, {"LINK", ""}});
  return c;
}

// Each kind of link passes the sand its withdrawal draws: what reaches the dam from above is
// what its release gives the channel below, the budget closes and its lines add up.
TEST_F(StructurePassageTest, EachKindOfLinkPassesTheSandItDraws) {
  struct Row {
    const LinkKind& kind;
    bool equilibrium;
  };
  std::vector<Row> rows;
  for (const LinkKind& kind : link_kinds) rows.push_back({kind, false});
  // under the equilibrium model the deep still pool above a constant draw lets little sand
  // reach the link (its capacity is low); the weir's pool is shallower
  rows.push_back({link_kinds[3], true});
  for (const Row& row : rows) {
    const LinkKind& kind = row.kind;
    SCOPED_TRACE(std::string(kind.what) + (row.equilibrium ? ", the equilibrium model" : ""));
    SetUp();
    const exact::Rectangle r = link_channel();
    exact::write_2dm(dir / "pass.2dm", r);
    link_files(dir);
    std::string script = with_link(mobile_bed_answers(link_case("2 CAPACITY SI", 0.25)), kind);
    replace_record(script, "\n0 0 0.5 SI\n", "\n0 0 0.9 SI\n");
    if (row.equilibrium) replace_record(script, "\n1 0.05\n", "\n1 0.5\n");
    ASSERT_TRUE(run_preprocessor("pass", script)) << screen.str();
    testsupport::write_file(dir / "pass_DIP.dat", std::string("&DATAC ITIME_FREQ = 1") +
                                                      (row.equilibrium ? " EQUILIBRIUM_SED_MODEL = 1" : "") + " /\n");
    ASSERT_EQ(run_solver("pass", *this), 0) << screen.str();
    summary = testsupport::read_file(dir / "pass_OUT.dat");
    const std::vector<double> area = exact::cell_areas(r);

    EXPECT_LT(all_classes(" Percentage of above Error relative to the Largest Term"), 1e-4);
    const sol::SedBudget& B = sol::sed_budget;
    double patches = 0.0;
    for (const double v : B.patch_out) patches += v;
    const double in = B.inflow[0] + B.inflow[1], out = B.outflow[0] + B.outflow[1];
    EXPECT_GT(out, 1.0);
    EXPECT_NEAR(patches, out - in, 1e-9 * out);

    // the dam passes no water (its cells stay dry): what the stretch above it lets go is what
    // the link drew
    const std::vector<double> level = read_map_table(dir / "pass_ZANC1.dat").column("Water_Elev_m");
    for (const std::size_t c : cells_of_squares(dam_first, dam_end)) EXPECT_EQ(level.at(c), -999.0) << "cell " << c + 1;
    // and the cells the link draws on stay wet (their beds lie near 0.23 m)
    for (const std::size_t c : cells_of_squares(dam_first - 1, dam_first)) EXPECT_GT(level.at(c), 0.3) << "cell " << c + 1;
    const double reached = line_solids(1) - held_more(area, above_line, dam_first);
    const double left = line_solids(2) + held_more(area, dam_first, below_line);
    EXPECT_GT(reached, 0.05 * out);  // a link that passes clear water lets go nothing here
    EXPECT_NEAR(left, reached, 1e-6 * reached);
    TearDown();
  }
}

// The temperature channel with the dam and each kind of link: the warm water the link draws
// above the dam warms the channel below it as the channel without a dam warms.
TEST_F(StructurePassageTest, EachKindOfLinkPassesTheHeatItDraws) {
  for (const LinkKind& kind : link_kinds) {
    SCOPED_TRACE(kind.what);
    SetUp();
    exact::write_2dm(dir / "pass.2dm", link_channel());
    link_files(dir);
    std::string script = exact::script(link_case("2 20 SI", 0.2));
    replace_record(script, "\nFLOW\n", "\nTEM\n");
    replace_record(script, "\n0 0 0.5 SI\n", "\n0 0 0.9 SI 10\n");
    script = with_link(script, kind);
    LineRecord below;
    run_temperature(script, below);
    if (HasFatalFailure()) return;
    EXPECT_NEAR(below.hours, 0.2, 1e-9);
    EXPECT_GT(std::abs(below.q), 1.5);
    EXPECT_GT(below.T, 19.0);
    EXPECT_LE(below.T, 20.0 + 1e-6);
    TearDown();
  }
}

}  // namespace
}  // namespace e2etest
