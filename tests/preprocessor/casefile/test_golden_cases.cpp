// Whole preprocessor runs that end with their case file: two small cases compared byte for
// byte with their reference files, and a real-size mesh of 21,030 cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "preprocessor/driver/pkopre.hpp"
#include "tests/preprocessor/casefile/casefile_fixture.hpp"

namespace casefiletest {
namespace {

namespace fs = std::filesystem;

struct GoldenCaseTest : CaseFileTest {
  // Runs the preprocessor on <name>_SIF.dat with the given input files (paths below tests/data).
  std::string run(const std::string& name, const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs) fs::copy_file(data_file(input), dir / fs::path(input).filename());
    EXPECT_EQ(pre::pre_main(std::vector<std::string>{name}), 0) << error.str();
    return pretest::read_file(dir / (name + ".DAT"));
  }
};

TEST_F(GoldenCaseTest, SmallCasesWriteTheirReferenceFiles) {
  const struct {
    std::string name;
    std::vector<std::string> inputs;
  } cases[] = {
      {"tri_quad", {"casefile/tri_quad_SIF.dat", "mesh-fixtures/quad_and_triangle_ns.2dm"}},
      {"simple_channel",
       {"casefile/simple_channel_SIF.dat", "casefile/simple_channel.2dm", "boundary-fixtures/channel_inflow.dat"}},
  };
  for (const auto& c : cases) {
    SetUp();
    EXPECT_EQ(run(c.name, c.inputs), pretest::read_file(data_file("casefile/" + c.name + ".DAT"))) << c.name;
  }
}

// 21,030 cells: every list of the mesh block complete, the file ending with its last record.
TEST_F(GoldenCaseTest, RealSizeMesh) {
  pretest::write_file(dir / "slopes_SIF.dat",
                      "\"Three slopes\"\nFLOW\n0\nUNSTEADY\n0 1 1\nPARA\n0.7\nMETER\n3Slopes_Counter.2dm SMS\nDRY\n"
                      "CONSTANT\n0.03\n\nINLET-Q\n5 SI\nEXIT-H\n3.5 SI\n\n\n\nZANC SI\n\n0.5\n");
  const std::string dat = run("slopes", {"meshes/3Slopes_Counter.2dm"});
  EXPECT_EQ(record(dat, "// NCELLT NVERTT NFACET NBDF NCLVT")[0].substr(0, 36), "       21030       11261       32290");
  EXPECT_EQ(record(dat, "// LCLVT1").size(), 21030u / 20 + 1);
  EXPECT_EQ(record(dat, "// LCLVT2").size(), (63090u + 7) / 8);
  EXPECT_EQ(record(dat, "// LFCVT2").size(), (2 * 32290u + 7) / 8);
  EXPECT_EQ(record(dat, "// MESH: X Y Bed_Elev from non-raster mesh").size(), 11261u);
  EXPECT_EQ(record(dat, "// CELL_TYPE").size(), 21030u / 10);
  EXPECT_EQ(labels(dat).back(), "// Number of Output Variables; N_max; and then Variable Headers + Units");
}

}  // namespace
}  // namespace casefiletest
