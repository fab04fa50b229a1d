// Zone files on a real mesh: zones taken in card order, the count-mismatch and other stops
// of every reader, the overbank and sediment-dropping readers with their dialogue, the bank
// zones, and the Tecplot check files.
#include <gtest/gtest.h>

#include "preprocessor/dialogue/initial_conditions.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/mesh/tecplt_pre.hpp"
#include "preprocessor/mesh/zone_files.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using meshtest::data_file;
using meshtest::stop_of;
using pre::msh;
using pre::pd;
using pre::spo;

// A zone 2DM file of the 9-cell SimpleGeometry mesh: one E3T card per zone, element ids
// counted down so that only the card order can place them.
std::string zone_2dm(const std::vector<int>& zones, const std::string& after = "ND 1 0 0 0\n") {
  // Two header lines come before the cards, so the card of zones[k] stands on line k + 3 of the
  // file; the line numbers in the expected stop messages rest on this.
  std::string text = "MESH2D\nNUM_MATERIALS_PER_ELEM 2\n";
  // Nine zones give the ids 9 down to 1. The node numbers are the same on each card, and the
  // trailing 7 is a second material that the readers have to leave alone.
  for (std::size_t k = 0; k < zones.size(); ++k)
    text += "E3T " + std::to_string(zones.size() - k) + " 1 2 3 " + std::to_string(zones[k]) + " 7\n";
  // The ND card ends the element block: an element card placed behind it through `after` is not
  // counted by the readers.
  return text + after;
}

// Fixture with the 9-cell mesh loaded into the global msh. Tests call SetUp again in mid-test to
// get back to this state before a second reading.
struct ZoneFileTest : meshtest::MeshTest {
  void SetUp() override {
    MeshTest::SetUp();
    // The case name is the first part of the check file names, as in case_MatID_TEC.dat, so a test
    // that changes it has to look for other files.
    pd.case_name = "case";
    read_mesh_file(data_file("meshes/SimpleGeometry.2dm"));
  }
  void file(const std::string& name, const std::string& text) const { pretest::write_file(dir / name, text); }
  // Cells are numbered from 1; entry 0 of cell_init is filler and is left out, so the result lines
  // up with the zones given to zone_2dm.
  std::vector<int> cell_zones() const { return {msh.cell_init.begin() + 1, msh.cell_init.end()}; }
  // Goes through the icd fields as the program does: the declared zone count nzone has to agree
  // with the highest zone in the file, or the reader stops.
  void read_ic_zones(const std::string& text, int nzone) {
    file("zones.2dm", text);
    pre::icd.ic_zone_file = "zones.2dm";
    pre::icd.init_nzone = nzone;
    pre::rd_zone_ic(pre::icd.ic_zone_file, pre::icd.init_nzone);
  }
};

TEST_F(ZoneFileTest, ZonesFollowTheCardOrder) {
  const std::vector<int> zones = {1, 2, 3, 1, 2, 3, 1, 2, 3};
  read_ic_zones(zone_2dm(zones), 3);
  // Placing by element id would give the reverse, 3 2 1 3 2 1 3 2 1, so this comparison tells the
  // two ways apart.
  EXPECT_EQ(cell_zones(), zones);
  EXPECT_NE(screen.str().find(" Info about the 2DM file:\n Total number of IC Mesh Zones =  3\n"), std::string::npos);

  // quadrilaterals and triangles, comments, other cards
  SetUp();
  // Nine cards count here. The E9Q card, the comment and the MESHNAME line are passed over, commas
  // separate words as blanks do, +0 reads as 0, and the E3T card behind ND is not read. The
  // highest zone, 2, matches the declared count.
  read_ic_zones(
      "MESH2D\n// zones of the reach\nMESHNAME \"zones\"\nE4Q 9 1 2 3 4 2\nE3T 8 1 2 3 0\nE3T 7 1 2 3 +0\n"
      "E9Q 1 1 2 3 4 5 6 7 8 9 3\nE3T 6 1 2 3 1\nE4Q 5 1 2 3 4 1 9\nE3T 4,1,2,3,2\nE3T 3 1 2 3 1\nE3T 2 1 2 3 2\n"
      "E3T 1 1 2 3 1\nND 1 0 0 0\nE3T 10 1 2 3 5\n",
      2);
  EXPECT_EQ(cell_zones(), (std::vector<int>{2, 0, 0, 1, 1, 2, 1, 2, 1}));

  // the same through rd_block_prop, into the caller's array
  std::vector<int> infil(10, -1);
  // An output here: the reader returns the highest zone number, not the number of different zones.
  // The file below uses only 1, 2 and 4 and still gives 4.
  int nzone = 0;
  file("infil.2dm", zone_2dm({4, 4, 1, 1, 1, 1, 1, 1, 2}));
  pre::rd_block_prop(2, nzone, infil, "infil.2dm", "2DM");
  EXPECT_EQ(nzone, 4);
  // Entry 0 keeps its -1, which shows that the reader writes from cell 1 on.
  EXPECT_EQ(infil, (std::vector<int>{-1, 4, 4, 1, 1, 1, 1, 1, 1, 2}));
  EXPECT_NE(screen.str().find(" Info about the material file:\n Total number of Material Zones =  4\n"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "case_MatID_TEC.dat"));  // check files only with the hidden options
}

TEST_F(ZoneFileTest, StopsOfTheReaders) {
  // Nine ones match the mesh and eight fall one card short, which is enough to set off the count
  // checks.
  const std::vector<int> nine(9, 1);
  const std::vector<int> eight(8, 1);
  std::vector<int> cells(10, 0), vertices(10, 0);
  int n = 0;
  // Builds a reader call for a declared zone count. nzone is captured by value because the
  // returned lambda runs later, in the loop, when the parameter of this call no longer exists.
  const auto ic = [&](int nzone) {
    return [this, nzone] {
      pre::icd.ic_zone_file = "zones.2dm";
      pre::icd.init_nzone = nzone;
      pre::rd_zone_ic(pre::icd.ic_zone_file, pre::icd.init_nzone);
    };
  };
  const std::function<void()> block_prop = [&] { pre::rd_block_prop(2, n, cells, "zones.2dm", "2DM"); };
  const std::function<void()> zanmat_prop = [&] { pre::rd_block_prop(2, n, cells, "zones.2dm", "ZANMAT"); };
  const std::function<void()> bank_dep = [&] { pre::rd_zone_bank_dep("zones.2dm", cells, n); };
  const std::function<void()> remesh = [&] { pre::rd_zone_remesh("zones.2dm", vertices); };
  const struct {
    std::string text;
    std::function<void()> read;
    std::string message;
    long code;
  } cases[] = {
      {zone_2dm(eight), ic(1), "Number of cells in 2DM different from the model; rd_block_prop N_POINT #2", 8},
      {zone_2dm(eight, "ND 1 0 0 0\nE3T 9 1 2 3 1\n"), ic(1),
       "Number of cells in 2DM different from the model; rd_block_prop N_POINT #2", 8},
      {zone_2dm({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), ic(1),
       "Number of cells in 2DM different from the model; rd_block_prop N_POINT #2", 10},
      {zone_2dm({1, 2, 3, 1, 2, 3, 1, 2, 3}), ic(4), "Stopped in rd_block_prop N_ZONE", 3},
      {zone_2dm({1, 2, 3, 1}), ic(4), "Stopped in rd_block_prop N_ZONE", 3},  // tested before the count
      {"E6T 1 1 2 3 4 5 6 1\n" + zone_2dm(nine), ic(1), "Stopped in rd_block_prop Quatratic Elements are used", 1},
      {zone_2dm(eight), block_prop, "Number of cells in 2DM different from the model; rd_block_prop N_POINT", 8},
      {"E8Q 1 1 2 3 4 5 6 7 8 1\n", block_prop, "Stopped in rd_block_prop Quatratic Elements are used", 1},
      {zone_2dm(eight), bank_dep, "Number of cells in 2DM different from the model; rd_block_prop N_CELL #2", 8},
      {zone_2dm(eight), remesh, "Number of cells in 2DM different from the model; rd_block_prop N_CELL #3", 8},
      {"E6T 1 1 2 3 4 5 6 1\n", remesh,
       "Stopped in rd_block_prop Quatratic Elements were used in 2DM; use LINEAR ELEMENT", 1},
      // a card without its zone: no word of an earlier line stands in
      {"MESH2D\nE3T 1 2 3 4\n", ic(1),
       "Stopped in rd_zone_ic: element card without its material id (line 2 of zones.2dm)", 1},
      {"E4Q 1 2 3 4 5\n", block_prop,
       "Stopped in rd_block_prop: element card without its material id (line 1 of zones.2dm)", 1},
      // a zone word that is no integer
      {"MESH2D\nE3T 1 1 2 3 A\n", ic(1), "Stopped in rd_zone_ic: \"A\" is not an integer (line 2 of zones.2dm)", 1},
      {"E4Q 1 2 3 4 5 2.5\n", bank_dep, "Stopped in rd_block_prop: \"2.5\" is not an integer (line 1 of zones.2dm)", 1},
      // zones that number no zone of the table: below 0, or beyond the zones a ZANMAT file declares
      {zone_2dm({1, 2, 1, 2, -10, 1, 2, 1, 2}), ic(2),
       "Stopped in rd_zone_ic: zone -10 is below 0 (line 7 of zones.2dm)", -10},
      {zone_2dm({1, 1, 1, -1, 1, 1, 1, 1, 1}), block_prop,
       "Stopped in rd_block_prop: zone -1 is below 0 (line 6 of zones.2dm)", -1},
      {"ZANMAT\nNMATERIALS 3\nDEFAULTMATERIAL 1\nMATERIAL 7 4\n", zanmat_prop,
       "Stopped in rd_block_prop: cell 4 is given zone 7 in zones.2dm, which has the zones 0 to 2", 7},
      {"ZANMAT\nNMATERIALS 3\nDEFAULTMATERIAL -3\n", zanmat_prop,
       "Stopped in rd_block_prop: cell 1 is given zone -3 in zones.2dm, which has the zones 0 to 2", -3},
  };
  for (const auto& c : cases) {
    // The same file name is written over for each case, so the readers above can keep the name
    // fixed while the text changes.
    file("zones.2dm", c.text);
    const zan::Stop stop = stop_of(c.read);
    EXPECT_EQ(stop.what(), c.message) << c.text;
    EXPECT_EQ(stop.code, c.code) << c.text;
  }

  // With the summary unit open, the message about the missing file can be checked in two places:
  // in the stop itself and in the summary file.
  ASSERT_TRUE(zan::unit_open(pre::unit_summary, dir / "case_OUT.dat", zan::FileStatus::unknown));
  pre::icd.ic_zone_file = "none.2dm";
  const zan::Stop stop = stop_of([&] { pre::rd_zone_ic(pre::icd.ic_zone_file, pre::icd.init_nzone); });
  EXPECT_EQ(stop.kind, zan::Stop::plain);
  EXPECT_STREQ(stop.what(), "\n *** ERROR: unable to open IC 2DM file named none.2dm");
  // Closed before the file is read back, so that the text compared is complete.
  zan::unit_close(pre::unit_summary);
  EXPECT_EQ(pretest::read_file(dir / "case_OUT.dat"), "\n *** ERROR: unable to open IC 2DM file named none.2dm\n");
}

TEST_F(ZoneFileTest, OverbankCells) {
  // element ids are the cell numbers here; a later card for a cell overrides an earlier one
  file("overbank.2dm",
       "MESH2D\nE3T 9 1 2 3 5\nE6T 2 1 2 3 4 5 6 5\nE3T 4 1 2 3 5\nE4Q 2 1 2 3 4 5\nE3T 2 1 2 3 1\nND 1 0 0 0\n"
       "E3T 7 1 2 3 5\n");
  // Goes in as the material id that marks overbank cells, 5, and comes back as the number of such
  // cells.
  int n_overbank = 5;
  std::vector<int> overbank;
  pre::rd_overbank_cells("overbank.2dm", n_overbank, msh.NCELLT, overbank);
  // Cards for 9, 4 and 2 name material 5, but the later E3T card gives cell 2 material 1, so cells
  // 4 and 9 remain. The E6T card is passed over, and cell 7 stands behind the ND card.
  EXPECT_EQ(n_overbank, 2);
  // The list is filled from entry 1 in ascending cell order, though the card of cell 9 comes first
  // in the file.
  EXPECT_EQ(std::vector<int>(overbank.begin() + 1, overbank.begin() + 3), (std::vector<int>{4, 9}));
  EXPECT_NE(screen.str().find(" 1. Total number of OVERBAK cells =     3\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "case_cellid_TEC.dat"));  // written whatever the option switch

  const struct {
    std::string card, message;
    long code;
  } refused[] = {
      {"E3T 10 1 2 3 5",
       "Stopped in rd_overbank_cells: element id 10 is not a cell of the mesh (1 to 9) (line 2 of bad.2dm)", 10},
      {"E3T 0 1 2 3 5",
       "Stopped in rd_overbank_cells: element id 0 is not a cell of the mesh (1 to 9) (line 2 of bad.2dm)", 0},
      {"E3T x 1 2 3 5",
       "Stopped in rd_overbank_cells: element id x is not a cell of the mesh (1 to 9) (line 2 of bad.2dm)", 0},
  };
  for (const auto& r : refused) {
    file("bad.2dm", "MESH2D\n" + r.card + "\n");
    // The successful call above left the cell count 2 in this variable, so the material id has to
    // be put back before each reading.
    n_overbank = 5;
    const zan::Stop stop = stop_of([&] { pre::rd_overbank_cells("bad.2dm", n_overbank, msh.NCELLT, overbank); });
    EXPECT_EQ(stop.what(), r.message);
    EXPECT_EQ(stop.code, r.code) << r.card;
  }
}

TEST_F(ZoneFileTest, SedimentDroppingZones) {
  file("drop.2dm", zone_2dm({3, 7, 3, 0, 7, 7, 1, 1, 3}));
  std::vector<int> cells(pre::max_drop_cells + 1, 0), ncell(3, 0);
  int size = 0;
  // The ids start at entry 1: dropping zone 1 is material 7 and zone 2 is material 3. The cells of
  // the zones follow one another in a single list, so 2 5 6 comes before 1 3 9, and ncell tells
  // where one zone ends and the next begins.
  pre::rd_zone_sed_drop("drop.2dm", 2, {0, 7, 3}, cells, ncell, size);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(ncell, (std::vector<int>{0, 3, 3}));
  EXPECT_EQ(std::vector<int>(cells.begin() + 1, cells.begin() + 7), (std::vector<int>{2, 5, 6, 1, 3, 9}));
  EXPECT_NE(screen.str().find("    Zone  2 has the total number of cells of     3\n"), std::string::npos);

  // Material 4 occurs on no card, so dropping zone 2 is empty. The code names the zone's place in
  // the list, 2, and not the material id.
  const zan::Stop empty = stop_of([&] { pre::rd_zone_sed_drop("drop.2dm", 2, {0, 7, 4}, cells, ncell, size); });
  EXPECT_STREQ(empty.what(), "Number of cells are 0 for zone=");
  EXPECT_EQ(empty.code, 2);
}

TEST_F(ZoneFileTest, DroppingZonesOfTwoBigZonesStopAtTheLimit) {
  // Replaces the 9-cell mesh: the limit on dropping cells can only be passed with a mesh of more
  // than 10000 cells.
  read_mesh_file(data_file("meshes/3Slopes_Counter.2dm"));
  std::string text;
  for (int ic = 1; ic <= msh.NCELLT; ++ic)
    text += "E3T " + std::to_string(ic) + " 1 2 3 " + (ic <= 6000 ? "1" : ic <= 12000 ? "2" : "3") + "\n";
  file("drop.2dm", text);
  std::vector<int> cells(pre::max_drop_cells + 1, 0), ncell(3, 0);
  int size = 0;
  const zan::Stop stop = stop_of([&] { pre::rd_zone_sed_drop("drop.2dm", 2, {0, 1, 2}, cells, ncell, size); });
  EXPECT_STREQ(stop.what(), "Stopped in rd_block_prop ZONE_DEFINITION");
  // Each zone has 6000 cells and fits alone. The limit is passed within the second one: 6000 +
  // 4001 = 10001.
  EXPECT_EQ(stop.code, 10001);
}

// The mobile-bed options that read zone files, asked in the special-options dialogue.
TEST_F(ZoneFileTest, OverbankAndDroppingQuestions) {
  pd.hide_flag = 0;
  pd.MOD_EROSION = 2;
  // The ids run from 9 down, so the second and fourth cards, with material 5, carry the ids 8 and
  // 6. One file thus gives different cells to the two readers: 6 and 8 by id, 2 and 4 by card
  // order.
  file("zones.2dm", zone_2dm({1, 5, 1, 5, 2, 2, 1, 1, 1}));
  // Empty rate files are enough, since the dialogue gets through with them; a missing one is
  // refused further down.
  file("rate1.dat", "");
  file("rate2.dat", "");
  // The first four lines answer earlier questions and the OFF line a later one. Between them come
  // the overbank material and file, the number of dropping zones, their rate files, and the zone
  // file with one material id per zone.
  open_script("1\n\n\n\n5\nzones.2dm\n2\nrate1.dat rate2.dat\nzones.2dm 2 5\nOFF OFF OFF OFF\n");
  pre::ask_special_options(wb);
  EXPECT_EQ(spo.N_OVERBANK, 2);
  // the overbank reader takes the element ids (counted down in this file) as cell numbers
  EXPECT_EQ(std::vector<int>(spo.overbank.begin() + 1, spo.overbank.begin() + 3), (std::vector<int>{6, 8}));
  EXPECT_EQ(spo.overbank_file, "zones.2dm");
  EXPECT_EQ(spo.n_sediment_addition, 2);
  EXPECT_EQ(spo.drop_file[2], "rate2.dat");
  EXPECT_EQ(spo.drop_zone_ncell, (std::vector<int>{0, 2, 2}));
  // Zone 1 takes material 2, which is on cards 5 and 6; zone 2 takes material 5, on cards 2 and 4.
  EXPECT_EQ(std::vector<int>(spo.drop_cells.begin() + 1, spo.drop_cells.begin() + 5), (std::vector<int>{5, 6, 2, 4}));
  EXPECT_EQ(spo.size_sediment_addition, 4);
  EXPECT_TRUE(fs::exists(dir / "case_cellid_TEC.dat"));
  EXPECT_TRUE(fs::exists(dir / "case_sediment_drop_zone_TEC.dat"));
  EXPECT_NE(echo().find("// Overbank Treatment? ( >0 means YES and gives the material ID in the 2DM file\n5\n"
                        "// 2DM File Name for OVERBANK cells\nzones.2dm\n// Number of Sediment Dropping Zones Used\n2\n"
                        "// List of File Names containing Sediment Dropping rate into each zone of a river\n"
                        "rate1.dat rate2.dat\n"
                        "// 2DM_File ID1 ID2 ... Material ID in 2DM matches the Sediment Dropping Zone ID\n"
                        "zones.2dm 2 5\n"),
            std::string::npos);

  const std::string before = "1\n\n\n\n";
  // An overbank answer of 0 means no and asks for no file, so the cases starting with 0 go
  // straight to the dropping questions.
  const struct {
    std::string answers, message;
    zan::Stop::Kind kind;
  } refused[] = {
      {"5 6\n", "one Integer is needed", zan::Stop::answer},
      {"5\nzones.2dm more\n", "One entry, FILENAME, is needed", zan::Stop::answer},
      {"5\nnone.2dm\n", "OVERBANK 2DM file does not exist", zan::Stop::answer},
      {"0\n1 2\n", "Only one integer, N_ZONE, is needed", zan::Stop::answer},
      {"0\n2\nrate1.dat\n", "N_ZONE number of file names are needed, Try again", zan::Stop::answer},
      {"0\n1\nnone.dat\n", "Sediment Dropping data file does not exist", zan::Stop::answer},
      {"0\n1\nrate1.dat\nzones.2dm\n", "1+N_ZONE entries are needed: 2DM_FILE id1 id2 ...", zan::Stop::answer},
      {"0\n1\nrate1.dat\nnone.2dm 1\n", "2DM file does not exist", zan::Stop::answer},
  };
  for (const auto& r : refused) {
    pd.hide_flag = 0;
    pd.MOD_EROSION = 2;
    // Set again for each case, as the input unit decides how a refused answer ends: from a script
    // the stop carries the message and the kind answer.
    pd.unit_in = pre::unit_script;
    open_script(before + r.answers);
    const zan::Stop stop = stop_of([&] { pre::ask_special_options(wb); });
    EXPECT_EQ(stop.what(), r.message) << r.answers;
    EXPECT_EQ(stop.kind, r.kind) << r.answers;
  }
  // a missing rate file ends the run on the keyboard too
  pd.unit_in = pre::unit_keyboard;
  type(before + "0\n1\nnone.dat\n");
  const zan::Stop stop = stop_of([&] { pre::ask_special_options(wb); });
  // On the keyboard the stop is plain, and the explanation is looked for on the screen.
  EXPECT_EQ(stop.kind, zan::Stop::plain);
  EXPECT_NE(screen.str().find(" *** Sediment Dropping data file does not exist      Try Again!"), std::string::npos);
}

TEST_F(ZoneFileTest, BankZones) {
  file("zones.2dm", zone_2dm({0, 2, 0, 0, 0, 0, 0, 0, 1}));
  std::vector<int> deposition(10, 0);
  int n_deposition = -1;
  pre::rd_zone_bank_dep("zones.2dm", deposition, n_deposition);
  // The count is the highest zone number in the file. The starting value -1 shows that the reader
  // sets it.
  EXPECT_EQ(n_deposition, 2);
  EXPECT_EQ(deposition, (std::vector<int>{0, 0, 2, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_NE(screen.str().find(" Total number of Bank Deposition Zones =  2\n"), std::string::npos);

  // the vertices of cells 2 (4 5 3) and 9 (6 3 7) move, shared ones too
  std::vector<int> vert_bank(10, 5);
  pre::rd_zone_remesh("zones.2dm", vert_bank);
  // 0 marks a vertex that may move and -1 one that stays. The starting value 5 is left only in
  // entry 0, so each of the nine vertices was written.
  EXPECT_EQ(vert_bank, (std::vector<int>{5, -1, -1, 0, 0, 0, 0, 0, -1, -1}));
}

// The check file of a zone reader: the mesh with the zone of every cell.
TEST_F(ZoneFileTest, TecplotCheckFiles) {
  // The hidden options have to be switched on for rd_block_prop to write its check file.
  pd.hide_flag = 0;
  pd.case_name = "run1";
  file("zones.2dm", zone_2dm({1, 2, 3, 1, 2, 3, 1, 2, 3}));
  std::vector<int> zones(10, 0);
  int nzone = 0;
  pre::rd_block_prop(2, nzone, zones, "zones.2dm", "2DM");
  EXPECT_NE(screen.str().find("\n A _TEC.dat file is generated that has the Zone ID info at each cell\n"),
            std::string::npos);
  const std::string tec = pretest::read_file(dir / "run1_MatID_TEC.dat");
  // The text is cut before the second coordinate, which leaves the whole header and the first X
  // value to compare.
  EXPECT_EQ(tec.substr(0, tec.find(" -1.60129301E+02")),
            " TITLE = \"PKOPre Mesh Output: Unstructured\"\n"
            " VARIABLES = \"X\" \"Y\" \"ELEV\" \"VAR\"\n"
            " ZONE T=\"Zone-Un-1\",N=           9 ,E=           9 ,ET=QUADRILATERAL,F=FEBLOCK\n"
            " DT=(DOUBLE DOUBLE DOUBLE DOUBLE )\n"
            " VARLOCATION=(4=CELLCENTERED)\n"
            " -2.28428360E+01");
  EXPECT_NE(tec.find("\n  1.74463340E+02  1.87571093E+02  3.35895666E+02  3.43484365E+02\n"), std::string::npos);
  // Values stand five to a line, so nine zones fill one full line and one of four. The cell list
  // follows directly; a triangle repeats its last vertex to make four corners, as in 4 5 3 3.
  EXPECT_NE(tec.find("\n  1.00000000E+00  2.00000000E+00  3.00000000E+00  1.00000000E+00  2.00000000E+00\n"
                     "  3.00000000E+00  1.00000000E+00  2.00000000E+00  3.00000000E+00\n"
                     "       2       3       1       1\n       4       5       3       3\n"),
            std::string::npos);
  // Four numbers of width 8 and two line ends make 34 characters, the last cell's line, so nothing
  // may follow it.
  EXPECT_EQ(tec.substr(tec.size() - 34), "\n       6       3       7       7\n");

  // The first argument picks the check file's name: 1 for gradation and 2 for MatID. A 3 has no
  // name and stops.
  pre::rd_block_prop(1, nzone, zones, "zones.2dm", "2DM");
  EXPECT_TRUE(fs::exists(dir / "run1_gradation_TEC.dat"));
  EXPECT_STREQ(stop_of([&] { pre::rd_block_prop(3, nzone, zones, "zones.2dm", "2DM"); }).what(),
               "Stopped in rd_block_prop PRINT1");

  // a ZANMAT file gives the zones as well
  file("zones.zanmat", "ZANMAT\nNMATERIALS 4\nDEFAULTMATERIAL 1\nMATERIAL 3 2 5\n");
  pre::rd_block_prop(2, nzone, zones, "zones.zanmat", "zanmat");
  EXPECT_EQ(nzone, 3);
  EXPECT_EQ(zones, (std::vector<int>{0, 1, 3, 1, 1, 3, 1, 1, 1, 1}));

  const std::vector<double> values(10, 0.0);
  pd.IGFORM = 1;
  EXPECT_STREQ(stop_of([&] { pre::tecplt_pre(2, msh.LCLVT1, msh.LCLVT2, values, "_x"); }).what(), "Stopped in tecplt");
  // This output form passes the check that refused 1, so the call below can reach the check of the
  // corner count.
  pd.IGFORM = 4;
  // Works on a copy, so that the offsets of the global mesh stay as they were.
  std::vector<int> five_corners = msh.LCLVT1;
  five_corners[2] = 5;  // cell 1 runs over five entries of the list
  const zan::Stop stop = stop_of([&] { pre::tecplt_pre(2, five_corners, msh.LCLVT2, values, "_x"); });
  EXPECT_STREQ(stop.what(), "Stopped in tecplt NVTX");
  EXPECT_EQ(stop.code, 5);
}

}  // namespace
