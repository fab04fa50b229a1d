// The boundary dialogue of nodestring meshes: the type words, the faces and boundary rows
// made from nodestrings and the default rows of the edges they leave, monitor and exit
// lines, structure counts and labels, its limits and refused answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "preprocessor/boundaries/bound_2dm.hpp"
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/structures/structure_data.hpp"
#include "tests/preprocessor/boundaries/boundary_fixture.hpp"

namespace {

using boundarytest::BoundaryTest;
using boundarytest::nodestrings;
using boundarytest::values;
using boundarytest::vertex;
using pre::bnd;
using pre::msh;
using pre::pd;
using pre::struc;
using sectiontest::Refusal;

using boundarytest::feet;

TEST(BcTypeTable, AbbreviationsAndRefusals) {
  const struct {
    const char* answer;
    const char* type;  // null: refused
  } cases[] = {
      {"symm", "SYMMETRY"},       {"SYMMETRYX", nullptr}, {"MONITOR", "MONITORING"},
      {"MONITO", nullptr},        {"CULV", "CULVERT"},    {"EXIT-Q-SP", "EXIT-Q-SPECIAL"},
      {"EXIT-Q-S", nullptr},      {"exit-q", "EXIT-Q"},   {"GATE", "GATE"},
      {"GATE-Z", "GATE-ZERO"},    {"BANK", "BANK"},       {"BANK_P", nullptr},
      {"BANK_PROF", "BANK_PROF"}, {"fix-h", "FIX-H"},     {"EXIT-C", nullptr},
      {"EXIT-ND", "EXIT-ND"},     {"hy8", "HY8"},         {"INLET", nullptr},
      {"INLET-SC", "INLET-SC"},   {"INTER", "INTERNAL"},  {"INT", nullptr},
      {"EXIT-RIO", "EXIT-RIO"},   {"BCDATA", "BCDATA"},   {"WALLS", nullptr},
  };
  for (const auto& c : cases) {
    const pre::BcType* type = pre::find_bc_type(c.answer);
    if (c.type == nullptr) {
      EXPECT_EQ(type, nullptr) << c.answer;
      continue;
    }
    ASSERT_NE(type, nullptr) << c.answer;
    EXPECT_STREQ(type->word, c.type) << c.answer;
  }
}

TEST(BcTypeTable, FaceCodesFollowTheSolver) {
  const struct {
    const char* word;
    int solver, patch, row;
  } cases[] = {
      {"EXIT-H", 3, 7, 7},  {"EXIT-H", 1, 1, 1}, {"FIX-H", 2, 1, 1},   {"EXIT-Q", 3, 4, -4}, {"EXIT-Q-GATE", 3, 4, -4},
      {"INOUT-Q", 3, 4, 4}, {"WALL", 1, 9, 9},   {"EXIT-ND", 3, 7, 7}, {"WEIR", 3, -1, -1},
  };
  for (const auto& c : cases) {
    pd.MOD_SOLVER = c.solver;
    const pre::BcType& type = *pre::find_bc_type(c.word);
    EXPECT_EQ(pre::patch_code(type), c.patch) << c.word << ' ' << c.solver;
    EXPECT_EQ(pre::row_code(type), c.row) << c.word << ' ' << c.solver;
  }
  pd.MOD_SOLVER = 3;
}

// A 3 x 2 grid: nodestring 1 up the left edge (3 nodes), nodestring 2 along the bottom (4).
struct FacesTest : BoundaryTest {
  void SetUp() override {
    BoundaryTest::SetUp();
    section = pre::sec_bou;
  }
  void prepare(int solver) {
    pd.MOD_SOLVER = solver;
    grid(3, 2);
    nodestrings({{1, 5, 9}, {1, 2, 3, 4}});
  }
};

TEST_F(FacesTest, TwoNodestringsAndTheEdgesTheyLeave) {
  for (const int solver : {3, 1}) {
    SetUp();
    prepare(solver);
    answer("WALL\nEXIT-H\n10 EN\n" + std::string(solver == 3 ? "\n" : ""));
    // faces 1-2 along the left edge, 3-5 along the bottom, directed along the nodestrings
    EXPECT_EQ(std::vector<int>(msh.LFCVT2.begin() + 1, msh.LFCVT2.begin() + 11),
              (std::vector<int>{1, 5, 5, 9, 1, 2, 2, 3, 3, 4}));
    const int exit = solver == 3 ? 7 : 1;
    const std::vector<pre::BndRow> rows = {
        {9, 1, 1, 1, 0}, {9, 2, 4, 1, 0}, {exit, 3, 1, 2, 0}, {exit, 4, 2, 2, 0}, {exit, 5, 3, 2, 0}};
    for (int ib = 1; ib <= 5; ++ib) {
      const pre::BndRow& r = msh.LBND[ib];
      EXPECT_EQ(std::vector<int>({r.Itype, r.Iface, r.Icell, r.BD_ID}),
                std::vector<int>({rows[ib - 1].Itype, rows[ib - 1].Iface, rows[ib - 1].Icell, rows[ib - 1].BD_ID}))
          << "row " << ib << " solver " << solver;
    }
    const double w = 10.0 / feet;
    EXPECT_DOUBLE_EQ(values(3)[0], w);
    if (solver == 3) {
      EXPECT_EQ(values(1), (std::vector<double>{0.0, 0.0, 0.0, 1.0e-5, 1.0e-7}));
      EXPECT_EQ(values(5), (std::vector<double>{w, 0.0, 0.0, 1.0e-5, 1.0e-7}));
    } else {
      EXPECT_EQ(values(1), (std::vector<double>{0.0}));
      EXPECT_EQ(values(11), (std::vector<double>{-1.0})) << "one value per row, none after the tenth";
    }
    EXPECT_EQ(msh.Nbound, 2);
    // the right edge (2 faces) and the top (3 faces) become default rows: walls with the
    // dynamic-wave solver, symmetry otherwise
    ASSERT_EQ(msh.NBDF, 10) << solver;
    for (int ib = 6; ib <= 10; ++ib) {
      const pre::BndRow& r = msh.LBND[ib];
      EXPECT_EQ(r.Itype, solver == 3 ? 9 : 3);
      EXPECT_EQ(r.BD_ID, 0);
      EXPECT_GT(r.Iface, 5);
      EXPECT_EQ(msh.LFCCL[2 * r.Iface - 1], msh.LFCCL[2 * r.Iface]) << "an outer edge";
    }
    EXPECT_EQ(msh.vertex_order[12], 12);
    TearDown();
  }
}

// A flow boundary along inactive cells only could carry no flow: refused naming its
// nodestring before its values are asked; a wall there, or one active cell, is taken.
TEST_F(FacesTest, FlowBoundaryAlongInactiveCellsOnly) {
  const struct {
    std::vector<int> inactive;
    std::string answers;
    bool refused;
  } cases[] = {
      {{1, 2, 3}, "WALL\nEXIT-H\n", true},
      {{1, 2, 3}, "WALL\nINLET-Q\n", true},
      {{1, 3}, "WALL\nEXIT-H\n10 EN\n\n", false},
      {{1, 2, 3}, "EXIT-EX\nWALL\n\n", false},
      {{1, 2, 3}, "WALL\nWALL\n\n", false},
  };
  for (const auto& c : cases) {
    SetUp();
    prepare(3);
    for (const int ic : c.inactive) msh.CELL_TYPE[ic] = 0;
    if (!c.refused) {
      answer(c.answers);
      EXPECT_EQ(msh.Nbound, 2) << c.answers;
      TearDown();
      continue;
    }
    const zan::Stop stop = stop_answering(c.answers);
    const std::string type = c.answers.substr(5, c.answers.size() - 6);
    EXPECT_EQ(stop.what(), "Stopped in bound_2dm: every cell along nodestring 2 (" + type +
                               ") is inactive (material id 0 or below), so the boundary could carry no flow")
        << c.answers;
    EXPECT_EQ(stop.code, 2);
    TearDown();
  }
}

// A 4 x 2 grid with an exit on the left edge, a monitor line up the middle and other
// nodestrings that make no faces.
struct LinesTest : BoundaryTest {
  void prepare() {
    grid(4, 2);
    nodestrings({{1, 6, 11}, {3, 8, 13}, {2, 7}, {4, 9}, {12, 13}, {6, 7}, {8, 9}});
  }
};

TEST_F(LinesTest, LinesCountsAndLabels) {
  prepare();
  answer("EXIT-H\n1.5 SI\nMONITOR\nWEIR\nWEIR\nLINK\nBCDATA\nBCDATA OUT\n");
  EXPECT_EQ(msh.Nbound, 1);
  EXPECT_EQ(msh.NBDF, 2);
  ASSERT_EQ(pd.prt.nline, 2);
  EXPECT_EQ(bnd.prt_line[1].Flag, 1);
  EXPECT_EQ(bnd.prt_line[1].ID, 1);
  EXPECT_EQ(bnd.prt_line[2].Flag, 0);
  EXPECT_EQ(bnd.prt_line[2].Nface, 2);
  EXPECT_EQ(bnd.prt_line[2].nodes, (std::vector<int>{0, 3, 8, 13}));
  // the monitor nodestring keeps its node count; the line is found through its own table
  EXPECT_EQ(msh.numNodesInString[2], 3);
  EXPECT_EQ(bnd.line_of_string[2], 2);
  EXPECT_EQ(bnd.line_of_string[1], 1);
  EXPECT_EQ(bnd.line_of_string[3], 0);
  EXPECT_EQ(pre::struc.N_WEIR, 2);
  EXPECT_EQ(pre::struc.N_LINKS, 1);
  EXPECT_EQ(struc.bcdata_label, (std::vector<std::string>{"", "   6", "OUT"}));
  EXPECT_EQ(struc.bcdata_string, (std::vector<int>{0, 6, 7}));
  EXPECT_EQ(bnd.bnd_patch[1].ITYPE, 7);
  EXPECT_EQ(bnd.bnd_patch[3].ITYPE, -1);
  EXPECT_EQ(echo(),
            "// Boundary Type (INLET-Q EXIT-H etc)\nEXIT-H\n// Boundary Values (Q W QS TEM H_rough etc)\n1.5 SI\n"
            "// Boundary Type (INLET-Q EXIT-H etc)\nMONITOR\n// Boundary Type (INLET-Q EXIT-H etc)\nWEIR\n"
            "// Boundary Type (INLET-Q EXIT-H etc)\nWEIR\n// Boundary Type (INLET-Q EXIT-H etc)\nLINK\n"
            "// Boundary Type (INLET-Q EXIT-H etc)\nBCDATA\n// Boundary Type (INLET-Q EXIT-H etc)\nBCDATA OUT\n");
}

TEST_F(LinesTest, ZangeomMonitorStringsComeFirst) {
  prepare();
  msh.n_monitor_lines = 2;
  msh.numNodesInStringM = {0, 2, 3};
  msh.nodesInStringM = {{}, {0, 2, 7}, {0, 4, 9, 14}};
  answer("EXIT-H\n1.5 SI\nMONITOR\nSYMM\nSYMM\nSYMM\nSYMM\nSYMM\n");
  ASSERT_EQ(pd.prt.nline, 4);
  EXPECT_EQ(bnd.prt_line[1].ID, 1);
  EXPECT_EQ(bnd.prt_line[2].nodes, (std::vector<int>{0, 4, 9, 14}));
  EXPECT_EQ(bnd.prt_line[3].Flag, 1);
  EXPECT_EQ(bnd.prt_line[4].ID, 2);
}

TEST_F(LinesTest, LimitsAndTypesThatStop) {
  const std::string exit_first = "EXIT-H\n1.5 SI\n";
  expect_refusals([this] { prepare(); },
                  {
                      {"\n", "At least one entry is needed! INLET-Q EXIT-H etc", zan::Stop::answer},
                      {"SYMMETRYX\n", "Wrong Entry! INLET-Q EXIT-H etc is needed.", zan::Stop::answer},
                      {exit_first + "BANK\n", "Stopped in bound_2dm as BANK MODULE has not been selected (1 to 3)",
                       zan::Stop::fatal, 0},
                      {exit_first + "BANK_PROF\n", "Stopped in bound_2dm as BANK_PROF option is not used at present",
                       zan::Stop::fatal},
                      {"EXIT-CR\n", "Not Ready in bound_2dm EXIT_CR", zan::Stop::fatal},
                  });
  // the 100th monitor or exit line
  SetUp();
  grid(1, 1);
  nodestrings(std::vector<std::vector<int>>(100, {1, 2}));
  std::string hundred;
  for (int k = 0; k < 100; ++k) hundred += "MONITOR\n";
  const zan::Stop stop = stop_answering(hundred);
  EXPECT_EQ(stop.what(), std::string("prt%nline exceeds 99 in bound_2dm"));
  EXPECT_EQ(pd.prt.nline, 99);
  TearDown();
  // a line longer than its 500 faces is refused before it is stored
  SetUp();
  grid(1, 1);
  nodestrings({std::vector<int>(502, 1)});
  const zan::Stop long_line = stop_answering("MONITOR\n");
  EXPECT_EQ(long_line.what(), std::string("Stopped in bound_2dm: the line of nodestring 1 has more than 501 nodes"));
  EXPECT_EQ(long_line.code, 502);
  EXPECT_EQ(pd.prt.nline, 0);
}

// GATE-ZERO: a radial gate's card stored as entered with the nodestring's nodes and the
// file name NO_FILE; short cards and TYPE 1 are refused, and the 11th gate stops.
TEST_F(LinesTest, GateZeroCards) {
  prepare();
  const std::string gate1 = "5 0.7 10 2 0.72 8 0.16 0.62", gate2 = "2 0.6 3 1.5 0.7 6 0.15 0.6";
  answer("EXIT-H\n1.5 SI\nGATE-ZERO\n" + gate1 + "\nGATE-ZERO\n" + gate2 + "\nMONITOR\nMONITOR\nMONITOR\nMONITOR\n");
  ASSERT_EQ(bnd.NZTB, 2);
  ASSERT_EQ(bnd.ZTB.size(), 3u);
  const pre::ZtbRecord& g = bnd.ZTB[1];
  EXPECT_EQ(g.TYPE, 5);
  EXPECT_EQ(g.NP, 3);
  EXPECT_EQ(g.nodes, (std::vector<int>{0, 3, 8, 13}));
  EXPECT_EQ(g.fname, "NO_FILE");
  EXPECT_EQ((std::vector<double>{g.C, g.W, g.B, g.BE, g.T, g.TE, g.HE}),
            (std::vector<double>{0.7, 10, 2, 0.72, 8, 0.16, 0.62}));
  EXPECT_EQ(bnd.ZTB[2].TYPE, 2);
  EXPECT_EQ(bnd.ZTB[2].nodes, (std::vector<int>{0, 2, 7}));
  EXPECT_EQ(msh.Nbound, 1);  // a gate line makes no boundary faces
  EXPECT_TRUE(shown(" ==> INPUT PARAMETERS AT GATE = 2"));
  EXPECT_NE(echo().find("GATE-ZERO\n// Gate-Parameters: TYPE C W(ft) B(ft) BE T(ft) TE HE\n" + gate1 + "\n"),
            std::string::npos);

  const std::string first = "EXIT-H\n1.5 SI\nGATE-ZERO\n";
  expect_refusals([this] { prepare(); },
                  {
                      {first + "5 0.7 10 2 0.72 8 0.16\n", "At least 8 entries are needed!", zan::Stop::answer},
                      {first + "1 0.7 10 2 0.72 8 0.16 0.62\n", "Gate TYPE must be 2, 3, 4 or 5! Try again.",
                       zan::Stop::answer},
                      {first + "6 0.7 10 2 0.72 8 0.16 0.62\n", "Gate TYPE must be 2, 3, 4 or 5! Try again.",
                       zan::Stop::answer},
                  });
  // on the keyboard a card of 7 words is asked again
  SetUp();
  grid(1, 1);
  nodestrings({{1, 2}});
  type_answers("GATE-ZERO\n3 0.7 10 2 0.72 8 0.16\n3 0.7 10 2 0.72 8 0.16 0.62\n");
  EXPECT_TRUE(shown(" *** At least 8 entries are needed!"));
  ASSERT_EQ(bnd.NZTB, 1);
  EXPECT_EQ(bnd.ZTB[1].HE, 0.62);
  // the 11th gate
  SetUp();
  grid(1, 1);
  nodestrings(std::vector<std::vector<int>>(11, {1, 2}));
  std::string eleven;
  for (int k = 0; k < 11; ++k) eleven += "GATE-ZERO\n" + gate1 + "\n";
  const zan::Stop stop = stop_answering(eleven);
  EXPECT_EQ(stop.what(), std::string("NZTB exceeds 10 in bound_2dm"));
  EXPECT_EQ(stop.code, 11);
}

// A boundary nodestring that skips a node of the mesh edge stops with the screen lines that
// say which nodestring and between which nodes.
TEST_F(LinesTest, NodestringWithMissingNodes) {
  grid(4, 2);
  nodestrings({{1, 3, 5}});
  const zan::Stop stop = stop_answering("WALL\n");
  EXPECT_EQ(stop.kind, zan::Stop::plain);
  EXPECT_EQ(stop.what(), std::string(" Solution: go to SMS, delete the problem nodestring; reset it"));
  EXPECT_TRUE(
      shown(" Error: Stop due to Wrong NodeString list bound_2DM; Boundary-ID= 1\n"
            " This happens if at least one boundary node is not in the NodeString list\n"
            " Nodes are missing between these two nodes:         1         5\n"));
}

// On the keyboard a refused type is asked again; a script that ends goes on on the keyboard,
// whose end stops the run.
TEST_F(LinesTest, KeyboardAndEndOfScript) {
  grid(1, 1);
  nodestrings({{1, 2}, {3, 4}});
  type_answers("\nFOO\nwall\nsymm\n");
  EXPECT_TRUE(shown(" *** At least one entry is needed! INLET-Q EXIT-H etc"));
  EXPECT_TRUE(shown(" *** Wrong Entry! INLET-Q EXIT-H etc is needed."));
  EXPECT_EQ(msh.LBND[1].Itype, 9);
  EXPECT_EQ(msh.LBND[2].Itype, 3);

  SetUp();
  grid(1, 1);
  nodestrings({{1, 2}, {3, 4}});
  type("SYMM\n");
  answer("WALL\n");
  EXPECT_TRUE(shown(" end of file _SIF.dat reached! start on-screen input!"));
  EXPECT_EQ(msh.LBND[2].Itype, 3);

  SetUp();
  grid(1, 1);
  nodestrings({{1, 2}, {3, 4}});
  type("");
  const zan::Stop stop = stop_answering("WALL\n");
  EXPECT_EQ(stop.what(), std::string("end of keyboard input"));
}

}  // namespace
