// The sediment block through both programs in one test program: the module data of the
// sediment, bed-zone and special-option sections, <case>.DAT with its block as the output
// driver writes it, and the solver's start-up reading it back field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/fortran_format.hpp"
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/modules/bank_data.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/e2e/case_edits.hpp"
#include "tests/e2e/program_runs.hpp"
#include "tests/e2e/round_trip.hpp"
#include "tests/preprocessor/casefile/casefile_fixture.hpp"
#include "tests/preprocessor/casefile/sediment_block_fixture.hpp"
#include "tests/solver/zeroed_compare.hpp"

namespace e2etest {
namespace {

using sol::sed;

struct SedimentBlockTripTest : casefiletest::CaseFileTest {
  const char* folder_prefix() const override { return "e2e_"; }
  void reset_module_data() override { reset_both_programs(); }

  // <case>.DAT with its sediment block, then the solver's reading of it; the exit status.
  int round_trip() {
    pre::pd.TOTAL_SIMU_TIME = 3600.0;
    pre::bc_mdot(1, pre::bnd.N_inletQ, pre::bnd.N_Qbdf, pre::bnd.LQBDF, pre::max_discharge_faces);
    pre::out_form();
    pre::out_nsed_solver();
    zan::units_close_all();
    zan::units_reset();
    return read_case_in_solver("case", *this);
  }
};

TEST_F(SedimentBlockTripTest, EveryOptionalRecordReadsBack) {
  casefiletest::every_sediment_record();
  round_trip();
  // the run stops after the reading, at the gradation of the ZEROing restart file
  EXPECT_EQ(sol::case_data.reader, "nsed_read_input") << screen.str();
  const pre::SedimentData& p = pre::sed;
  EXPECT_EQ(sol::run.mod_transport_mode, -1);
  EXPECT_EQ(sed.mod_fall_velocity, 1);
  EXPECT_EQ(sed.mod_cohesive, 2);
  EXPECT_EQ(sed.mod_consolidation, 1);
  EXPECT_EQ(sed.mod_bedrock, 2);
  EXPECT_EQ(sed.sed_nfract, 2);
  EXPECT_EQ(sed.nlay_max, 3);  // the deepest zone
  EXPECT_EQ(sed.mod_sed_cap, (std::vector<int>{1, 1}));
  EXPECT_EQ(sed.class_transport_mode, (std::vector<int>{2, 1}));
  EXPECT_EQ(sed.user_fall_vel, (std::vector<double>{1e-3, -999.0}));
  EXPECT_EQ(sol::run.quasi_uns_time_interval, 3600.0);
  EXPECT_EQ(sed.dt_sed, 10.0);
  EXPECT_EQ(sed.SPEC_GRAV, 2.65);
  EXPECT_EQ(sed.Rp_Grain, -0.499999989);
  EXPECT_EQ(sed.bank_dt_mode, 2);
  EXPECT_EQ(sed.time_start_sed, 7200.0);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(sed.DIAM_low[k - 1], p.DIAM_low[k] * 0.001) << k;  // millimetres as metres
    EXPECT_EQ(sed.DIAM_upp[k - 1], p.DIAM_upp[k] * 0.001) << k;
  }
  EXPECT_EQ(sed.DEN_Bulk, (std::vector<double>{503.5, 1600.0}));  // class 1 given 0 is cohesive
  EXPECT_EQ(sed.sed_water_temp, 20.0);
  EXPECT_EQ(sed.cap_params, (std::array<double, 4>{1, 2, 3, 4}));
  EXPECT_EQ(sed.alphad, (std::vector<double>{0.25, 0.25}));
  EXPECT_EQ(sed.alphas, (std::vector<double>{1.0, 1.0}));
  EXPECT_EQ(sed.adapt_length, (std::vector<double>{1e-6, 1e-6}));  // lb_const 0 of method 0

  ASSERT_EQ(sed.bed_zone.size(), 3u);
  EXPECT_EQ(sed.bed_zone[0].nlay, -1);
  EXPECT_EQ(sed.bed_zone[0].composition[0][1], 0.7);
  EXPECT_EQ(sed.bed_zone[1].nlay, 1);
  const sol::BedZone& z = sed.bed_zone[2];
  EXPECT_EQ(z.nlay, 3);
  EXPECT_EQ(z.thickness[2], 1.0);
  EXPECT_EQ(z.cohesive_type_id[1], 1);
  EXPECT_EQ(z.cohesive_type_id[2], 2);
  EXPECT_EQ(z.file_name[1], "data/bed 1.dat");
  EXPECT_EQ(z.file_name[2], "");
  EXPECT_EQ(z.composition[2][0], 0.6);
  EXPECT_EQ(sed.CELL_SOIL, (std::vector<int>{3, 1}));
  ASSERT_EQ(sed.thick_dataset.size(), 1u);
  EXPECT_EQ(sed.thick_dataset[0].file_name, "thick/layer 2.2dm");
  EXPECT_EQ(sed.thick_dataset[0].zone_id, 3);
  EXPECT_EQ(sed.thick_dataset[0].layer_id, 2);
  EXPECT_EQ(sed.thick_dataset[0].option, 1);
  EXPECT_EQ(sed.thick_dataset[0].GSCALE, 100.0);
  EXPECT_EQ(sol::run.bed_zeroing, 2);
  EXPECT_EQ(sed.ZERO_NLayer, 3);
  EXPECT_EQ(sed.zero_rst_name, "old run/case_RST1.dat");
  ASSERT_EQ(sed.rock_prop.size(), 1u);
  EXPECT_EQ(sed.rock_prop[0].Kh, 2e-5);
  EXPECT_EQ(sed.rock_prop[0].Alpha, 1.5);
  EXPECT_EQ(sed.rock_prop[0].Kh_file, "rock/kh 1.2dm");
  EXPECT_EQ(sed.mod_alayer, 2);
  EXPECT_EQ(sed.nalt, (std::vector<double>{3.0, 3.0}));
  // worked by hand: log10((1600 - 503.5) / (1600 - 1200)) / 3600
  EXPECT_NEAR(sed.consol_rate, 0.4379486 / 3600.0, 1e-7 / 3600.0);
  ASSERT_EQ(sed.cohesive_prop.size(), 2u);
  EXPECT_EQ(sed.cohesive_prop[0].DEN_dry, 500.0);
  EXPECT_EQ(sed.cohesive_prop[0].FV_conc, (std::array<double, 4>{1, 2, 3, 4}));
  EXPECT_EQ(sed.cohesive_prop[0].FV_Vel, (std::array<double, 4>{0.1, 0.2, 0.3, 0.4}));
  EXPECT_EQ(sed.cohesive_prop[1].Func_ID_FV, -1);
  EXPECT_EQ(sed.cohesive_prop[1].Func_ID_Ero, 3);
  EXPECT_EQ(sed.cohesive_prop[1].ss_dp, 6.0);
  EXPECT_DOUBLE_EQ(sed.cohesive_prop[1].conc_eql, 5.3 / 2650.0);
  EXPECT_EQ(sed.sed_out_unit, 2);
  EXPECT_EQ(sed.prt_point, (std::vector<int>{2, 1, 1, 1, 1, 1, 1, 1, 1, 2}));
}

TEST_F(SedimentBlockTripTest, BankStepAndDefaultsOfTheLeastBlock) {
  casefiletest::minimal_sediment_case();
  pre::rough.P_GRAIN = 3.0;  // a d90 multiplier arrives as entered
  EXPECT_EQ(round_trip(), 0) << screen.str();
  EXPECT_EQ(sed.Rp_Grain, 3.0);
  EXPECT_EQ(sed.DIAM_low, (std::vector<double>{5e-4}));
  EXPECT_EQ(sed.DEN_Bulk, (std::vector<double>{1590.0}));
  EXPECT_EQ(sed.CELL_SOIL, (std::vector<int>{1, 1}));
  EXPECT_EQ(sol::run.SIGS, 1000.0);
  EXPECT_NE(testsupport::read_file(dir / "case_OUT.dat").find(" * Summary of Sediment Input Parameters and Variables"),
            std::string::npos);
}

// The addition zones as the preprocessor writes them: their rate files counted, then read
// into the sediment time-value tables with the zones' cells.
TEST_F(SedimentBlockTripTest, AdditionZonesReadBackWithTheirRateFiles) {
  casefiletest::minimal_sediment_case();
  casefiletest::two_addition_zones();
  std::filesystem::create_directory(dir / "add");
  testsupport::write_file(dir / "add" / "zone 1.dat", "1\n1.0\n100\ncms\n1 0.5\n2 0.25\n");
  testsupport::write_file(dir / "zone2.dat", "! zone 2\n2\n0.1 1\n50 100\nCFS\n0 0\n\n10 35.31445483391204\n");
  EXPECT_EQ(round_trip(), 0) << screen.str();
  EXPECT_EQ(sed.n_sediment_addition, 2);
  EXPECT_EQ(sed.size_sediment_addition, 2);
  EXPECT_EQ(sed.sed_add_cells, (std::vector<int>{2, 1}));
  ASSERT_EQ(sed.sed_add_zone.size(), 2u);
  EXPECT_EQ(sed.sed_add_zone[0].n_cells, 2);
  EXPECT_EQ(sed.sed_add_zone[1].n_cells, 0);
  EXPECT_EQ(sed.sed_add_zone[1].ID_TVF, 2);
  EXPECT_EQ(sed.LTVF, (std::vector<int>{1, 2, 1, 3, 2, 1}));
  EXPECT_EQ(sed.TVFT, (std::vector<double>{3600, 7200, 0, 36000}));
  EXPECT_EQ(sed.TVFY, (std::vector<double>{0.5, 0.25, 0, 1}));
}

// The example reach as a mobile-bed case: the preprocessor's case file turned to MOD_EROSION
// 2 and the block the writer gives one uniform zone of two layers under Engelund-Hansen.
struct SedimentProgramTest : ProgramFolderTest {
  void SetUp() override {
    ProgramFolderTest::SetUp();
    reset_both_programs();
  }
  // The example's case file as the preprocessor writes it, with MOD_EROSION 2 and one bed zone.
  std::string example_case() const {
    for (const auto& file : fs::directory_iterator(example_input()))
      fs::copy_file(file.path(), dir / file.path().filename());
    EXPECT_EQ(run(ZAN2D_PRE, "river_reach"), 0) << output(ZAN2D_PRE, ".err");
    std::string dat = testsupport::read_file(dir / "river_reach.DAT");
    replace_record(dat, "MOD_BANK_ERO\n   1   3   0   0   0   0\n", "MOD_BANK_ERO\n   1   3   2   0   0   0\n");
    replace_record(dat, "// Soil Type: soil_ntype\n   0\n", "// Soil Type: soil_ntype\n   1\n");
    return dat;
  }
  // river_reach.DAT: `dat` and the sediment block the writer makes of the module data.
  void write_case(const std::string& dat) const {
    ASSERT_TRUE(zan::unit_open(pre::unit_aux, dir / "block.dat", zan::FileStatus::unknown));
    pre::case_text = pre::CaseText{};
    pre::out_nsed_solver();
    zan::units_reset();
    testsupport::write_file(dir / "river_reach.DAT", dat + testsupport::read_file(dir / "block.dat"));
  }
};

// The built solver reads the block, writes its summary, sets up the bed and, the sediment
// starting with the run, prepares the transport of the first sediment step (the fall velocity
// of its class reported) and runs to its end, the monitor line measuring the sediment
// through it.
TEST_F(SedimentProgramTest, TheExampleAsAMobileBedCase) {
  const ProgramFolderTest& f = *this;
  const std::string dat = example_case();

  casefiletest::minimal_sediment_case();
  pre::BedZone& zone = pre::soil.bed_zone_list[1];
  zone.nlay = 2;
  zone.Thickness[2] = 1.0;
  zone.Composition = {{}, {}, {0.0, 1.0}};
  write_case(dat);

  const int status = f.run(ZAN2D, "river_reach");
  f.expect_no_sanitizer_report(ZAN2D);
  const std::string summary = testsupport::read_file(f.dir / "river_reach_OUT.dat");
  EXPECT_EQ(status, 0) << summary;
  for (const char* line : {" * Summary of Sediment Input Parameters and Variables       *",
                           " -> Sediment Transport Capacity Formula for all size classes: Engelund-Hansen",
                           "     2   1.0000E+00    0  No_file_used", "    Uniform Everywhere!",
                           " ==> Fall Velocity (m/s) for all size classes:", "     Size V_avg V_min V_max =  1",
                           " ==> ZAN is successfully executed"})
    EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
  // the monitor line carries sediment through it, and the rate file has its records
  std::istringstream line(testsupport::read_file(f.dir / "Output_MISC/river_reach_LN1.dat"));
  std::string header, first;
  std::getline(line, header);
  std::getline(line, first);
  EXPECT_NE(header.find("  QS_tot(m3/s)    Conc_tot(ppm)  "), std::string::npos) << header;
  std::istringstream values(first);
  double hours = 0, q = 0, qs = 0;
  values >> hours >> q >> qs;
  EXPECT_GT(qs, 0.0) << first;
  const std::string rates = testsupport::read_file(f.dir / "Output_MISC/river_reach_ERO.dat");
  EXPECT_GE(std::count(rates.begin(), rates.end(), '\n'), 2) << rates;
}

// The same reach with a bed of survey points and a sediment start at the end of its two hours, run
// for its first 12 min with a map every 3 min (NTSTEP and TIME_INTERVAL in the parameter list):
// layer 2 of the zone comes from a gradation file of three points in percent (the third in feet),
// layer 3 is 2 m of the coarse class, and the active layer is twice the d90. The first pass builds
// the bed and reports it; the passes move no sediment, and the run goes to its end with the bed in
// its restart files.
TEST_F(SedimentProgramTest, BedOfSurveyPointsBeforeTheSedimentStarts) {
  const ProgramFolderTest& f = *this;
  std::string dat = example_case();

  casefiletest::minimal_sediment_case();
  pre::pd.sed_nfract = 2;
  pre::SedimentData& s = pre::sed;
  s.DIAM_low[2] = 1.0;
  s.DIAM_upp[2] = 2.0;
  s.DEN_Bulk[2] = 1590.0;
  s.mod_sed_cap[2] = 1;
  s.mod_alayer = 2;
  s.nalt = 2.0;
  s.time_start_sed = 7200.0;  // [s], the end of the case's two hours
  pre::BedZone& zone = pre::soil.bed_zone_list[1];
  zone.nlay = 3;
  zone.Thickness[2] = -3.0;
  zone.Filename[2] = "survey points.dat";
  zone.Thickness[3] = 2.0;
  zone.Composition = {{}, {}, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};
  testsupport::write_file(f.dir / "survey points.dat",
                          "// x y thickness fine coarse\n0 0 1.0 100 0\n200 40 1.0 50 50\nEN\n328.08333 0 3.2808333 0 100\n");
  write_case(dat);
  testsupport::write_file(f.dir / "river_reach_DIP.dat", "&DATAC NTSTEP = 360 TIME_INTERVAL = 0.05 /\n");

  const int status = f.run(ZAN2D, "river_reach");
  f.expect_no_sanitizer_report(ZAN2D);
  const std::string summary = testsupport::read_file(f.dir / "river_reach_OUT.dat");
  EXPECT_EQ(status, 0) << summary;
  for (const char* line : {"*** Start to read Bed Gradation Datafile: survey points.dat",
                           "==> MIN MAX of (1-Porosity)=    6.000E-01   6.000E-01",
                           "==> Average d90(mm) & active layer thickness(m) on river bed: "})
    EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
  EXPECT_EQ(summary.find("==> MIN MAX of (1-Porosity)= "), summary.rfind("==> MIN MAX of (1-Porosity)= "))
      << "the bed is built once";

  // a sediment step that has not started leaves the flow as the same case without a mobile bed
  std::vector<std::string> maps;
  for (int i = 1; fs::exists(f.dir / ("river_reach_ZANC" + std::to_string(i) + ".dat")); ++i)
    maps.push_back(testsupport::read_file(f.dir / ("river_reach_ZANC" + std::to_string(i) + ".dat")));
  ASSERT_GE(maps.size(), 2u);
  replace_record(dat, "MOD_BANK_ERO\n   1   3   2   0   0   0\n", "MOD_BANK_ERO\n   1   3   0   0   0   0\n");
  replace_record(dat, "// Soil Type: soil_ntype\n   1\n", "// Soil Type: soil_ntype\n   0\n");
  testsupport::write_file(f.dir / "river_reach.DAT", dat);
  ASSERT_EQ(f.run(ZAN2D, "river_reach"), 0) << output(ZAN2D, ".err");
  for (std::size_t i = 1; i <= maps.size(); ++i)
    EXPECT_EQ(testsupport::read_file(f.dir / ("river_reach_ZANC" + std::to_string(i) + ".dat")), maps[i - 1])
        << "map " << i;
}

// The reach with linear-retreat banks on its right side: nineteen toes on the line y = 10 m,
// their tops at y = 0 on the wall raised to 12 m (2 m above the toes, above the water), law 2 at 1e-4 m/s above
// 0.5 Pa, remeshed every 360 s; no monitor or exit lines. The solver sets the banks up, moves
// them in every sub-step of its mobile bed and runs the first 24 min of the reach's flood with
// the moved mesh in its maps (one every 6 min), and its sediment budget closes. A run of the
// first 12 min continued from its restart file (written in a step that moved the mesh) ends
// with the uninterrupted run's restart file and maps.
TEST_F(SedimentProgramTest, LinearRetreatBanksMoveTheMesh) {
  const ProgramFolderTest& f = *this;
  std::string dat = example_case();
  replace_record(dat, "MOD_BANK_ERO\n   1   3   2   0   0   0\n", "MOD_BANK_ERO\n   1   3   2   0   0   2\n");
  const std::size_t lines = dat.find("// Number of MONITOR LINES + EXITs");
  const std::size_t after = dat.find("// Momemtumless Mass Sources");
  ASSERT_TRUE(lines != std::string::npos && after != std::string::npos);
  dat.replace(lines, after - lines, "// Number of MONITOR LINES + EXITs; output to _LNi.dat & _LN_EXITi.dat files\n   0\n");

  casefiletest::minimal_sediment_case();
  pre::BedZone& zone = pre::soil.bed_zone_list[1];
  zone.nlay = 2;
  zone.Thickness[2] = 1.0;
  zone.Composition = {{}, {}, {0.0, 1.0}};
  pre::pd.MOD_BANK_ERO = 2;
  pre::BankData& b = pre::bank;
  b.n_toe_node = 19;
  b.bank_node_pre.assign(20, {});
  for (int k = 1; k <= 19; ++k)
    b.bank_node_pre[static_cast<std::size_t>(k)] = {.toe_node = 22 + k, .top_node = 1 + k, .lateral_method = 2,
                                                    .Toe_im1 = std::max(k - 1, 1), .Toe_ip1 = std::min(k + 1, 19),
                                                    .Erodibility = 1e-4, .Tau_cri_L = 0.5, .Exponent = 1.0};
  b.remesh_time_interval = 360.0;
  b.n_moving_mesh = 1;
  b.VERT_BANK.assign(106, 0);
  pre::msh.NVERTT = 105;
  // the bank top 2 m above the toes, above the water of the whole run
  const std::size_t mesh = dat.find("// MESH: X Y Bed_Elev");
  ASSERT_NE(mesh, std::string::npos);
  for (int v = 2; v <= 20; ++v) {
    const std::size_t at = dat.find("\n" + zan::fmt_I(v, 10) + "  ", mesh);
    ASSERT_NE(at, std::string::npos) << v;
    const std::size_t end = dat.find('\n', at + 1);
    dat.replace(end - 22, 22, "1.2000000000000000E+01");
  }
  write_case(dat);
  const std::string times = "NTSTEP = 720 TIME_INTERVAL = 0.1";
  testsupport::write_file(dir / "river_reach_DIP.dat", "&DATAC " + times + " /\n");
  const fs::path parts = dir / "parts";
  fs::create_directories(parts);
  for (const auto& file : fs::directory_iterator(dir))
    if (file.is_regular_file()) fs::copy_file(file.path(), parts / file.path().filename());

  const int status = f.run(ZAN2D, "river_reach");
  f.expect_no_sanitizer_report(ZAN2D);
  const std::string summary = testsupport::read_file(f.dir / "river_reach_OUT.dat");
  EXPECT_EQ(status, 0) << summary;
  // the summary's sediment budget closes to 1e-6 of its largest term (printed in %): the
  // banks supply no ground that the mesh's edge took in as their tops moved, and what the
  // bound of the transport solve took from the bank material in the water lies on the bed
  const std::size_t share = summary.rfind(" Percentage of above Error relative to the Largest Term");
  ASSERT_NE(share, std::string::npos) << summary;
  EXPECT_LT(std::stod(summary.substr(summary.find('=', share) + 1)), 1e-4) << summary.substr(share);

  // the cell centres of the maps: those of the bank cells move from map to map
  const auto centres = [&](int i) {
    std::vector<std::pair<double, double>> xy;
    std::istringstream in(testsupport::read_file(f.dir / ("river_reach_ZANC" + std::to_string(i) + ".dat")));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream row(line);
      std::string id, x, y;
      std::getline(row, id, ',');
      std::getline(row, x, ',');
      std::getline(row, y, ',');
      xy.emplace_back(std::stod(x), std::stod(y));
    }
    return xy;
  };
  const auto first = centres(1), last = centres(4);
  ASSERT_EQ(first.size(), 160u);
  ASSERT_EQ(last.size(), 160u);
  int moved = 0;
  for (std::size_t c = 0; c < first.size(); ++c) {
    EXPECT_EQ(last[c].first, first[c].first) << "cell " << c + 1 << ": the lines run across the reach";
    moved += std::abs(last[c].second - first[c].second) > 1e-6;
  }
  EXPECT_GT(moved, 0) << "the banks retreated between the first and the last map";

  for (const std::string& dip : {std::string("NTSTEP = 360 TIME_INTERVAL = 0.1"), times + " IREST = 2"}) {
    testsupport::write_file(parts / "river_reach_DIP.dat", "&DATAC " + dip + " /\n");
    const std::string command = "cd '" + parts.string() + "' && '" + ZAN2D +
                                "' river_reach < /dev/null > zan2d.out 2> zan2d.err";
    EXPECT_EQ(std::system(command.c_str()), 0) << testsupport::read_file(parts / "zan2d.out");
  }
  const std::string err = testsupport::read_file(parts / "zan2d.err");
  for (const char* report : {"Sanitizer", "runtime error"}) EXPECT_EQ(err.find(report), std::string::npos) << err;
  for (const char* file : {"river_reach_RST4.dat", "river_reach_ZANC3.dat", "river_reach_ZANC4.dat"})
    EXPECT_TRUE(testsupport::read_file(f.dir / file) == testsupport::read_file(parts / file)) << file;
}

}  // namespace
}  // namespace e2etest
