// The failure-based bank model through both programs: the example reach as a mobile-bed case
// with bank option 3 or 4 and one bank segment of three nodes across the channel (toes on
// y = 10 m, tops on y = 30 m, at x = 50, 60 and 70 m), its sediment block written by hand.
// The solver reads Bank_Data.in, ties the banks to the mesh, sums the flow at the toe and
// takes its bank steps; with USER(11) = 1 it writes Bank_Data.in from the keyboard's answers
// instead, which the next run reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/fortran_format.hpp"
#include "tests/e2e/case_edits.hpp"
#include "tests/e2e/program_runs.hpp"
#include "tests/solver/input/sediment_block_text.hpp"

namespace e2etest {
namespace {

// Vertex (ix, iy) of the example's grid of 10 m squares is 1 + ix + 21 iy.
const std::string bank_records =
    "// BANK EROSION MODULE INPUT PARAMETERS\n"
    "// Number of Bank Nodes in each Bank Segment (1 to n_bank_segment)\n     3\n"
    "// List of all begining or toe nodal IDs in the 2D mesh\n      27      28      29\n"
    "// List of all ending or top nodal IDs in the 2D mesh\n      69      70      71\n";

const std::string bank_data =
    "CHANNEL_METHOD MOBILE-BED\n"
    "N_PROFS 3 1\n"
    "BANK_ID 1\nBANK_TYPE NO_MOVE\nTOP_XY 50 30\nTOE_XY 50 10\n"
    "BANK_ID 2\nBANK_TYPE RETREAT\nTOP_XY 60 30\nTOE_XY 60 10\n"
    "N_NODES 4\n0 12\n20 12\n22 9.9\n40 9.9\n"
    "TOPTOE_ID 2 3\nGW_ELEVATION 11\nN_LAYER 2\n"
    "11 0.4 18000 5 1e-6 30 15 5000\n-4 0.3 19000 6 2e-6 32 16 6000\n"
    "0.2 0.5 0.3\n0.2 0.5 0.3\n"
    "BANK_ID 3\nBANK_TYPE NO_MOVE\nTOP_XY 70 30\nTOE_XY 70 10\n";

struct BankProfileCaseTest : ProgramFolderTest {
  int nvert = 105;  // of the case's mesh

  // The example's case file of the preprocessor as a mobile-bed case of bank option `option`.
  // A fixed mesh (option 4) moves a top onto the vertex beyond it, whose cells must be
  // quadrilaterals: its case takes the example's squares whole (each pair of triangles one
  // quadrilateral) and a row of them more along y = 40 to 50 m (a wall), so that the vertex
  // beyond every top lies inside the mesh; `triangles` keeps the example's triangles.
  void prepare(int option, int bank_period = 1, bool triangles = false) {
    const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
    for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
    nvert = 105;
    if (option == 4 && !triangles) quadrilaterals();
    ASSERT_EQ(run(ZAN2D_PRE, "river_reach"), 0) << output(ZAN2D_PRE, ".err");
    std::string text = testsupport::read_file(dir / "river_reach.DAT");
    replace_record(text, "MOD_BANK_ERO\n   1   3   0   0   0   0\n",
                   "MOD_BANK_ERO\n   1   3   2   0   0   " + std::to_string(option) + "\n");
    replace_record(text, "// Soil Type: soil_ntype\n   0\n", "// Soil Type: soil_ntype\n   1\n");
    std::string block = soltest::sediment_block(soltest::bank_parts("   1 0 0 0 0 0 0\n", bank_records));
    replace_record(block, "// SPEC_GRAV, bank_dt_multiple, Rp_Grain\n   2.65   1.0   0.0\n",
                   "// SPEC_GRAV, bank_dt_multiple, Rp_Grain\n   2.65   " + std::to_string(bank_period) + "   0.0\n");
    testsupport::write_file(dir / "river_reach.DAT", text + block);
  }
  // The example's 2DM file as squares, with a row more at y = 40 to 50 m (vertices 106 to 126
  // at the elevations of the row below).
  void quadrilaterals() {
    std::istringstream in(testsupport::read_file(dir / "river_reach.2dm"));
    std::string cells, vertices, rest, line, pending;
    int id = 0;
    std::vector<double> top_row(21, 0.0);
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string card;
      words >> card;
      if (card == "E3T") {
        if (pending.empty()) {
          pending = line;
          continue;
        }
        // the pair (a b c), (a c d) is the square a b c d
        std::istringstream first(pending);
        std::string skip;
        int n = 0, a = 0, b = 0, c = 0, d = 0, material = 0;
        first >> skip >> n >> a >> b >> c;
        words >> n >> a >> c >> d >> material;
        cells += zan::ffmt("(A,4I6,I3)", "E4Q " + std::to_string(++id), a, b, c, d, material) + '\n';
        pending.clear();
      } else if (card == "ND") {
        int v = 0;
        double x = 0, y = 0, z = 0;
        words >> v >> x >> y >> z;
        if (v > 84) top_row[static_cast<std::size_t>(v - 85)] = z;
        vertices += line + '\n';
      } else if (card != "MESHNAME" && card != "MESH2D") {
        rest += line + '\n';
      }
    }
    for (int i = 0; i < 20; ++i)
      cells += zan::ffmt("(A,4I6,I3)", "E4Q " + std::to_string(++id), 85 + i, 86 + i, 107 + i, 106 + i, 2) + '\n';
    for (int i = 0; i <= 20; ++i)
      vertices += zan::ffmt("(A,I4,3F12.4)", "ND", 106 + i, 10.0 * i, 50.0, top_row[static_cast<std::size_t>(i)]) + '\n';
    testsupport::write_file(dir / "river_reach.2dm", "MESH2D\nMESHNAME \"river_reach\"\n" + cells + vertices + rest);
    nvert = 126;
  }
  // The floodplain from y = 30 m on raised by 1.6 m: the bank between the toes (y = 10 m)
  // and the tops stands about 1.6 m above the water.
  void raise_floodplain() const {
    std::istringstream in(testsupport::read_file(dir / "river_reach.DAT"));
    std::string out, line;
    int vertices = 0;
    while (std::getline(in, line)) {
      if (vertices > 0) {
        --vertices;
        std::istringstream words(line);
        int id = 0;
        double x = 0, y = 0, z = 0;
        words >> id >> x >> y >> z;
        if (y > 29.9) line = zan::ffmt("(I10,1P,3E25.16)", id, x, y, z + 1.6);
      }
      if (line == "// MESH: X Y Bed_Elev from non-raster mesh") vertices = nvert;
      out += line + '\n';
    }
    testsupport::write_file(dir / "river_reach.DAT", out);
  }
  std::string screen() const { return output(ZAN2D, ".out"); }
  // The run summary's sediment budget in `folder` closes to 1e-6 of its largest term (the
  // summary prints the share in %).
  static void expect_budget_closes(const fs::path& folder) {
    const std::string summary = testsupport::read_file(folder / "river_reach_OUT.dat");
    const std::size_t all = summary.find("\n All size classes\n");
    ASSERT_NE(all, std::string::npos) << summary;
    const std::size_t at = summary.find(" Percentage of above Error relative to the Largest Term", all);
    ASSERT_NE(at, std::string::npos) << summary;
    EXPECT_LT(std::stod(summary.substr(summary.find('=', at) + 1)), 1e-4) << summary.substr(all);
  }
};

// Both options run the first 24 min of the example's flood (2 s steps, a map every 12 min;
// option 4 on the example's squares with the row beyond the tops),
// and a hot start from the restart file halfway continues them as the uninterrupted run. On
// the example's bed the bank lies flat (less than the flat height between toe and top): its
// profile is laid straight along the mesh at the first bank step and keeps still. On the
// raised floodplain the flow scours the toe: the first bank step writes its factor of safety,
// and on the moving mesh (option 3) toe and top step back. Option 3 takes a bank step every
// flow step, so its moving mesh moves in the step that writes the restart file; option 4
// takes one every 16 flow steps, so the restart file falls in the middle of a bank period
// and carries the flow summed at the toe over its first half. The profile file begins with
// its header and the initial block, then a block at the first bank step (a cohesive first
// profile) and at the first bank step from each output time on; the final listing of both
// options gives the toe and top vertices of the RETREAT bank. The continued run's restart
// file, maps, profile file (but for the block of its own first bank step) and final listing
// are those of the uninterrupted run. The run summary's sediment budget closes.
TEST_F(BankProfileCaseTest, OptionsThreeAndFourRunAndContinueFromARestartFile) {
  struct Row {
    int option;
    bool raised;
    int bank_period;  // flow steps per bank step
  };
  for (const Row& row : {Row{3, false, 1}, Row{4, false, 16}, Row{3, true, 1}, Row{4, true, 16}}) {
    const auto [option, raised, period] = row;
    SCOPED_TRACE(std::to_string(option) + (raised ? " raised" : " flat"));
    SetUp();
    prepare(option, period);
    if (raised) raise_floodplain();
    testsupport::write_file(dir / "Bank_Data.in", bank_data);
    const auto copy = [&](const std::string& sub) {
      fs::create_directories(dir / sub);
      for (const auto& file : fs::directory_iterator(dir))
        if (file.is_regular_file()) fs::copy_file(file.path(), dir / sub / file.path().filename());
      return dir / sub;
    };
    const fs::path whole = copy("whole"), parts = copy("parts");
    const auto solver_run = [&](const fs::path& folder, const std::string& dip) {
      testsupport::write_file(folder / "river_reach_DIP.dat", "&DATAC " + dip + " /\n");
      const std::string command = "cd '" + folder.string() + "' && '" + ZAN2D +
                                  "' river_reach < /dev/null > zan2d.out 2> zan2d.err";
      EXPECT_EQ(std::system(command.c_str()), 0) << testsupport::read_file(folder / "zan2d.out");
      const std::string err = testsupport::read_file(folder / "zan2d.err");
      for (const char* report : {"Sanitizer", "runtime error"}) EXPECT_EQ(err.find(report), std::string::npos) << err;
    };
    solver_run(whole, "NTSTEP = 720 TIME_INTERVAL = 0.2");
    solver_run(parts, "NTSTEP = 360 TIME_INTERVAL = 0.2");
    solver_run(parts, "NTSTEP = 720 TIME_INTERVAL = 0.2 IREST = 1");
    EXPECT_NE(testsupport::read_file(parts / "zan2d.out").find(" ==> Start Reading Restart File"), std::string::npos);

    // times [s] of the bank steps: the first, and the first at or after a flow step
    const double first = 2.0 * period;
    const auto bank_step_from = [&](int step) { return 2.0 * ((step + period - 1) / period * period); };
    const auto stamp = [](double t) { return zan::ffmt("(1P,E16.6)", t / 86400.0) + '\n'; };
    const std::string profile = testsupport::read_file(whole / "river_reach_BANK1.dat");
    const std::string block = "    0.000000E+00    1.200000E+01" + stamp(first) + "    2.000000E+01    1.200000E+01" +
                              stamp(first) + "    2.200000E+01    9.900000E+00" + stamp(first) +
                              "    4.000000E+01    9.900000E+00" + stamp(first);
    EXPECT_EQ(profile.rfind("Dis(meter) Z_elev(meter) Time(day)\n" + block, 0), 0u) << profile;
    // the initial block, the print the first bank step asks for (a cohesive first profile),
    // then one from each of the two output times on
    EXPECT_EQ(std::count(profile.begin(), profile.end(), '\n'), 1 + 4 * 4) << profile;
    EXPECT_NE(profile.find(stamp(bank_step_from(360))), std::string::npos) << profile;
    EXPECT_NE(profile.find(stamp(1440.0)), std::string::npos) << profile;
    const std::string log = testsupport::read_file(whole / "river_reach_INF.dat");
    EXPECT_NE(log.find("*** Information with regard to bank mass failure at first bank time step:"), std::string::npos);
    const std::string safety =
        zan::ffmt("(A,I4,1P,E13.4)", "    Bank_ID_tot Time(hr) FoS D_toe(m) D_top(m)", 2, first / 3600.0);
    EXPECT_EQ(log.find(safety) != std::string::npos, raised) << log;
    // the continued run keeps the file and prints at its own first bank step: 722 s with
    // option 3; 736 s with option 4, where the uninterrupted run prints from its output time on
    const std::string continued_first = stamp(bank_step_from(361));
    const auto drop_continued_first = [&](const std::string& text) {
      std::istringstream in(text);
      std::string kept;
      for (std::string line; std::getline(in, line);)
        if (!(line + '\n').ends_with(continued_first)) kept += line + '\n';
      return kept;
    };
    const std::string continued = testsupport::read_file(parts / "river_reach_BANK1.dat");
    const std::string kept = drop_continued_first(continued);
    EXPECT_EQ(std::count(continued.begin(), continued.end(), '\n') - std::count(kept.begin(), kept.end(), '\n'), 4);
    EXPECT_TRUE(kept == drop_continued_first(profile)) << kept;
    for (const std::string file : {"river_reach_RST2.dat", "river_reach_ZANC2.dat"})
      EXPECT_TRUE(testsupport::read_file(whole / file) == testsupport::read_file(parts / file)) << file;
    // the final listing of both options: where the RETREAT bank's toe and top stand at the
    // end, the vertices moved on the moving mesh (the toe steps back on the raised
    // floodplain), the vertices the fixed mesh's toe and top stand on (no jump in these 24 min)
    const std::string listing = testsupport::read_file(whole / "river_reach_Bank_ToeTop_Final.dat");
    if (!raised || option == 4) {
      EXPECT_EQ(listing, "X Y Coorinates_all_toes&top_nodes_plus_Total_Number_with_Mesh_Units\n"
                         "          6.00000000E+01    1.00000000E+01     1\n"
                         "          6.00000000E+01    3.00000000E+01     1\n");
    }
    std::istringstream lines(listing);
    std::string header;
    double x_toe = 0, y_toe = 0, x_top = 0, y_top = 0;
    int count = 0;
    std::getline(lines, header);
    lines >> x_toe >> y_toe >> count >> x_top >> y_top >> count;
    EXPECT_EQ(x_toe, 60.0);
    EXPECT_EQ(y_toe > 10.01, raised && option == 3) << listing << "the toe steps back towards the floodplain";
    EXPECT_LE(y_toe, y_top);
    EXPECT_TRUE(listing == testsupport::read_file(parts / "river_reach_Bank_ToeTop_Final.dat"));
    expect_budget_closes(whole);
    TearDown();
  }
}

// The generator's run writes Bank_Data.in from the bank segment and the answers; the next
// run reads it and runs to its end.
TEST_F(BankProfileCaseTest, GeneratedBankDataFileServesTheNextRun) {
  prepare(3);
  testsupport::write_file(dir / "river_reach_DIP.dat", "&DATAC USER(11) = 1 /\n");
  testsupport::write_file(dir / "answers.txt",
                          "2\n1 NO_MOVE\n2 11 SI\n11 0.4 18000 5 1e-6 30 15 5000 SI\n"
                          "-4 0.3 19000 6 2e-6 32 16 6000 SI\n20 50 30\n20 50 30\n");
  run(ZAN2D, "river_reach", "answers.txt");
  expect_no_sanitizer_report(ZAN2D);
  EXPECT_NE(screen().find("==> Bank_Data.in has been successfully created"), std::string::npos) << screen();
  const std::string written = testsupport::read_file(dir / "Bank_Data.in");
  EXPECT_NE(written.find("N_PROF      3     1\n"), std::string::npos) << written;
  EXPECT_NE(written.find("TOPTOE_ID    2   4\n"), std::string::npos) << written;

  fs::remove(dir / "river_reach_DIP.dat");
  EXPECT_EQ(run(ZAN2D, "river_reach"), 0) << screen() << output(ZAN2D, ".err");
  expect_no_sanitizer_report(ZAN2D);
  EXPECT_TRUE(fs::exists(dir / "river_reach_Bank_ToeTop_Initial.dat"));
}

}  // namespace
}  // namespace e2etest
