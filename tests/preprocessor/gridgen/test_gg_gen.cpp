// The command-file interpreter: lines cut into commands at semicolons, comments, the end of
// the file, the commands that set the mesh kind, the scale, the blocks, the user points and
// the input of the unstructured generator, and every refusal with its message and code.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "preprocessor/gridgen/gg_gen.hpp"
#include "tests/preprocessor/gridgen/gridgen_fixture.hpp"

namespace {

using ggtest::gg;
using ggtest::GridGenTest;
using ggtest::msh;
using ggtest::pd;

// Feeds short command texts to the interpreter and checks either the module data left in gg, msh
// and pd or the stop the run ends with. The texts stand in tables; a loop puts the module data
// back with fresh(), runs one row and compares. Texts that should run to their end carry an END or
// STOP, while many of those that should be refused leave it out. The last test calls the semicolon
// splitter directly, without a command file.
const std::string structured = "MESH-TYPE STRUCTURED\n";
// One block of 3 x 3 x 1 points, the least a row needs before it can test BLOCK or the commands
// that work on a block.
const std::string one_block = structured + "SIZE 1 3 3 1\n";

// The line once for each n in `from` to `to`, both included, with n in place of each '#':
// "BD-POINT # #.5 2 3" at n = 5 gives "BD-POINT 5 5.5 2 3". The tables use it for consecutive IDs
// and for running past the table limits.
std::string repeated(const std::string& line_with_n, int from, int to) {
  std::string text;
  for (int n = from; n <= to; ++n) {
    std::string line = line_with_n;
    // The search starts again from the front after each replacement; it ends because the digits
    // put in never contain a '#'.
    for (std::size_t at = line.find('#'); at != std::string::npos; at = line.find('#'))
      line.replace(at, 1, std::to_string(n));
    text += line + "\n";
  }
  return text;
}

// n words "1" after a blank each.
std::string ones(int n) {
  // The blank in front lets the result follow a command word directly: "SIZE" + ones(40) is a
  // command of 41 words.
  std::string text;
  for (int k = 0; k < n; ++k) text += " 1";
  return text;
}

// Command files that run to their END, and what they leave.
TEST_F(GridGenTest, CommandsThatRun) {
  const struct {
    const char* name;
    std::string text;
    // Captures nothing, since the results lie in the module data; it must therefore run before the
    // next row's fresh() wipes them.
    std::function<void()> check;
  } cases[] = {
      {"STR selects a structured grid", "MESH-TYPE STR\nEND\n", [] { EXPECT_EQ(pd.IGFORM, 1); }},
      {"unstr in lower case an unstructured mesh", "mesh-type unstr\nEND\n", [] { EXPECT_EQ(pd.IGFORM, 2); }},
      {"STOP ends the file", "MESH-TYPE STR\nSTOP\nMESH-TYPE UNSTR\n", [] { EXPECT_EQ(pd.IGFORM, 1); }},
      {"! ends the words of a command", "SCALE 2.0 ! x\nEND\n", [] { EXPECT_EQ(pd.GSCALE, 2.0); }},
      {"a # command skips the rest of its line",
       "MESH-TYPE STR\nBD-POINT 1 0 0 0; #x; BD-POINT 2 1 0 0\nEND\n", [] { EXPECT_EQ(gg.NBDP, 1); }},
      {"a // line and a ! line define nothing", "// SCALE 5; SCALE 3\n   ! SCALE 4; SCALE 6\n\nEND\n",
       [] { EXPECT_EQ(pd.GSCALE, 1.0); }},
      {"END in mid-line ends the file",
       "MESH-TYPE STR\nBD-POINT 1 0 0 0; END; BD-POINT 2 1 0 0\nBD-POINT 2 1 0 0\nthe rest is not read\n",
       [] { EXPECT_EQ(gg.NBDP, 1); }},
      {"a line is read as its first 300 columns",
       // "2.5" stands in columns 299 to 301, and the END after it is cut off
       "MESH-TYPE STR; SCALE" + std::string(278, ' ') + "2.5; END\nEND\n", [] { EXPECT_EQ(pd.GSCALE, 2.0); }},
      {"BD-POINTs in their table",
       "MESH-TYPE STR\nBD-POINT 1 0 0 0\nbd-point 2 1.5 -2 3e1\nEND\n",
       [] {
         // The tables count from 1, so the second point is at index 2. The row also shows that a
         // command word in lower case is taken and that 3e1 reads as 30.
         EXPECT_EQ(gg.NBDP, 2);
         EXPECT_EQ(gg.ID_NODE[2], 2);
         EXPECT_EQ(gg.BDP[2], (std::array<double, 3>{1.5, -2.0, 30.0}));
       }},
      {"BKG-POINT SAME-AS takes the BD-POINTs",
       "mesh-type unstr\n" + repeated("BD-POINT # #.5 2 3", 1, 5) + "BKG-POINT SAME-AS\nBKG-POINT 6 7 8 9\nEND\n",
       [] {
         // SAME-AS brings in the five BD-POINTs as background points 1 to 5, so the next BKG-POINT
         // has to carry ID 6; another number would be refused as not consecutive.
         EXPECT_EQ(gg.NBKP, 6);
         EXPECT_EQ(gg.BKP[5], gg.BDP[5]);
         EXPECT_EQ(gg.BKP[6], (std::array<double, 3>{7.0, 8.0, 9.0}));
       }},
      {"the background data of the unstructured generator",
       "mesh-type unstr\nUNIFORM-ELEMENT 2.5\nBKG-POINT 1 0 0 0\nBKG-POINT 2 1 0 0\nBKG-POINT 3 0 1 0\n"
       "ELEMENT-FEATURE 3 1 2 3 4 5\nBKG-ELEMENT 1 1 2 3\nEND\n",
       [] {
         // UNIFORM-ELEMENT leaves two marks, the size in HUNIF and the flag IUNIF.
         EXPECT_EQ(gg.HUNIF, 2.5);
         EXPECT_EQ(gg.IUNIF, 1);
         // Stored under the background point named first in the command, here 3; the five values
         // after it fill the array in their order.
         EXPECT_EQ(gg.element_feature[3], (std::array<double, 5>{1, 2, 3, 4, 5}));
         EXPECT_EQ(gg.NBKEL, 1);
         EXPECT_EQ(gg.BKEL[1], (std::array<int, 3>{1, 2, 3}));
       }},
      {"blocks follow each other in the points",
       structured + "SIZE 1 3 2 1\nSIZE 2 4 5 1\nBD-POINT 1 0 0 0\nBLOCK 1\nBLOCK 2\nEND\n",
       [] {
         // Block 1 has 3 x 2 = 6 points, so block 2 starts after offset 6 and its 4 x 5 = 20
         // points end at 26. The entry past the last block holds that total, and X has 27 elements
         // because points are numbered from 1 and element 0 is not a point.
         EXPECT_EQ(msh.NBLOCK, 2);
         EXPECT_EQ(msh.blk_vert_ofs[2], 6);
         EXPECT_EQ(msh.blk_vert_ofs[3], 26);
         EXPECT_EQ(msh.X.size(), 27u);
         EXPECT_EQ(gg.blk_cur, 2);
         EXPECT_EQ(gg.blk_im, 3);
         EXPECT_EQ(gg.blk_jm, 4);
         EXPECT_EQ(gg.blk_km, 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a row would start from its predecessors' data: one row sets the scale to 2.0,
    // and a later one expects 1.0 after nothing but comment lines.
    fresh();
    run_commands(c.text);
    c.check();
  }
}

// SIZE before MESH-TYPE is ignored with a warning: the block it meant does not exist, and
// the first command that needs the points stops for the missing mesh kind.
TEST_F(GridGenTest, SizeBeforeMeshTypeIsIgnored) {
  // The stop comes from BLOCK, not from SIZE, which only warns and lets the run go on.
  const zan::Stop stop = stop_running("SIZE 1 21 11 1\nBLOCK 1\nEND\n");
  EXPECT_STREQ(stop.what(), "stopped in gg_gen igform");
  EXPECT_EQ(stop.code, 1);
  // The warning speaks of an unstructured mesh although no kind has been chosen yet.
  EXPECT_TRUE(shown("\n *** Warning: SIZE command is ignored as it is not used by unstructured mesh\n"));
  EXPECT_EQ(msh.NBLOCK, 0);
}

// Framed stops: the message (the part before a detail added after ": ") and the code.
TEST_F(GridGenTest, CommandsRefused) {
  const struct {
    // The message is compared whole, with its leading blank and with the detail after ": " where
    // there is one.
    std::string text, message;
    // Often the value at fault: the number of words found, the position of the word that does not
    // read, or the block or point asked for. "SCALE 2.0 // x" gives 4 because // in mid-command
    // counts as a word, unlike !. A code of 0 is still a stop, as for background point 0.
    long code;
  } cases[] = {
      {"MESH-TYPE ST\nEND\n", " Wrong MESH-TYPE, STR or UNSTR only", 1},
      {"MESH-TYPE\nEND\n", " MESH-TYPE needs 2 words", 1},
      {"SCALE 2.0 // x\nEND\n", " SCALE command needs 2 words only", 4},
      {"SCALE abc\nEND\n", " SCALE command needs 2 words only: word 2, \"abc\" is not a finite number", 2},
      {"SCALE 0\nEND\n", " SCALE command wrong: the scale (mesh-file units per metre) must be above 0", 1},
      {"SCALE -2\nEND\n", " SCALE command wrong: the scale (mesh-file units per metre) must be above 0", 1},
      {structured + "SIZE 2 3 3 1\n", " SIZE command wrong in IBLK", 2},
      {structured + repeated("SIZE # 2 2 1", 1, 50), " SIZE command wrong in IBLK", 50},
      {structured + "SIZE 1 3 3\n", " SIZE command needs 5 entries NWDS", 4},
      {structured + "SIZE 1 3 x 1\n", " SIZE command wrong LMN", 5},
      {structured + "SIZE 1 3 3 2\n", " SIZE command wrong LMN: two-dimensional grids only, K must be 1", 2},
      {structured + "SIZE 1 1 3 1\n",
       " SIZE command wrong LMN: block 1 of 1 x 3 points; a block needs 2 or more points along I and along J", 1},
      {structured + "SIZE 1 30000 30000 1\n",
       " SIZE command wrong LMN: the blocks up to block 1 hold more points than a mesh can number", 1},
      {one_block + "BD-POINT 1 0 0 0\nSIZE 2 3 3 1\n",
       " SIZE command wrong in IBLK: block 2 comes after a command that made the points of the blocks; every SIZE "
       "comes first",
       2},
      {structured + "BD-POINT 1 0 0 0; BD-POINT 3 1 0 0\nEND\n", "ID of BD-POINT command nonconsective", 401},
      {structured + "BD-POINT 1 abc 0 0\n", " BD-POINT command needs 5 words: word 3, \"abc\" is not a finite number", 5},
      {structured + "BD-POINT 1.0 0 0 0\n", " BD-POINT command needs 5 words: word 2, \"1.0\" is not an integer", 5},
      {structured + "BD-POINT 1 0 0\n", " BD-POINT command needs 5 words", 4},
      {structured + repeated("BD-POINT # 0 0 0", 1, 1001), "NBDP exceeds MAXBDP in gg_gen", 1},
      {one_block + "SIZE 2 3 3 1\nBLOCK 2\n", " BLOCK command wrong Lblock", 2},
      {one_block + "BLOCK x\n", " BLOCK command wrong Lblock", 2},
      {one_block + "BLOCK\n", " BLOCK command wrong NWDS", 1},
      {one_block + "BLOCK 1\nBLOCK 2\n", " BLOCK command wrong Lblock: block 2 has no SIZE command (1 blocks)", 2},
      {structured + "BLOCK 1\n", " BLOCK command wrong Lblock: block 1 has no SIZE command (0 blocks)", 1},
      {one_block + "MESH-TYPE UNSTR\nBLOCK 1\n", " BLOCK command wrong Lblock: blocks belong to MESH-TYPE STRUCTURED", 1},
      {"MESH-TYPE UNSTR\nBD-POINT 1 0 0 0\nILINE 1 1 1 2 1 1 1.0\n",
       "Wrong ILINE command: block commands belong to MESH-TYPE STRUCTURED", 1},
      {"MESH-TYPE UNSTR\nUNIFORM-ELEMENT 1 2\n", "UNIFORM-ELEMENT command needs 2 words", 3},
      {"MESH-TYPE UNSTR\nBKG-POINT 1 0 0\n", " BKG-POINT command needs 5 words", 4},
      {"MESH-TYPE UNSTR\nBKG-POINT 2 0 0 0\n", "ID of BKG-POINT command nonconsective", 1},
      {"MESH-TYPE UNSTR\nBKG-POINT 1 0 zero 0\n",
       " BKG-POINT command needs 5 words: word 4, \"zero\" is not a finite number", 5},
      {"MESH-TYPE UNSTR\n" + repeated("BKG-POINT # 0 0 0", 1, 10001), "NBKP exceeds MXBKP in gg_gen", 1},
      {"MESH-TYPE UNSTR\nELEMENT-FEATURE 1 1 1 0 0\n", "ELEMENT-FEATURE command needs 7 words", 6},
      {"MESH-TYPE UNSTR\nELEMENT-FEATURE 10001 1 1 1 0 0\n",
       "ELEMENT-FEATURE command wrong: background point 10001 is outside 1 to 10000", 10001},
      {"MESH-TYPE UNSTR\nELEMENT-FEATURE 0 1 1 1 0 0\n",
       "ELEMENT-FEATURE command wrong: background point 0 is outside 1 to 10000", 0},
      {"MESH-TYPE UNSTR\nBKG-POINT 1 0 0 0\nBKG-POINT 2 1 0 0\nBKG-ELEMENT 1 1 2 3\n",
       "BKG-ELEMENT command wrong: background point 3 of element 1 is not defined (2 background points)", 3},
      {"MESH-TYPE UNSTR\nBKG-POINT SAME-AS\nBKG-ELEMENT 1 0 1 1\n",
       "BKG-ELEMENT command wrong: background point 0 of element 1 is not defined (0 background points)", 0},
      {"MESH-TYPE UNSTR\nBKG-ELEMENT 2 1 2 3\n", "ID of BKG-ELEMENT command nonconsective", 1},
      {"MESH-TYPE UNSTR\nBKG-ELEMENT 1 1 2\n", "BKG-ELEMENT command needs 5 words", 4},
      {"MESH-TYPE UNSTR\nBKG-POINT 1 0 0 0\nBKG-POINT 2 1 0 0\nBKG-POINT 3 0 1 0\n" +
           repeated("BKG-ELEMENT # 1 2 3", 1, 10001),
       "NBKEL exceeds MXBKEL in prcss", 1},
      {structured + "SIZE" + ones(40) + "\n", "Command has wrong number of words gg_gen", 1},
      {"MESH-TYPE UNSTR\nUGRID-GENERATION\n", "UGRID-GENERATION needs BD-LINE commands: no boundary is given", 1},
      {"MESH-TYPE UNSTR\nBD-LINE STRAIGHT 1 1 2\n", "BD-LINE command wrong: BD-POINT 1 is not defined", 1},
      {structured + "BD-PC FROM map.map\n", "SMS MAP file does not exist in gg_rd_point", 1},
      {structured + "BD-PC TO map.map\n", " BD-PC FROM filename command is wrong", 1},
      {structured + "BD-PC FROM " + std::string(111, 'm') + "\n", "file name too long gg_gen BD_PC", 1},
      {one_block + "BLOCK 1\nISPLINE 1 1 1 3 0 0 1\n", "Wrong ISPLINE command Npoint.ge.4 needed", 0},
  };
  for (const auto& c : cases) {
    // Cut short because some texts run to more than 10,000 lines.
    SCOPED_TRACE(c.text.substr(0, 200));
    fresh();
    const zan::Stop stop = stop_running(c.text);
    // Tells a refusal from a file that merely ran out: had a row without END been accepted, the
    // run would end in the plain stop for an incomplete file.
    EXPECT_EQ(stop.kind, zan::Stop::fatal);
    // The message of the row is a std::string, so this compares characters and not pointers;
    // against a bare literal EXPECT_STREQ is needed.
    EXPECT_EQ(stop.what(), c.message);
    EXPECT_EQ(stop.code, c.code);
  }
}

// A wrong command and a file without END stop without a code, with their own lines; the
// command before a final semicolon runs, and the empty command after it is the wrong one.
TEST_F(GridGenTest, WrongCommandAndIncompleteFile) {
  // The row number counts the lines of the file, blank and comment lines included: BOLCK is in row
  // 4 because the file opens with an empty line. COMMAND= shows the whole line, even where only
  // the part after the semicolon is wrong.
  const struct {
    std::string text, lines;
  } cases[] = {
      {"MESH-TYPE STR\nBD-POINT 1 0 0 0;\nEND\n",
       " *** Fatal Error:\n     Wrong Command at row number=     2\n     COMMAND=BD-POINT 1 0 0 0;"},
      {"\nMESH-TYPE STR\nSIZE 1 2 2 1\nBOLCK 1\n",
       " *** Fatal Error:\n     Wrong Command at row number=     4\n     COMMAND=BOLCK 1"},
      {"MESH-TYPE STR\n\n// comment\n", "\n *** Error: Commands in the input file is incomplete!\n     File line number =    3"},
      {"", "\n *** Error: Commands in the input file is incomplete!\n     File line number =    0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fresh();
    const zan::Stop stop = stop_running(c.text);
    EXPECT_EQ(stop.kind, zan::Stop::plain);
    EXPECT_EQ(stop.what(), c.lines);
  }
  // The last row was the empty file, run on fresh data, so the point that the first row made is
  // gone and its effect has to be looked at separately.
  EXPECT_EQ(gg.NBDP, 0);
  SetUp();
  // The first row once more, now to look at the data behind the stop: BD-POINT 1 was carried out
  // before the empty command after the semicolon ended the run.
  stop_running("MESH-TYPE STR\nBD-POINT 1 0 0 0;\nEND\n");
  EXPECT_EQ(gg.NBDP, 1);
}

// Bounds are columns counted from 1, with 0 before the first command; a command lies between two
// neighbouring bounds. In ";A;B;;" the semicolons stand in columns 1, 3, 5 and 6. The one in
// column 1 separates nothing, so the bounds are 0, 3, 5, 6 and four commands result, the last
// being what follows column 6.
TEST_F(GridGenTest, SplitSemicolon) {
  pre::CommandBounds bounds{};
  int count = 0;
  pre::split_semicolon(";A;B;;", count, bounds);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(bounds[0], 0);
  EXPECT_EQ(bounds[1], 3);
  EXPECT_EQ(bounds[2], 5);
  EXPECT_EQ(bounds[3], 6);
  // The closing bound, one past column 400, is the same for a text of 6 characters as for one of
  // 400.
  EXPECT_EQ(bounds[4], 401);
  // The fullest case: columns 2 to 400 give 399 separators and so 400 commands, and with the
  // closing bound at index 400 the array needs 401 entries.
  pre::split_semicolon(std::string(400, ';'), count, bounds);
  EXPECT_EQ(count, 400);
  EXPECT_EQ(bounds[399], 400);
  EXPECT_EQ(bounds[400], 401);
}

}  // namespace
