// The channel network's control file: its keywords and values, the boundary records with
// their series, the item count of a line, the record checks' reports, the files it opens.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/units.hpp"
#include "solver/watershed/network/channel_read.hpp"
#include "solver/watershed/network/network_data.hpp"
#include "tests/solver/watershed/network_files.hpp"

namespace control_file_test {

using nettest::control_text;
using nettest::geometry_text;
using nettest::with;
using sol::zan1d;
namespace fs = std::filesystem;

// The fixture adds no members; it gives these tests a suite name of their own over the shared
// network set-up. Most of them edit a control text, read it through the inherited helpers and then
// look at either the global zan1d or the reports of the refusal.
struct ControlFileTest : nettest::NetworkTest {};

// Edits of the control file that read, each with what it sets.
TEST_F(ControlFileTest, KeywordsAndBoundariesThatRead) {
  // Most rows change one spot of the same control text, so a failing check points at the rule
  // named in the row. The checks capture nothing: they read the global zan1d, which holds the
  // result of the latest read, and so must run before the next row is read.
  const struct {
    const char* what;
    std::string control;
    std::function<void()> check;
  } rows[] = {
      {"the file as it stands", control_text,
       [] {
         // DYNAMIC gives 2 and DIFUSSIVE, spelled that way, gives 1. The usual spelling is refused
         // in RefusalsNameTheLine, so existing control files depend on this one.
         EXPECT_EQ(zan1d.flow_solver, 2);
         EXPECT_EQ(zan1d.sediment, 0);
         EXPECT_EQ(zan1d.roughness, 1);
         EXPECT_EQ(zan1d.dry_flag, 1);
         EXPECT_EQ(zan1d.dt_channel, 20.0);
         EXPECT_EQ(zan1d.title, "THREE");
         EXPECT_EQ(zan1d.n_classes, 1);
         // a BCT after a BCF series: the line that ended the series is read again
         EXPECT_EQ(zan1d.sec(1).bc_type, sol::bc_flow_series);
         EXPECT_EQ(zan1d.sec(1).bc_id, 1);
         // No boundary record falls on section 2, so it keeps xc_read, the mark of a section
         // without a boundary.
         EXPECT_EQ(zan1d.sec(2).bc_type, sol::xc_read);
         EXPECT_EQ(zan1d.sec(3).bc_type, sol::bc_rating);
         EXPECT_EQ(zan1d.sec(3).bc_id, 1);
         // Flow series and rating curves have separate stores, each indexed by id less one. Both
         // boundaries here have id 1 and both land at index 0 without a clash.
         const sol::FlowSeries& f = zan1d.bc_flow[0];
         EXPECT_EQ(f.npair, 2);
         EXPECT_EQ(f.time, (std::vector<double>{0, 3600}));
         EXPECT_EQ(f.flow, (std::vector<double>{1, 2}));
         const sol::RatingCurve& c = zan1d.rating_curve[0];
         EXPECT_EQ(c.npair, 2);
         // The columns of a BCR pair are discharge, then stage: "BCR 5 11" is a discharge of 5 at
         // stage 11. A BCF pair is time, then flow.
         EXPECT_EQ(c.flow, (std::vector<double>{0, 5}));
         EXPECT_EQ(c.stage, (std::vector<double>{9.8, 11}));
       }},
      {"DIFUSSIVE selects 1", with(control_text, "DYNAMIC", "DIFUSSIVE"), [] { EXPECT_EQ(zan1d.flow_solver, 1); }},
      {"lower case", with(with(with(control_text, "DYNAMIC", "difussive"), "MANNING", "Manning"), "DRY", "dry"),
       [] { EXPECT_EQ(zan1d.flow_solver, 1); }},
      {"SEDIMENT", with(control_text, "NOSEDIMENT", "sediment"), [] { EXPECT_EQ(zan1d.sediment, 1); }},
      {"comma after the file name", with(control_text, "geo.dat 1", "geo.dat,1"),
       [] { EXPECT_EQ(zan1d.n_xc, 3); }},
      {"comma and blank", with(control_text, "geo.dat 1", "geo.dat, 1"), [] { EXPECT_EQ(zan1d.n_xc, 3); }},
      {"halfway between two sections the first takes it", with(control_text, "BCT 0 0 2 1", "BCT 50 0 2 1"),
       [] {
         // The boundary at x = 50 is equally far from the sections at 0 and 100. The tie goes to
         // the lower number, and section 2 must stay unmarked, since one record sets one section
         // only.
         EXPECT_EQ(zan1d.sec(1).bc_type, sol::bc_flow_series);
         EXPECT_EQ(zan1d.sec(2).bc_type, sol::xc_read);
       }},
      {"the nearest section, off the line", with(control_text, "BCT 200 0 3 1", "BCT 170 30 3 1"),
       [] { EXPECT_EQ(zan1d.sec(3).bc_type, sol::bc_rating); }},
      {"comment lines among the boundary records", with(control_text, "BCF 3600 2\n", "BCF 3600 2\n! note\n"),
       [] { EXPECT_EQ(zan1d.bc_flow[0].npair, 2); }},
      {"a series of one pair, id 10", with(control_text, "BCT 0 0 2 1\nBCF 0 1\nBCF 3600 2", "BCT 0 0 2 10\nBCF 0 4"),
       [] {
         // The section keeps the id as written, counted from 1, while the store counts from 0, so
         // id 10 is found at index 9. Id 11 is refused below. The braces build a vector holding
         // the single value 4, not one of four elements.
         EXPECT_EQ(zan1d.sec(1).bc_id, 10);
         EXPECT_EQ(zan1d.bc_flow[9].flow, std::vector<double>{4});
       }},
  };
  for (const auto& row : rows) {
    // gtest has run SetUp once before the body; running it again gives each row a fresh start,
    // because zan1d is global and would otherwise carry one row's sections and series into the
    // next.
    SetUp();
    // An assertion rather than an expectation: after a failed read the row's check would index
    // sections and series that may not be there.
    ASSERT_TRUE(read_files(row.control, geometry_text, 3)) << row.what << ": " << stop_message;
    row.check();
  }
}

// Edits of the control file that are refused: the message and the value it names.
TEST_F(ControlFileTest, RefusalsNameTheLine) {
  // Keywords must match whole, so DYNAMICAL is refused as well as an unknown word. An emptied
  // keyword line is not skipped: it counts as the solver's line with no items, hence "wrong number
  // of data". "geo.dat ,1" fails the same way, as the blank before the comma makes a third item.
  const struct {
    std::string control;
    const char* message;
    // Mostly the line number in the file, comment lines included, which is why the solver, second
    // of the seven data lines, is at 3. A series without pairs is reported at its BCT line (9), a
    // bad pair at its own line (11). For "no such b.c. for bc" it is the refused type instead. At
    // the end of the file it is the line that could not be read: 1 for an empty file, 2 after a
    // single comment.
    double value;
  } rows[] = {
      {with(control_text, "DYNAMIC", "DIFFUSIVE"), "no such flow solver at line: ", 3},
      {with(control_text, "DYNAMIC", "DYNAMICAL"), "no such flow solver at line: ", 3},
      {with(control_text, "DYNAMIC", ""), "wrong number of data at line: ", 3},
      {with(control_text, "DYNAMIC", "DYNAMIC FLOW"), "wrong number of data at line: ", 3},
      {with(control_text, "NOSEDIMENT", "SEDIMENTS"), "no such sediment solver at line: ", 4},
      {with(control_text, "MANNING", "CHEZY"), "no such roughness method at line: ", 5},
      {with(control_text, "DRY", "WET"),
       "no such start of the network in simplechannel_input.dat (line 6 is DRY, the only one) at line: ", 7},
      {with(control_text, "\n20\n", "\ntwenty\n"), "error read channel input file at line: ", 6},
      {with(control_text, "\n20\n", "\n0\n"), "channel time step must be positive at line: ", 6},
      {with(control_text, "geo.dat 1", "geo.dat ,1"), "wrong number of data at line: ", 8},
      {with(control_text, "geo.dat 1", "geo.dat one"), "error read channel input file at line: ", 8},
      {with(control_text, "BCT 200 0 3 1", "BCT 200 0 1 1"), "no such b.c. for bc : ", 1},
      {with(control_text, "BCT 200 0 3 1", "BCT 200 0 6 1"), "no such b.c. for bc : ", 6},
      {with(control_text, "BCT 0 0 2 1", "BCT 0 0 2 11"), "no such b.c. id at line: ", 9},
      {with(control_text, "BCT 200 0 3 1", "BCT 200 0 3 0"), "no such b.c. id at line: ", 12},
      {with(control_text, "BCT 200 0 3 1", "BCT 200 0 0 3"), "no such b.c. id at line: ", 12},
      {with(control_text, "BCT 0 0 2 1\nBCF 0 1\nBCF 3600 2\n", "BCT 0 0 2 1\n"), "no data for b.c. at line: ", 9},
      {with(control_text, "BCR 0 9.8\nBCR 5 11\n", ""), "no data for b.c. at line: ", 12},
      {with(control_text, "BCF 3600 2", "BCF 0 2"), "times of b.c. series not increasing at line: ", 11},
      {with(control_text, "BCR 5 11", "BCR 5 9.8"), "stages of rating curve not increasing at line: ", 14},
      // a rating curve letting out less, or no more, for a higher stage
      {with(control_text, "BCR 5 11", "BCR 0 11"),
       "discharge of rating curve does not rise with the stage at section 3 (XST at line 8 of geo.dat) in "
       "simplechannel_input.dat at line: ",
       14},
      // boundaries placed where the river's water cannot enter or leave
      {with(control_text, "BCT 200 0 3 1", "BCT 100 0 5 0\nBCT 200 0 3 1"),
       "boundary at section 2 (XST at line 6 of geo.dat), inside river 1, not at one of its ends in "
       "simplechannel_input.dat at line: ",
       12},
      {with(with(control_text, "BCT 0 0 2 1", "BCT 200 0 2 1"), "BCT 200 0 3 1\nBCR 0 9.8\nBCR 5 11\n", "BCT 0 0 5 0\n"),
       "flow series at the downstream end of river 1, section 3 (XST at line 8 of geo.dat) in simplechannel_input.dat; "
       "are the sections of river 1 listed downstream first? at line: ",
       9},
      {with(with(control_text, "BCT 0 0 2 1\nBCF 0 1\nBCF 3600 2\n", "BCT 0 0 3 1\nBCR 0 10\nBCR 5 11\n"),
            "BCT 200 0 3 1\nBCR 0 9.8\nBCR 5 11\n", "BCT 200 0 5 0\n"),
       "rating curve at the upstream end of river 1, section 1 (XST at line 4 of geo.dat) in simplechannel_input.dat; "
       "are the sections of river 1 listed downstream first? at line: ",
       9},
      {with(control_text, "BCT 200 0 3 1", "BCT 200 0 0 2"),
       "junction 2 at section 3 (XST at line 8 of geo.dat) lists no river end in geo.dat (DJN at line 3) in "
       "simplechannel_input.dat at line: ",
       12},
      {with(control_text, "BCT 200 0 3 1", "BCT 200 0 0 1"),
       "junction 1, the upstream end of river 1 (section 1), given at section 3 (XST at line 8 of geo.dat) in "
       "simplechannel_input.dat; are the sections of river 1 listed downstream first? at line: ",
       12},
      // a flow series draws no water out of its end
      {with(control_text, "BCF 3600 2", "BCF 3600 -2"), "negative discharge of b.c. series at line: ", 11},
      // a file that ends before its seven lines, or holds none
      {control_text.substr(0, control_text.find("20\n")), "channel input file ends before its time step at line: ", 6},
      {"// only a comment\n", "channel input file ends before its title at line: ", 2},
      {"", "channel input file ends before its title at line: ", 1},
  };
  for (const auto& row : rows) {
    SetUp();
    EXPECT_FALSE(read_files(row.control, geometry_text, 3)) << row.message;
    expect_report(row.message, row.value);
    EXPECT_TRUE(shown(row.message)) << row.message;
  }
}

// An id or a section taken by a second boundary record would lose the first one's series or
// boundary: refused naming it and both records' lines. Two discharge series of id 1 (the
// second on section 2) lost the first river's flood.
TEST_F(ControlFileTest, IdsAndSectionsTakenTwice) {
  const struct {
    std::string control;
    const char* message;
    // The line of the record that holds the id or section comes first, then the line of the one
    // that tries to take it.
    double first, second;
  } rows[] = {
      {with(control_text, "BCT 200 0 3 1", "BCT 100 0 2 1\nBCF 0 5\nBCT 200 0 3 1"),
       "flow series id 1 given twice, at lines: ", 9, 12},
      {with(control_text, "BCT 200 0 3 1", "BCT 100 0 3 1\nBCR 0 9.9\nBCR 5 11\nBCT 200 0 3 1"),
       "rating curve id 1 given twice, at lines: ", 12, 15},
      {with(control_text, "BCT 200 0 3 1\nBCR 0 9.8\nBCR 5 11\n", "BCT 100 0 0 2\nBCT 200 0 0 2\n"),
       "junction id 2 given twice, at lines: ", 12, 13},
      {with(control_text, "BCT 200 0 3 1", "BCT 50 0 5 0\nBCT 200 0 3 1"),
       "boundary of cross section 1 given twice, at lines: ", 9, 12},
  };
  for (const auto& row : rows) {
    SetUp();
    // Repeats are found before positions are judged: in the junction row the first record alone
    // would be refused, as junction 2 lists no river end, yet the report is about the id given
    // twice.
    EXPECT_FALSE(read_files(row.control, geometry_text, 3)) << row.message;
    expect_report(row.message, row.first, row.second);
  }
}

// A boundary record far from every section, and unreadable values of records with a tag.
TEST_F(ControlFileTest, BoundaryRecordsThatCannotBePlaced) {
  EXPECT_FALSE(read_files(with(control_text, "BCT 200 0 3 1", "BCT 2e10 0 5 7"), geometry_text, 3));
  // The report gives id before type, the reverse of the record: "5 7" in the file appears as 7,
  // then 5.
  EXPECT_NE(error_file().find("ERROR in: channel_read subroutine: could not locate boundary condition, bc_id, bc_type : \n"
                              "    7.00000    ,    5.00000    , \n"
                              " ....TERMINATING PROGRAM....\n"),
            std::string::npos)
      << error_file();

  SetUp();
  EXPECT_FALSE(read_files(with(control_text, "BCF 3600 2", "BCF 3600 two"), geometry_text, 3));
  // The quoted line is upper-cased ("two" becomes TWO), as the records are read without regard to
  // case. A text of the original case would not be found here.
  EXPECT_NE(error_file().find("  Error at record BCF Could not read line:\nBCF 3600 TWO\n at line number :     11\n"),
            std::string::npos)
      << error_file();
}

// The longest series the stores hold, and one pair more.
TEST_F(ControlFileTest, SeriesUpToTheirStores) {
  // Pair k is (k, 10 + k). Both columns rise strictly, so the same text passes the check on times
  // for BCF and those on discharge and stage for BCR, and only the number of pairs can cause a
  // refusal.
  const auto series = [](const char* tag, int pairs) {
    std::string text;
    for (int k = 1; k <= pairs; ++k) {
      text += std::string(tag) + " " + std::to_string(k) + " " + std::to_string(10 + k) + "\n";
    }
    return text;
  };
  const std::string head = with(control_text, "BCT 0 0 2 1\nBCF 0 1\nBCF 3600 2\nBCT 200 0 3 1\nBCR 0 9.8\nBCR 5 11\n", "");
  ASSERT_TRUE(read_files(head + "BCT 0 0 2 1\n" + series("BCF", sol::bc_flow_max_pairs) + "BCT 200 0 3 1\n" +
                             series("BCR", sol::rating_max_pairs),
                         geometry_text, 3))
      << stop_message;
  EXPECT_EQ(zan1d.bc_flow[0].npair, sol::bc_flow_max_pairs);
  // The last pair has k equal to the limit, so its flow is 10 plus the limit. This shows that the
  // final pair was stored and not merely counted.
  EXPECT_EQ(zan1d.bc_flow[0].flow.back(), 10.0 + sol::bc_flow_max_pairs);
  EXPECT_EQ(zan1d.rating_curve[0].npair, sol::rating_max_pairs);

  SetUp();
  EXPECT_FALSE(read_files(head + "BCT 0 0 2 1\n" + series("BCF", sol::bc_flow_max_pairs + 1), geometry_text, 3));
  expect_report("too many pairs in b.c. series at line: ", 9 + sol::bc_flow_max_pairs + 1);
  SetUp();
  EXPECT_FALSE(read_files(head + "BCT 200 0 3 1\n" + series("BCR", sol::rating_max_pairs + 1), geometry_text, 3));
  expect_report("too many pairs in b.c. series at line: ", 9 + sol::rating_max_pairs + 1);
}

// Items of a line: a comma ends an item whether a blank follows it or not, a blank before a
// comma makes an item of its own; "!" ends the count; from a double quote on nothing counts.
TEST_F(ControlFileTest, ItemsOfALine) {
  // Two neighbouring commas enclose an empty item that counts, so "a,,b" has 3. An item that runs
  // straight into "!" is lost, so "a b! c" has 1. A line that opens with a double quote still
  // gives 1, not 0.
  const struct {
    const char* line;
    int items;
  } rows[] = {
      {"a b", 2},       {"a,b", 2},         {"a, b", 2},      {"a ,b", 3},   {"  a   b  ", 2},
      {"a\tb", 2},      {"a b ! c d", 2},   {"a b! c", 1},    {"", 0},       {"BCT 1 2 3 4", 5},
      {"a \"b c\" d", 1}, {"\"b c\" d", 1}, {"a,,b", 3},
  };
  std::string text;
  for (const auto& row : rows) text += std::string(row.line) + "\n";
  soltest::write_file(dir / "items.dat", "// first\n" + text);
  ASSERT_TRUE(zan::unit_open(sol::unit_chan_control, dir / "items.dat", zan::FileStatus::old));
  // One ChanLine serves all the calls, since its counter goes on from line to line; a new one for
  // each row would lose the count checked below.
  sol::ChanLine line;
  for (const auto& row : rows) {
    // The first call passes over the comment line and returns the first row. The empty row is not
    // passed over: it comes back as a line with no items, which keeps rows and calls in step.
    sol::comment_check(line, sol::unit_chan_control);
    EXPECT_EQ(line.items, row.items) << "\"" << row.line << "\"";
  }
  // Thirteen rows and the one comment line before them.
  EXPECT_EQ(line.counter, 14);  // the comment line counted
  sol::comment_check(line, sol::unit_chan_control);
  EXPECT_EQ(line.status, -1);
  // At the end of the file the item count is still that of the last row, 3, so a caller has to
  // look at status before it relies on items.
  EXPECT_EQ(line.items, rows[std::size(rows) - 1].items);  // the end of the file leaves it
  EXPECT_EQ(line.text, std::string(sol::chan_line_length, ' '));
}

// check_record's three reports, word for word, to the report unit and the screen.
TEST_F(ControlFileTest, RecordCheckReports) {
  // The counts include the tag, so "XST 1 2" is 3 items. The function takes the count it is given
  // and does not count the line itself. The RIV row has both a wrong tag and a wrong count and is
  // reported for the tag, so that is tested first. The BCF row has the right count and fails on
  // status alone.
  const struct {
    const char* tag;
    int expected, found, status;
    const char* line;
    const char* report;
  } rows[] = {
      {"XST", 4, 3, 0, "XST 1 2", "  Error at record XST at line:\nXST 1 2\n"
                                  "- found:   3 data items in line and expecting    4 data items.\n"
                                  "at line number :     12\n"},
      {"BCF", 3, 3, 1, "BCF 0 X", "  Error at record BCF Could not read line:\nBCF 0 X\n at line number :     12\n"},
      {"RIV", 2, 4, 0, "XSG 1 2 3 4 5", "  Expecting record RIV - found:\n  XSG 1 2 3 4 5\n  at line     12\n"
                                        "Please recheck the dataset.\n"},
  };
  for (const auto& row : rows) {
    // The screen is compared as a whole below, so the reports of earlier rows must be gone from
    // it.
    SetUp();
    ASSERT_TRUE(zan::unit_open(sol::unit_chan_error, dir / "report.dat", zan::FileStatus::unknown));
    const zan::Stop stop = testsupport::stop_of(
        [&] { sol::check_record(row.tag, row.expected, row.found, row.status, row.line, 12, sol::unit_chan_error); },
        row.tag);
    EXPECT_EQ(stop.kind, zan::Stop::plain);
    // Closed before the file is read back, so that the whole report has reached the disk.
    zan::unit_close(sol::unit_chan_error);
    EXPECT_EQ(soltest::read_file(dir / "report.dat"), row.report);
    EXPECT_EQ(screen.str(), row.report);
  }
  // a record that passes
  sol::check_record("XST", 4, 4, 0, "XST 1 2 0", 12, sol::unit_chan_error);
}

// The control file is opened only when it exists; the geometry file by its name as written,
// then upper-cased; the error and result files take the control file's stem.
TEST_F(ControlFileTest, FilesItOpens) {
  // The geometry file is there, so the missing control file is the only cause of the refusal. The
  // error file can still be written because its name comes from the control file's stem, not from
  // anything read.
  write_geometry(geometry_text);
  EXPECT_FALSE(read(3));
  EXPECT_EQ(error_file(),
            "ERROR in: channel_read subroutine: could not open channel input file: simplechannel_input.dat\n"
            " ....TERMINATING PROGRAM....\n");
  // A failed open must not leave an empty file behind, which a later run would find and try to
  // read.
  EXPECT_FALSE(fs::exists(dir / "simplechannel_input.dat"));
  EXPECT_TRUE(shown("ERROR in: channel_read subroutine: could not open channel input file: simplechannel_input.dat"));

  // The first row shows that the name keeps its case although keywords are read in any case. The
  // second reaches the upper-cased name only where the file system tells case apart; elsewhere the
  // first attempt already finds the file.
  const struct {
    const char* named;   // in the control file
    const char* on_disk;
  } names[] = {{"Geo.dat", "Geo.dat"}, {"geo.dat", "GEO.DAT"}};
  for (const auto& n : names) {
    SetUp();
    write_control(with(control_text, "geo.dat 1", std::string(n.named) + " 1"));
    write_geometry(geometry_text, n.on_disk);
    EXPECT_TRUE(read(3)) << n.named << ": " << stop_message;
    EXPECT_TRUE(fs::exists(dir / "simplechannel_input_OUT.DAT"));
    EXPECT_TRUE(fs::exists(dir / "simplechannel_input_ERR.DAT"));
  }

  SetUp();
  write_control(with(control_text, "geo.dat 1", "Other.dat 1"));
  EXPECT_FALSE(read(3));
  // Both spellings were tried, but the report gives the name as the user wrote it. Neither attempt
  // may create a file.
  EXPECT_NE(error_file().find("could not open channel input file: Other.dat\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "Other.dat"));
  EXPECT_FALSE(fs::exists(dir / "OTHER.DAT"));
}

// Every section starts dry at its bed with the first point's widths and roughness.
TEST_F(ControlFileTest, SectionsStartDryAtTheirBeds) {
  ASSERT_TRUE(read_files(control_text, geometry_text, 3)) << stop_message;
  const double beds[] = {10.0, 9.9, 9.8};
  for (int k = 1; k <= 3; ++k) {
    const sol::XcVar& v = zan1d.var(k);
    EXPECT_TRUE(v.dry);
    // The stage is an elevation, not a depth, so a dry section stands at its bed level and not at
    // zero.
    EXPECT_EQ(v.z, beds[k - 1]);
    EXPECT_EQ(v.at, 0.0);
    EXPECT_EQ(v.a, 0.0);
    EXPECT_EQ(v.q, 0.0);
    EXPECT_EQ(v.conv, 0.0);
    // Widths and wetted perimeter are those of the lowest point of the section and not zero, even
    // though the areas are. Area over perimeter is therefore 0 here and not 0 / 0.
    EXPECT_EQ(v.wt, 2.0);
    EXPECT_EQ(v.w, 2.0);
    EXPECT_EQ(v.p, 2.0);
    EXPECT_EQ(v.n, 0.03);
    EXPECT_EQ(v.beta, 1.0);
  }
  // This is 9.806 rounded to single precision and held as a double. The comparison is exact, so
  // the double 9.806 would fail it.
  EXPECT_EQ(zan1d.grav, 9.805999755859375);
  // Both input files are finished with after the read, but the results unit stays open because the
  // flow steps write their tables to it later.
  EXPECT_FALSE(zan::unit_is_open(sol::unit_chan_control));
  EXPECT_FALSE(zan::unit_is_open(sol::unit_chan_geometry));
  EXPECT_TRUE(zan::unit_is_open(sol::unit_chan_results));
}

}  // namespace control_file_test
