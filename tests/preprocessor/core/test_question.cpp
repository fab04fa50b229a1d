// The two error frames, input_error's keyboard retry, and the question protocol's
// reactions to the end of a script, of the keyboard, to a card missing in FULL mode and to
// a FULL-mode question without a card.
#include <gtest/gtest.h>

#include "common/fatal.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/question.hpp"
#include "tests/preprocessor/pre_fixture.hpp"

namespace {

using pre::pd;
using pre::WordBuf;
using pretest::PreTest;
using testsupport::stop_of;

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

TEST(StopFrames, FatalAndAnswerFramesByteForByte) {
  const std::string stars(44, '*');
  EXPECT_EQ(joined(pre::stop_lines(zan::Stop(zan::Stop::fatal, "Stopped in x TAG", {}, 123))),
            "\n\n" + stars + "\n*  Program stopped due to the following: \n*    Stopped in x TAG\n" +
                "*      Error Code is:      123\n" + stars + "\n\n\n");
  // a fatal stop's detail is its second line
  EXPECT_EQ(joined(pre::stop_lines(zan::Stop(zan::Stop::fatal, "No file!", "File name: a.dat", 6))),
            "\n\n" + stars + "\n*  Program stopped due to the following: \n*    No file!\n*    File name: a.dat\n" +
                "*      Error Code is:        6\n" + stars + "\n\n\n");
  EXPECT_EQ(joined(pre::stop_lines(zan::Stop(zan::Stop::answer, "Wrong entry", " "))),
            "\n\n" + stars + "\n*  Program Stopped due to: \n*    Wrong entry\n*     \n" + stars + "\n\n\n");
  EXPECT_EQ(pre::stop_unit(zan::Stop(zan::Stop::fatal, "x")), 0);
  EXPECT_EQ(pre::stop_unit(zan::Stop(zan::Stop::answer, "x")), 6);
}

TEST_F(PreTest, InputErrorRetriesOnTheKeyboardAndStopsOtherwise) {
  pd.answer_from_keyboard = true;
  pre::input_error("Wrong Entry!", " ");  // returns: the caller asks again
  EXPECT_EQ(screen.str(), "\n *** Wrong Entry!      Try Again!\n");

  pd.answer_from_keyboard = false;
  const zan::Stop s = stop_of([] { pre::input_error("Wrong Entry!", "detail"); });
  EXPECT_EQ(s.kind, zan::Stop::answer);
  EXPECT_STREQ(s.what(), "Wrong Entry!");
  EXPECT_EQ(s.detail, "detail");
}

// A number answer that is not a whole, finite number: on the keyboard the complaint names
// the word and the caller asks again; from a script the run stops, with the fatal frame
// and code where the question gives one.
TEST_F(PreTest, NumbersOfAnswersAreWholeAndFiniteOrRefused) {
  pd.answer_from_keyboard = true;
  EXPECT_EQ(pre::answer_real("1.5d3", "Wrong entry for ANU!"), 1500.0);
  EXPECT_EQ(pre::answer_int("+2", "Wrong entry!"), 2);
  EXPECT_EQ(screen.str(), "");
  EXPECT_EQ(pre::answer_real("0.5x", "Wrong entry for INTERVAL!"), std::nullopt);
  EXPECT_EQ(pre::answer_int("1.0", "Wrong entry for NPOINT!", 1), std::nullopt);
  EXPECT_EQ(screen.str(),
            "\n *** Wrong entry for INTERVAL!    \"0.5x\" is not a finite number Try Again!\n"
            "\n *** Wrong entry for NPOINT!    \"1.0\" is not an integer Try Again!\n");

  pd.answer_from_keyboard = false;
  const zan::Stop answer = stop_of([] { pre::answer_real("nan", "Wrong entry for INTERVAL!"); });
  EXPECT_EQ(answer.kind, zan::Stop::answer);
  EXPECT_STREQ(answer.what(), "Wrong entry for INTERVAL!");
  EXPECT_EQ(answer.detail, "\"nan\" is not a finite number");
  const zan::Stop fatal = stop_of([] { pre::answer_int("3*", "Wrong entry for N_VTCELL!", 12); });
  EXPECT_EQ(fatal.kind, zan::Stop::fatal);
  EXPECT_STREQ(fatal.what(), "Wrong entry for N_VTCELL!");
  EXPECT_EQ(fatal.code, 12);

  // the words of an answer go together: one refused word keeps none of them
  pd.answer_from_keyboard = true;
  WordBuf wb;
  pre::split_words("1 2 inf 4", wb);
  EXPECT_EQ(pre::answer_reals(wb, 0, 2, "Wrong entry for X and Y!"), (std::vector<double>{1, 2}));
  EXPECT_EQ(pre::answer_reals(wb, 1, 3, "Wrong entry for X and Y!"), std::nullopt);
}

TEST_F(PreTest, ScriptEndSwitchesToTheKeyboardAndAsksAgain) {
  pd.MODE_TYPE = 2;
  open_script("// label\nfrom-script\n");
  type("from-keyboard\n");
  WordBuf wb;
  ASSERT_TRUE(pre::read_answer(wb, "00", {"", " ==> Q"}));
  EXPECT_EQ(wb.words[0], "from-script");
  EXPECT_FALSE(pd.answer_from_keyboard);
  ASSERT_TRUE(pre::read_answer(wb, "00", {"", " ==> Q"}));
  EXPECT_EQ(wb.words[0], "from-keyboard");
  EXPECT_TRUE(pd.answer_from_keyboard);
  EXPECT_EQ(pd.unit_in, pre::unit_keyboard);
  EXPECT_FALSE(zan::unit_is_open(pre::unit_script));
  EXPECT_EQ(screen.str(), "\n ==> Q\n\n ==> Q\n" + std::string(pre::eof_line_sif) + "\n\n ==> Q\n");
}

TEST_F(PreTest, EndOfKeyboardInputStops) {
  pd.MODE_TYPE = 2;
  WordBuf wb;
  EXPECT_STREQ(stop_of([&] { pre::read_answer(wb, "00", {" ==> Q"}); }).what(), "end of keyboard input");
}

TEST_F(PreTest, FullModeMissingCardStopsUnlessTheKeyboardIsATerminal) {
  pd.MODE_TYPE = 3;
  open_script("SIMTIME 0 1 2\n");
  WordBuf wb;
  ASSERT_TRUE(pre::read_answer(wb, "SIMTIME", {" ==> TIME"}));
  EXPECT_EQ(pd.line_buf, "0 1 2");

  EXPECT_FALSE(pre::read_answer(wb, "SEDTIME", {" ==> SED"}, {.optional_card = true}));
  EXPECT_EQ(pd.eof_flag, 0);

  EXPECT_STREQ(stop_of([&] { pre::read_answer(wb, "ANU", {" ==> ANU"}); }).what(),
               "Card ANU is missing in the control file");

  zan::units.keyboard_is_terminal = true;
  type("1.0e-6\n0 2\n");
  ASSERT_TRUE(pre::read_answer(wb, "ANU", {" ==> ANU"}));
  EXPECT_EQ(wb.words[0], "1.0e-6");
  EXPECT_TRUE(pd.answer_from_keyboard);
  EXPECT_TRUE(zan::unit_is_open(pre::unit_script));  // the control file stays open
  // a question without a card is asked on the terminal too
  ASSERT_TRUE(pre::read_answer(wb, "00", {"", " ==> OUTPUT-MAXIMUM-VARIABLES"}));
  EXPECT_EQ(wb.nwords, 2);
  EXPECT_TRUE(pd.answer_from_keyboard);
  EXPECT_TRUE(shown(" *** No control-file card answers the question OUTPUT-MAXIMUM-VARIABLES; enter the answer on "
                    "the keyboard\n"));
}

// Without a terminal a control-file run gives a question without a card its empty answer:
// a question that takes it echoes it and says so on the screen; a question that refuses it,
// in any of the ways questions refuse an answer, stops the run naming the question.
TEST_F(PreTest, FullModeQuestionWithoutCardTakesItsEmptyAnswerOrStopsNamingIt) {
  pd.MODE_TYPE = 3;
  open_script("SIMTIME 0 1 2\n");
  ASSERT_TRUE(zan::unit_open(pre::unit_echo, dir / "echo.dat", zan::FileStatus::unknown));
  WordBuf wb;
  ASSERT_TRUE(pre::read_answer(wb, "SIMTIME", {" ==> TIME"}));
  ASSERT_TRUE(pre::read_answer(wb, "00", {"", " ==> OUTPUT-MAXIMUM-VARIABLES", "     ENTER ..."}));
  EXPECT_EQ(wb.nwords, 0);
  EXPECT_EQ(wb.words[0], "");  // nothing of the card read before
  EXPECT_EQ(pd.line_buf, "");
  EXPECT_FALSE(pd.answer_from_keyboard);
  const std::string taken = " *** No control-file card answers the question OUTPUT-MAXIMUM-VARIABLES: its empty answer is taken\n";
  EXPECT_FALSE(shown(taken));  // not before the question takes it
  pre::echo_answer("// Output File _MAX.dat is requested? (empty means NO)");
  EXPECT_TRUE(shown(taken));
  zan::unit_close(pre::unit_echo);
  EXPECT_EQ(pretest::read_file(dir / "echo.dat"), "// Output File _MAX.dat is requested? (empty means NO)\n\n");
  // a card read after it is a card's answer again: its refusal is the card's own
  ASSERT_TRUE(pre::read_answer(wb, "SIMTIME", {" ==> TIME"}));
  EXPECT_EQ(stop_of([] { pre::input_error("Wrong entry"); }).kind, zan::Stop::answer);

  const std::string named = "No control-file card answers the question BED-SLOPE and it has no empty answer: ";
  const struct {
    const char* how;
    void (*refuse)(WordBuf&);
    std::string message;
  } refusals[] = {
      {"input_error", [](WordBuf&) { pre::input_error("One entry is needed"); }, "One entry is needed"},
      {"complain_or_stop", [](WordBuf&) { pre::complain_or_stop(" *** Try Again", "Wrong SLOPE command", 3); },
       "Wrong SLOPE command"},
      {"answer_real with a code", [](WordBuf& w) { pre::answer_real(w.words[0], "Wrong entry for SLOPE!", 1); },
       "Wrong entry for SLOPE!"},
      {"answer_int", [](WordBuf& w) { pre::answer_int(w.words[0], "Wrong entry for N!"); }, "Wrong entry for N!"},
      // a question that says its own complaint and asks again
      {"asked again", [](WordBuf& w) { pre::read_answer(w, "00", {"", " ==> BED-SLOPE"}); },
       "asked again after its empty answer"},
  };
  for (const auto& r : refusals) {
    ASSERT_TRUE(pre::read_answer(wb, "SIMTIME", {" ==> TIME"}));  // the run before the question
    ASSERT_TRUE(pre::read_answer(wb, "00", {"", " ==> BED-SLOPE"})) << r.how;
    const zan::Stop stop = stop_of([&] { r.refuse(wb); }, r.how);
    EXPECT_EQ(stop.kind, zan::Stop::fatal) << r.how;
    EXPECT_EQ(stop.what(), named + r.message) << r.how;
  }
}

TEST_F(PreTest, EchoWritesLabelAndTrimmedAnswer) {
  ASSERT_TRUE(zan::unit_open(pre::unit_echo, dir / "echo.dat", zan::FileStatus::unknown));
  pd.line_buf = "FLOW   ";
  pre::echo_answer("// Solver Selection");
  pd.line_buf.clear();
  pre::echo_answer("// Empty");
  zan::unit_close(pre::unit_echo);
  EXPECT_EQ(pretest::read_file(dir / "echo.dat"), "// Solver Selection\nFLOW\n// Empty\n\n");
}

}  // namespace
