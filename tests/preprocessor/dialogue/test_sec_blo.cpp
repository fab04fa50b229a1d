// The roughness section: constant and per-material Manning n with its limits, the wall
// function's ks, Manning-versus-depth files, the P_GRAIN and vegetation rules of mobile-bed
// runs, FULL-mode cards, land-use classes of watershed runs, wrong answers and the echo.
#include <gtest/gtest.h>

#include "preprocessor/dialogue/general_sections.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"

namespace {

using pre::msh;
using pre::pd;
using pre::rough;
using sectiontest::Refusal;

// Material ids of the test mesh: cell 4 is inactive.
const std::vector<int> materials = {1, 2, 2, 0, 1};

// Fixture for pre::sec_blo on a five-cell mesh. Tests also call SetUp() by hand to begin a further
// case in the same body, so whatever a case depends on (section, mesh, data files) has to be set
// again here and must not rely on a TearDown() in between.
struct SecBloTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::sec_blo;
    // The largest id, 2, is the number of materials a VARY answer must give. Cell 4 has id 0, so
    // no material answer reaches it and the per-material tests expect it at 0.05.
    strip_mesh(materials);
    // Two comment styles precede three data rows, so a count of 3 shows that comments are skipped.
    // The first n, 0.005, lies below the 0.01 floor for file values, which makes that floor
    // visible in the results.
    file("n_depth.dat", "// depth n\n! from the survey\n0.5 0.005\n1.0 0.03\n2.0 0.04\n");
    // The file exists but holds no row, which separates the fallback n of 0.05 from the refusal of
    // a missing file.
    file("comments_only.dat", "// no rows\n");
  }
  // Cell arrays are numbered from 1 and slot 0 is unused, so the copy starts at the second element
  // and lines up with the order of the test's material ids.
  template <class T>
  static std::vector<T> cell_values(const std::vector<T>& a) {
    // The array must hold at least slot 0: on an empty vector begin() + 1 is undefined. Callers
    // therefore check that an optional array such as MANNING_VEG is expected before passing it
    // here.
    return {a.begin() + 1, a.end()};
  }
  // With this value the first answer takes three words, such as CONST NONE D90, and each n is
  // followed by P_GRAIN. Being static, the function can be handed to expect_refusals as its
  // preparation step.
  static void mobile_bed() { pd.MOD_EROSION = 2; }
  // Outside 2D the first answer needs a second word, MANN or WALL, so a bare CONST is refused.
  static void three_d() { pd.TWOD = 0; }
};

// Every answer ends with the special-options question, answered empty.
std::string then_no_options(const std::string& answers) { return answers + "\n"; }

// A typed n is held between 1e-6 and 10: 0 and -0.5 both become 1e-6, and 25 becomes 10. The first
// word may be in either case and cut to four letters, so cons, Const and CONSTANT choose the same
// branch.
TEST_F(SecBloTest, ConstantManningNAndItsLimits) {
  const struct {
    std::string answers;
    double n;
    // Number of Manning-versus-depth files recorded by the answer. A typed number records none,
    // while a file name records one even if the file has no rows.
    int files;
  } cases[] = {
      {"CONSTANT\n0.03\n", 0.03, 0},
      {"cons\n0\n", 1e-6, 0},
      {"Const\n-0.5\n", 1e-6, 0},
      {"CONST\n25\n", 10.0, 0},
      {"CONSTANT\n10\n", 10.0, 0},
      {"CONSTANT\n1e-6\n", 1e-6, 0},
      {"CONSTANT\nn_depth.dat\n", 0.01, 1},        // the first n of the file, at least 0.01
      {"CONSTANT\ncomments_only.dat\n", 0.05, 1},  // a file without rows gives 0.05
  };
  for (const auto& c : cases) {
    // The framework has already run SetUp() once before the first pass, so this call must also
    // work on a fixture that is already set up.
    SetUp();
    answer(then_no_options(c.answers));
    // The comparison is exact on purpose: a typed n or a limit is expected to be stored as it is,
    // without any conversion that could round it.
    EXPECT_EQ(cell_values(msh.MANNING), std::vector<double>(5, c.n)) << c.answers;
    // A 2D run is not asked for the kind of roughness, yet the switch must still say Manning n (1)
    // and not the wall function's ks (2).
    EXPECT_EQ(rough.MOD_WSHEAR, 1);
    EXPECT_EQ(rough.MOD_MANNING, c.files) << c.answers;
    TearDown();
  }
  SetUp();
  answer(then_no_options("CONSTANT\n0.030\n"));
  // The echo repeats the text of the answer, not the parsed number: 0.030 keeps its last zero.
  // Each prompt goes before it as a comment line.
  EXPECT_EQ(echo(),
            "// Manning n Inputs: SPATIAL or SPATIAL VEG GRAIN if 2D; SPATIAL if 3D\nCONSTANT\n"
            "// Manning-n or ks(mm) Entry + P_grain and n_Veg\n0.030\n"
            "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n");
  // Without a vegetation answer the array is not even sized, so code that reads it must first look
  // at MOD_Manning_Veg.
  EXPECT_TRUE(msh.MANNING_VEG.empty());

  SetUp();
  answer(then_no_options("CONSTANT\nn_depth.dat\n"));
  // Records are numbered from 1, so one file makes a list of two with slot 0 unused. The ASSERT
  // stops the test before slot 1 is read from a shorter list.
  ASSERT_EQ(rough.manning_files.size(), 2u);
  EXPECT_EQ(rough.manning_files[1].ID, 1);
  // Np counts the three data rows of n_depth.dat and leaves out its two comment lines.
  EXPECT_EQ(rough.manning_files[1].Np, 3);
  EXPECT_EQ(rough.manning_files[1].Fname, "n_depth.dat");
}

// The n of a cell is looked up by its material id. With ids 1, 2, 2, 0, 1 and answers 0.02 and
// 0.04 the cells get 0.02, 0.04, 0.04, 0.05, 0.02, where 0.05 is the value of the inactive cell.
TEST_F(SecBloTest, ManningNPerMaterial) {
  file("n_high.dat", "0.1 0.08\n");
  answer(then_no_options("VARY\n2\n0.02\n0.04\n"));
  EXPECT_EQ(cell_values(msh.MANNING), (std::vector<double>{0.02, 0.04, 0.04, 0.05, 0.02}));
  EXPECT_TRUE(shown("     (It should be the same as that in the SMS mesh file; it is:  2\n"));
  EXPECT_EQ(echo(),
            "// Manning n Inputs: SPATIAL or SPATIAL VEG GRAIN if 2D; SPATIAL if 3D\nVARY\n"
            "// Number of Material Types in 2DM\n2\n"
            "// Manning Coefficient in each mesh zone: a real value or a WD~n file name or Landuse\n0.02\n0.04\n"
            "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n");

  SetUp();
  file("n_high.dat", "0.1 0.08\n");
  answer(then_no_options("vary\n2\n0.02\nn_high.dat\n"));
  // The first n of the file, 0.08, is above the 0.01 floor and reaches cells 2 and 3 unchanged.
  EXPECT_EQ(cell_values(msh.MANNING), (std::vector<double>{0.02, 0.08, 0.08, 0.05, 0.02}));
  // The record carries the id of the material that named the file, not its position in the list:
  // this is the first file, but it belongs to material 2.
  EXPECT_EQ(rough.manning_files[1].ID, 2);
  EXPECT_EQ(rough.manning_files[1].Np, 1);

  // the number of materials is the largest id of the mesh, whichever ids are used
  SetUp();
  // Ids 1 and 2 occur in no cell, yet an n is still asked for each. The 0.1 and 0.2 are read and
  // reach no cell, and the three cells take the third answer, 0.035.
  strip_mesh({3, 3, 3});
  answer(then_no_options("VARY\n3\n0.1\n0.2\n0.035\n"));
  EXPECT_EQ(cell_values(msh.MANNING), std::vector<double>(3, 0.035));
}

// Each row gives the answers, the expected message and the kind of stop, and in some rows the
// number the stop reports. The odd spellings belong to the messages being matched, so correcting
// them here alone would make the rows fail.
TEST_F(SecBloTest, WrongRoughnessAnswers) {
  const auto none = [] {};
  expect_refusals(
      none, {
                {"CON\n", "CONS or BARY should be the entry. Try again", zan::Stop::answer},
                {"CONSTANTS\n", "CONS or BARY should be the entry. Try again", zan::Stop::answer},
                {"CONSTANT WALL\n", "Wrong number of entires. Try again", zan::Stop::answer},
                {"\n", "Wrong number of entires. Try again", zan::Stop::answer},
                {"CONSTANT\n0.03 0.01\n", "Wrong number of entries; try again", zan::Stop::answer},
                {"CONSTANT\nmissing.dat\n", "Manning Coefficient WD~n Data file does not exist", zan::Stop::answer},
                {"CONSTANT\n" + std::string(301, 'f') + "\n", "FileName too long! only upto 300 characters are allowed",
                 zan::Stop::answer},
                {"VARY\n3\n", "max_mat_id", zan::Stop::answer},
                {"VARY\n0\n", "n_mat_type < 1 is detected", zan::Stop::answer},
                {"VARY\ntwo\n", "one integer is needed", zan::Stop::answer},
                {"VARY\n2 2\n", "one integer is needed", zan::Stop::answer},
                {"VARY\n2\n0.02 0.5\n", "1 or 4 entries are needed", zan::Stop::answer},
                // dynamic-wave runs have no LANDUSE word: it names a file
                {"VARY\n2\nLANDUSE\n", "Manning Coefficient WD~n Data file does not exist", zan::Stop::answer},
            });
  // LANDUSE would leave its cells without an n: only land-use classes can give one
  expect_refusals(
      [] { pd.MOD_SOLVER = 1; },
      {{"VARY\n2\n0.02\nlanduse\n", "LANDUSE needs the land-use classes of a watershed run", zan::Stop::answer}});
  // a 51st Manning-versus-depth file
  expect_refusals([] { rough.MOD_MANNING = pre::max_manning_files; },
                  {{"CONSTANT\nn_depth.dat\n", "Max number of Manning files is exceeded (50) in sec_blo MANNING",
                    zan::Stop::fatal}});
  // a stray huge material id is refused before anything is sized by it
  expect_refusals([] { strip_mesh({1, 2000000000}); },
                  {{"VARY\n", "Material ID in the mesh file is above 9999; renumber the materials", zan::Stop::fatal,
                    2000000000}});
  // This repeats the refused count of 3 for a mesh whose largest id is 2, this time to check the
  // explanation printed on screen, which names the number the mesh expects.
  SetUp();
  stop_answering("VARY\n3\n");
  EXPECT_TRUE(
      shown(" Error:\n Your number of material IDs is not the same as the Maximum in the 2DM mesh file which "
            "is:   2\n Modify your input or the 2DM mesh file\n"));
}

// Three-dimensional runs choose between Manning n and the wall function's ks (mm).
TEST_F(SecBloTest, WallFunctionRoughnessHeight) {
  // The wall function's ks is typed in millimetres and stored in metres in the same MANNING array,
  // so 50 becomes 0.05 and 20 becomes 0.02. MOD_WSHEAR tells a reader of the array which of the
  // two it holds: 1 for n, 2 for ks.
  const struct {
    std::string answers;
    int wshear;
    // In the VARY WALL row the fourth value is not a converted answer: the inactive cell keeps the
    // same 0.05 as it does with Manning n.
    std::vector<double> cells;
  } cases[] = {
      {"CONST WALL\n50\n", 2, std::vector<double>(5, 0.05)},
      {"VARY WALL\n2\n20\n40\n", 2, {0.02, 0.04, 0.04, 0.05, 0.02}},
      {"CONST MANNING\n0.03\n", 1, std::vector<double>(5, 0.03)},
      {"const mann\n100\n", 1, std::vector<double>(5, 10.0)},
  };
  for (const auto& c : cases) {
    SetUp();
    three_d();
    answer(then_no_options(c.answers));
    EXPECT_EQ(rough.MOD_WSHEAR, c.wshear) << c.answers;
    // The check allows for rounding because ks goes through a unit conversion. The mesh counts
    // cells from 1 and the table from 0, hence ic - 1.
    for (int ic = 1; ic <= 5; ++ic) EXPECT_DOUBLE_EQ(msh.MANNING[ic], c.cells[ic - 1]) << c.answers << ic;
    TearDown();
  }
  // A file holds n against depth, so it cannot stand for a ks. After WALL a file name stops the
  // run as fatal even though n_depth.dat exists.
  expect_refusals(three_d,
                  {
                      {"CONST\n", "Wrong number of entires. Try again", zan::Stop::answer},
                      {"CONST KS\n", "MANN or WALL should be the entry. Try again", zan::Stop::answer},
                      {"CONST WALL\nn_depth.dat\n", "Stopped in sec_blo: mod_wshear/=1 for a file", zan::Stop::fatal},
                      {"VARY WALL\n2\n20\nn_depth.dat\n", "Stopped in sec_blo: filename cannot be used besides n",
                       zan::Stop::fatal},
                  });
}

// Mobile-bed runs: the grain-stress parameter and the vegetation n.
TEST_F(SecBloTest, GrainStressAndVegetationOfMobileBedRuns) {
  // The sign of P_GRAIN carries its meaning along with grain_method: after D90 the number is
  // stored as typed (2.5, method 1), after PER it is stored negative (70 becomes -70, method 2).
  // PER accepts 30 to 100 with a small tolerance at the top: 100.01 passes and 100.02 is refused.
  const struct {
    std::string answers;
    double p_grain;
    int grain_method;
    // In the CONST YES D90 row with a file name, the numbers after the name are not taken: P_GRAIN
    // stays 0 and the vegetation n is 0.0 in all five cells.
    std::vector<double> n, n_veg;  // n_veg empty: no vegetation array
  } cases[] = {
      {"CONST NONE D90\n0.03 2.5\n", 2.5, 1, std::vector<double>(5, 0.03), {}},
      {"CONST NONE PER\n0.03 70\n", -70, 2, std::vector<double>(5, 0.03), {}},
      {"CONST NO PERCENT\n0.03 30\n", -30, 2, std::vector<double>(5, 0.03), {}},
      {"CONST NONE PER\n0.03 100.01\n", -100.01, 2, std::vector<double>(5, 0.03), {}},
      {"CONST YES D90\n0.03 2 0.02\n", 2, 1, std::vector<double>(5, 0.03), std::vector<double>(5, 0.02)},
      {"CONST YES D90\nn_depth.dat 2 0.02\n", 0, 1, std::vector<double>(5, 0.01), std::vector<double>(5, 0.0)},
      {"VARY NONE PER\n2\n0.03 70\n0.04 70\n", -70, 2, {0.03, 0.04, 0.04, 0.05, 0.03}, {}},
      {"VARY NONE PER\n2\n0.03 70\n0.04 60\n", -70, 2, {0.03, 0.04, 0.04, 0.05, 0.03}, {}},
      {"VARY NONE PER\n2\n0.03 70\n0.04 70.00009\n", -70, 2, {0.03, 0.04, 0.04, 0.05, 0.03}, {}},
      {"VARY YES PER\n2\n0.03 70 0.01\n0.04 70 0.02\n",
       -70,
       2,
       {0.03, 0.04, 0.04, 0.05, 0.03},
       {0.01, 0.02, 0.02, 0.0, 0.01}},
      // a file answer gives no P_GRAIN: the first material with a number sets it
      {"VARY NONE PER\n2\nn_depth.dat 50\n0.04 70\n", -70, 2, {0.01, 0.04, 0.04, 0.05, 0.01}, {}},
  };
  for (const auto& c : cases) {
    SetUp();
    mobile_bed();
    answer(then_no_options(c.answers));
    EXPECT_DOUBLE_EQ(rough.P_GRAIN, c.p_grain) << c.answers;
    EXPECT_EQ(rough.grain_method, c.grain_method) << c.answers;
    EXPECT_EQ(cell_values(msh.MANNING), c.n) << c.answers;
    // An empty n_veg in the table stands for a run without vegetation, so the flag must be 0. In
    // the YES rows it must be 1, the file row included, although its vegetation values are zero.
    EXPECT_EQ(rough.MOD_Manning_Veg, c.n_veg.empty() ? 0 : 1) << c.answers;
    // The guard is needed because cell_values() must not be given the unsized vegetation array.
    if (!c.n_veg.empty()) {
      EXPECT_EQ(cell_values(msh.MANNING_VEG), c.n_veg) << c.answers;
    }
    TearDown();
  }
  // A wrong word or a wrong number of entries is an answer stop, which the keyboard could retry,
  // whereas a percentage outside the limits is fatal.
  expect_refusals(mobile_bed,
                  {
                      {"CONST\n", "Wrong number of entires. Try again", zan::Stop::answer},
                      {"CONST MAYBE D90\n", "NO or YES should be the entry. Try again", zan::Stop::answer},
                      {"CONST NONE D50\n", "PER or D90 should be the entry. Try again", zan::Stop::answer},
                      {"CONST NONE PER\n0.03\n", "Wrong number of entries; try again", zan::Stop::answer},
                      {"CONST NONE PER\n0.03 29.9\n",
                       "In sec_land_use: Grain stress percentage <30 or >100 is not allowed", zan::Stop::fatal},
                      {"CONST NONE PER\n0.03 100.02\n",
                       "In sec_land_use: Grain stress percentage <30 or >100 is not allowed", zan::Stop::fatal},
                      {"VARY NONE PER\n2\n0.03 70\n0.04 80\n",
                       "Only ONE P_GRAIN value is used in all zones; re-enter P_GRAIN", zan::Stop::answer},
                      {"VARY YES D90\n2\n0.03 2\n", "1 or 4 entries are needed", zan::Stop::answer},
                  });
}

TEST_F(SecBloTest, KeyboardRetriesEchoOnlyTheAcceptedAnswers) {
  // Replaces the fixture's file of the same name with one whose first n, 0.02, is above the floor,
  // so cells 1 and 5 show the file value itself.
  file("n_depth.dat", "0 0.02\n");
  type_answers("CON\nVARY\n3\n2\n0.02 0.03\nmissing.dat\nn_depth.dat\n0.05\n\n");
  // On the keyboard a refused answer prints its message and the same question comes again, where a
  // script would stop.
  EXPECT_TRUE(shown(" *** CONS or BARY should be the entry. Try again      Try Again!"));
  EXPECT_TRUE(shown(" *** max_mat_id      Try Again!"));
  EXPECT_TRUE(shown(" *** 1 or 4 entries are needed      Try Again!"));
  EXPECT_TRUE(shown(" *** Manning Coefficient WD~n Data file does not exist      Try Again!"));
  EXPECT_EQ(rough.MOD_MANNING, 1);  // a refused name leaves no record
  EXPECT_EQ(cell_values(msh.MANNING), (std::vector<double>{0.02, 0.05, 0.05, 0.05, 0.02}));
  // Replaying the echo must not run into the refused lines, so CON, 3, the pair of numbers and
  // missing.dat must be absent from it.
  EXPECT_EQ(echo(),
            "// Manning n Inputs: SPATIAL or SPATIAL VEG GRAIN if 2D; SPATIAL if 3D\nVARY\n"
            "// Number of Material Types in 2DM\n2\n"
            "// Manning Coefficient in each mesh zone: a real value or a WD~n file name or Landuse\nn_depth.dat\n0.05\n"
            "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n");
}

// FULL mode asks nothing but the n of every material, by its MANNINGSN card; the echo
// replays as a script to the same n.
TEST_F(SecBloTest, FullModeMaterialCardsAndTheirEchoReplays) {
  pd.MODE_TYPE = 3;
  // The cards are in reverse order to show that the id on the card decides, not its position:
  // material 1 gets 0.025 and material 2 gets 0.045.
  file("run.dododude", "MANNINGSN 2 0.045\nMANNINGSN 1 0.025\n");
  ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "run.dododude", zan::FileStatus::old));
  pd.unit_in = pre::unit_script;
  // The section is called directly because its input is the control file opened above, not a list
  // of answers.
  section(wb);
  const std::vector<double> n = cell_values(msh.MANNING);
  EXPECT_EQ(n, (std::vector<double>{0.025, 0.045, 0.045, 0.05, 0.025}));
  const std::string sof = echo();
  // The cards are written as a VARY dialogue with the values in material order, and the options
  // question is closed with 0. This is what lets the text serve as a script.
  EXPECT_EQ(sof,
            "// Manning n Inputs: SPATIAL or SPATIAL VEG GRAIN if 2D; SPATIAL if 3D\nVARY\n"
            "// Number of Material Types in 2DM\n2\n"
            "// Manning Coefficient in each mesh zone: a real value or a WD~n file name or Landuse\n0.025\n0.045\n"
            "// Any-Special-Modeling-Options? (0/1=no/yes)\n0\n");

  SetUp();
  // MODE_TYPE is not set to 3 this time, so the echo is read as ordinary answers. It must give the
  // same n and produce itself again, which holds the prompts' order and the echo format together.
  answer(sof);
  EXPECT_EQ(cell_values(msh.MANNING), n);
  EXPECT_EQ(echo(), sof);

  SetUp();
  pd.MODE_TYPE = 3;
  // The mesh still has material 2, but its card is absent. The run must stop rather than leave
  // cells 2 and 3 without a given n.
  file("run.dododude", "MANNINGSN 1 0.025\n");
  ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "run.dododude", zan::FileStatus::old));
  pd.unit_in = pre::unit_script;
  EXPECT_STREQ(testsupport::stop_of([&] { section(wb); }).what(), "Card MANNINGSN is missing in the control file");
}

// A watershed run, chosen by the two switches below, asks for land-use classes in place of the
// CONSTANT or VARY question.
struct LanduseTest : SecBloTest {
  void SetUp() override {
    SecBloTest::SetUp();
    pd.MOD_MODULE = 2;
    pd.MOD_SOLVER = 1;
    strip_mesh({1, 2, 2, 1});
    // The empty file passes the check that the name exists, so the cases that name it get as far
    // as the reading or the mesh check behind it.
    file("classes.asc", "");
  }
};

TEST_F(LanduseTest, ClassesGiveTheCellsTheirN) {
  // With one class there is no question about its distribution: all four cells become class 1,
  // including cells 2 and 3 of material 2. The larger material id brings a warning, not a stop.
  answer(then_no_options("1\n0.035 0\n"));
  EXPECT_EQ(cell_values(msh.MANNING), std::vector<double>(4, 0.035));
  EXPECT_EQ(cell_values(msh.CELL_LAND), std::vector<int>(4, 1));
  EXPECT_FALSE(shown("LANDUSE-CLASS-SPATIAL-DISTRIBUTION"));
  EXPECT_TRUE(shown(" WARNING:\n Maximum Material ID in 2DM mesh file > land_nclass: Max_Material_ID=   2\n"));
  EXPECT_EQ(rough.MOD_WSHEAR, 0);

  SetUp();
  // With this erosion setting a class takes four values (n, intercept, CUSLE, PUSLE) instead of
  // two.
  pd.MOD_EROSION = 20;
  // The last answer, 3, takes the material id of a cell as its class: ids 1, 2, 2, 1 give 0.03,
  // 0.06, 0.06, 0.03.
  answer(then_no_options("2\n0.03 0.001 0.2 0.9\n0.06 0 0.1 1\n3\n"));
  EXPECT_EQ(cell_values(msh.MANNING), (std::vector<double>{0.03, 0.06, 0.06, 0.03}));
  EXPECT_DOUBLE_EQ(rough.landuse_prop[1].INTERCEPT, 0.001);
  EXPECT_DOUBLE_EQ(rough.landuse_prop[2].PUSLE, 1.0);
  EXPECT_EQ(echo(),
            "// Number of Land Use Classes\n2\n// For each Land USe Class: Manning Intercept CUSLE PUSLE\n"
            "0.03 0.001 0.2 0.9\n0.06 0 0.1 1\n// Landuse Class Distribution Method (ICHOICE FILE-NAME)\n3\n"
            "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n");

  // a class grid gives the classes of raster cells: this mesh has none
  SetUp();
  EXPECT_STREQ(stop_answering("2\n0.03 0\n0.06 0\n1 classes.asc\n").what(),
               "Stopped in rd_landuse_grid: a land-use class grid needs a RASTER mesh");
  // The file name is stored before the mesh is found unsuitable, so it is there to check after the
  // stop.
  EXPECT_EQ(rough.landuse_file, "classes.asc");
}

TEST_F(LanduseTest, WrongClassAnswers) {
  const auto none = [] {};
  // These cases run without erosion, so a class takes exactly two values and four are refused
  // here. Distribution method 2 reads a file, and the empty classes.asc ends before its number of
  // points.
  expect_refusals(none, {
                            {"0\n", "land_nclass < 1 is detected", zan::Stop::answer},
                            {"2 3\n", "one integer is needed", zan::Stop::answer},
                            {"1\n0.03\n", "2 or 4 values are needed", zan::Stop::answer},
                            {"1\n0.03 0 0.1 0.2\n", "2 or 4 values are needed", zan::Stop::answer},
                            {"2\n0.03 0\n0.06 0\n\n", "input: ICHOICE [FILENAME] needed", zan::Stop::answer},
                            {"2\n0.03 0\n0.06 0\n1\n", "input: ICHOICE [FILENAME] needed", zan::Stop::answer},
                            {"2\n0.03 0\n0.06 0\n4\n", "ICHOICE from 1 to 2 should be the input", zan::Stop::answer},
                            {"2\n0.03 0\n0.06 0\n2 none.dat\n", "LANDUSE CLASS file does not exist", zan::Stop::answer},
                            {"2\n0.03 0\n0.06 0\n2 classes.asc\n",
                             "EOF encountered prematurely in LANDUSE CLASS file: classes.asc ends at line 0 before the "
                             "number of points N",
                             zan::Stop::fatal},
                            // friction divides by the n of a class
                            {"2\n-0.03 0\n", "MANNING must be above 0", zan::Stop::answer},
                            {"2\n0.03 0\n0 0\n", "MANNING must be above 0", zan::Stop::answer},
                            {"2\n0.03 -0.001\n", "INTERCEPT must not be below 0", zan::Stop::answer},
                            // millimetres typed where metres are asked
                            {"2\n0.03 2\n",
                             "INTERCEPT = 2 m is above 0.05 m: the interception depth is in metres (2 mm is 0.002 m)",
                             zan::Stop::answer},
                            // a huge count asks for classes until the answers run out
                            {"2000000000\n0.03 0\n", "end of keyboard input", zan::Stop::fatal},
                        });
  // a material id that is no class
  expect_refusals(
      [] {
        // Cell 2 carries id 3 while the answers give two classes. With method 3 the id is the
        // class, so cell 2 would point past the class table; the stop reports the id, 3.
        strip_mesh({1, 3, 1});
      },
      {{"2\n0.03 0\n0.06 0\n3\n",
        "CELL_LAND<=0 or >land_nclass occurred in sec_blo: cell 2 has the land-use class 3 (its material ID), but the "
        "case has 2 land-use classes, 1 to 2; the classes must number every material ID of the mesh, up to 3",
        zan::Stop::fatal, 3}});
}

}  // namespace
