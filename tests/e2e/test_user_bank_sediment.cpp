// User-supplied bank sediment through both programs: the example reach made by the
// preprocessor from its own script (6 minutes of it), turned into a mobile bed of cobbles that
// the flow cannot move, with three banks of bank option 1 along the line y = 10 m at its
// south side: rate files of 9540 and 19080 kg/h per metre at x = 0 and 200 m, NO_DATA at 100 m.
// The deposition zones come from a 2DM file through the preprocessor's zone reader: the cells
// between y = 10 and 20 m, zone 1 west of x = 100 m and zone 2 east of it. The preprocessor's
// writer gives the sediment block; the solver runs the case to its end. Without the zones the
// set-up refuses the banks.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/zone_files.hpp"
#include "preprocessor/modules/bank_data.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/e2e/case_edits.hpp"
#include "tests/e2e/round_trip.hpp"
#include "tests/preprocessor/casefile/sediment_block_fixture.hpp"

namespace e2etest {
namespace {

struct UserBankCaseTest : RoundTripTest {
  // The example's 2DM file with every cell's material replaced by its deposition zone.
  void zone_file(const std::string& name) const {
    std::istringstream mesh(testsupport::read_file(dir / "river_reach.2dm"));
    std::string text = "MESH2D\n";
    for (std::string line; std::getline(mesh, line);) {
      if (line.rfind("E3T", 0) != 0) continue;
      std::istringstream words(line);
      std::string card;
      int id = 0, a = 0, b = 0, c = 0;
      words >> card >> id >> a >> b >> c;
      const int zone = id > 40 && id <= 60 ? 1 : id > 60 && id <= 80 ? 2 : 0;
      text += "E3T " + std::to_string(id) + ' ' + std::to_string(a) + ' ' + std::to_string(b) + ' ' +
              std::to_string(c) + ' ' + std::to_string(zone) + '\n';
    }
    testsupport::write_file(dir / name, text);
  }

  // The example reach as the mobile-bed case of the three banks, its case file written; with
  // `zones` the deposition zones of zones.2dm, without them none.
  void prepare(bool zones) {
    for (const auto& file : fs::directory_iterator(example_input()))
      fs::copy_file(file.path(), dir / file.path().filename());
    std::string script = testsupport::read_file(dir / "river_reach_SIF.dat");
    replace_record(script, "0 2 2\n", "0 2 0.1\n");
    ASSERT_TRUE(run_preprocessor("river_reach", script)) << screen.str() << error.str();

    std::string dat = testsupport::read_file(dir / "river_reach.DAT");
    replace_record(dat, "MOD_BANK_ERO\n   1   3   0   0   0   0\n", "MOD_BANK_ERO\n   1   3   2   0   0   1\n");
    replace_record(dat, "// Soil Type: soil_ntype\n   0\n", "// Soil Type: soil_ntype\n   1\n");
    // no monitor or exit lines: their files have sediment columns
    const std::size_t lines = dat.find("// Number of MONITOR LINES + EXITs");
    const std::size_t after = dat.find("// Momemtumless Mass Sources");
    ASSERT_TRUE(lines != std::string::npos && after != std::string::npos);
    dat.replace(lines, after - lines, "// Number of MONITOR LINES + EXITs; output to _LNi.dat & _LN_EXITi.dat files\n   0\n");

    // cobbles of 100 to 200 mm: far below their threshold of motion, the bed moves by the banks alone
    casefiletest::minimal_sediment_case();
    pre::sed.DIAM_low[1] = 100.0;
    pre::sed.DIAM_upp[1] = 200.0;
    pre::pd.MOD_BANK_ERO = 1;
    pre::BankData& b = pre::bank;
    b.bank_dt_multiple = 1.0;
    b.n_bank_type1 = 3;
    b.bank_type1_info = {{}, {0.0, 10.0, "bank one.dat"}, {100.0, 10.0, "NO_DATA"}, {200.0, 10.0, "bank3.dat"}};
    b.n_bank_segment = 1;
    b.seg_node_count = {0, 21};
    b.bank_node_pre.assign(1, pre::BankNodePre{});
    for (int v = 22; v <= 42; ++v) b.bank_node_pre.emplace_back().toe_node = v;
    if (zones) {
      zone_file("zones.2dm");
      b.Cell_Bank_Depositon.assign(static_cast<std::size_t>(pre::msh.NCELLT) + 1, 0);
      pre::rd_zone_bank_dep("zones.2dm", b.Cell_Bank_Depositon, b.n_bank_deposition);
      ASSERT_EQ(b.n_bank_deposition, 2);
    }
    testsupport::write_file(dir / "bank one.dat", "// t(hr) Qs1 (kg/h/m)\n0 9540\n\n1 9540\n");
    testsupport::write_file(dir / "bank3.dat", "! the east bank\n0 19080\n1 19080\n");
    ASSERT_TRUE(zan::unit_open(pre::unit_aux, dir / "block.dat", zan::FileStatus::unknown));
    pre::case_text = pre::CaseText{};
    pre::out_nsed_solver();
    zan::units_reset();
    testsupport::write_file(dir / "river_reach.DAT", dat + testsupport::read_file(dir / "block.dat"));
  }
};

TEST_F(UserBankCaseTest, ZoneCellsTakeTheBanksSediment) {
  ASSERT_NO_FATAL_FAILURE(prepare(true));
  ASSERT_EQ(run_solver("river_reach", *this), 0) << screen.str() << error.str();
  const sol::SedimentData& s = sol::sed;
  EXPECT_EQ(s.sed_time, 360.0);
  EXPECT_EQ(sol::bank.NODE_OF_BANK, (std::vector<int>{1, 11, 21}));
  // 0.001 m3/s per metre at x = 0 down to none at 100 m, then up to 0.002 at 200 m
  const double supply[] = {0.5 * 100 * 0.001, 0.5 * 100 * 0.002};  // [m3/s] of zones 1 and 2
  double solids[2] = {0.0, 0.0};
  for (int c = 1; c <= 160; ++c) {
    const double e = s.ero_dep[sol::entry_of(c)];
    const int zone = c > 40 && c <= 60 ? 1 : c > 60 && c <= 80 ? 2 : 0;
    if (zone == 0) {
      EXPECT_EQ(e, 0.0) << "cell " << c << " lies in no zone";
    } else {
      solids[zone - 1] -= e * s.solid_fraction[0] * 50.0;  // every cell a triangle of 50 m2
      EXPECT_LT(e, 0.0) << "zone cell " << c;
    }
  }
  for (int z = 0; z < 2; ++z)
    EXPECT_NEAR(solids[z], supply[z] * s.sed_time, 1e-9 * supply[z] * s.sed_time) << "zone " << z + 1;
}

// Without a deposition-zone file the banks' rates would reach no cell and the run would book
// a supply of nothing for them: the set-up refuses the banks, naming them and what they need.
TEST_F(UserBankCaseTest, BanksWithoutDepositionZonesAreRefused) {
  ASSERT_NO_FATAL_FAILURE(prepare(false));
  EXPECT_NE(run_solver("river_reach", *this), 0);
  EXPECT_NE(screen.str().find("Stopped in bank_type_one: the user-supplied banks 1 at (0, 10), 2 at (100, 10), 3 at "
                              "(200, 10) have no deposition zone to take their sediment; bank option 1 needs the 2DM "
                              "file of the bank deposition zones"),
            std::string::npos)
      << screen.str();
}

}  // namespace
}  // namespace e2etest
