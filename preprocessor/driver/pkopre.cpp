// Preprocessor main program: reads the command line (the options --all-options, which
// opens the hidden questions for the whole run, and --help, and the mode, method, case or
// control-file arguments in their places), writes the banner, settles the mode (PARTIAL or
// FULL) and the input method (keyboard, script, grid generation), checks the FULL-mode
// control file and the mesh and material files it names, and runs the question driver or
// the grid generator.
#include "preprocessor/driver/pkopre.hpp"

#include <string_view>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "platform/file_size_signal.hpp"
#include "platform/window.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/core/wordrd.hpp"
#include "preprocessor/driver/intera.hpp"
#include "preprocessor/driver/set_defaults.hpp"
#include "preprocessor/gridgen/gg_gen.hpp"
#include "preprocessor/gridgen/out_mesh_tec.hpp"

namespace pre {

namespace {

// The values equal the digits typed at the menu or on the command line, so a number read there is
// used as the method without translation; 0 means the method has still to be asked.
enum InputMethod { not_chosen = 0, interactive = 1, script = 2, grid_generation = 3 };

// One text serves both --help and the message for an unknown option.
const std::vector<std::string> usage_lines = {
    "Usage: zan2d_pre [--all-options] [MODE [METHOD | CASE | CONTROL_FILE]]",
    "       zan2d_pre [--all-options] CASE",
    "  (no arguments)     asks the mode (PARTIAL or FULL) and the input method",
    "  2 1                PARTIAL mode, answers typed on the keyboard",
    "  2 2, 2 CASE        PARTIAL mode, answers from CASE_SIF.dat (2 2 asks the case name)",
    "  CASE               PARTIAL mode, answers from CASE_SIF.dat",
    "  3 CONTROL_FILE     FULL mode, answers from the cards of a DODODUDE control file",
    "  --all-options      also asks the questions and offers the options that are hidden",
    "                     by default (module family, reservoir drawdown, rating-curve",
    "                     options, weir exits, more mesh formats, ...); the answer file",
    "                     records it, and a script made with it is replayed only with it",
    "  --help             writes this text",
};

// An argument that begins with "--" is an option; the others keep their places in order.
bool is_option(std::string_view arg) { return arg.starts_with("--"); }

// End of input stops the run here, so a question loop cannot go on asking a closed keyboard for
// ever.
std::string keyboard_line() {
  std::string line;
  if (!zan::unit_read_line(unit_keyboard, line)) fatal_stop("end of keyboard input", 1);
  return line;
}

// Leaves at once when the command line has already set 2 or 3. After a valid answer the loop goes
// round once more, and the test at its top returns.
void ask_mode() {
  for (;;) {
    if (pd.MODE_TYPE == 2 || pd.MODE_TYPE == 3) return;
    if (pd.MODE_TYPE == 1) {
      zan::say("     Wrong selection, 2 or 3 only for entry! Try again:");
      // Back to 0, so that the message for a 1 given on the command line appears once and the
      // question follows.
      pd.MODE_TYPE = 0;
    }
    zan::say("");
    zan::say(" ==> SELECT PREPROCESSING MODE");
    zan::say("     PARTIAL --> PARTIAL-INTERFACE mode (Only Mesh & Nodestring info are needed from the 2D mesh file)");
    zan::say("     FULL    --> SMS-INTERFACE mode (Fully integrated into SMS V12 and above)");
    std::string line = keyboard_line();
    if (line.size() > line_length) line.resize(line_length);
    pd.line_buf = std::string(zan::trim_left(line));
    // Four characters decide, so PARTIAL and PART are the same answer. An empty line gives an
    // empty key and is asked again.
    const std::string first4 = pd.line_buf.substr(0, 4);
    if (key_match(first4, "PART", 4)) {
      pd.MODE_TYPE = 2;
    } else if (key_match(first4, "FULL", 4)) {
      pd.MODE_TYPE = 3;
    } else {
      zan::say("     Wrong entry: PART or FULL should be the ebtry! Try again:");
    }
  }
}

int ask_input_method() {
  for (;;) {
    zan::say(" ==> SELECT INPUT METHOD");
    zan::say("     1 --> Interactive ( _SOF.dat will be generated)");
    zan::say("     2 --> Use a Script Input File ( _SIF.dat file is needed and used)");
    // Only the menu line depends on hide_flag; the range test below accepts 3 in either case.
    if (pd.hide_flag == 0) zan::say("     3 --> Mesh Generation Only (2D unstructured or 2D/3D Structured)");
    int method = 0;
    const zan::ReadStatus status =
        zan::ld_read([](std::string& line) { return zan::unit_read_line(unit_keyboard, line); }, method);
    // Tested before the answer itself: any other failed read asks again, which at the end of the
    // input would never finish.
    if (status == zan::ReadStatus::end) fatal_stop("end of keyboard input", 1);
    if (status == zan::ReadStatus::ok && method >= 1 && method <= 3) return method;
    zan::say("     Wrong mode entered ! Try again:");
  }
}

// A case name taken from outside the dialogue (command line, file name) must fit.
void set_case_name(std::string_view name) {
  // A name that is too long stops the run instead of being cut. The 40 in the message is written
  // out, so it has to be changed together with max_case_name.
  if (name.size() > max_case_name)
    fatal_stop("Case name longer than 40 characters: " + std::string(name), 1);
  pd.case_name = std::string(name);
}

// By the time gg_gen runs, the command file is open on unit_grid_cmd and the case name is set; the
// mesh is written only after generation has returned.
void run_grid_generation() {
  zan::say("");
  zan::say(" ==> Enter the Mesh Generation Input File Name:");
  std::string name = keyboard_line();
  if (name.size() > max_file_name) name.resize(max_file_name);
  name = std::string(zan::trim(name));
  if (!zan::file_exists(name))
    throw zan::Stop(zan::Stop::plain, "\n *** ERROR: input file does not exist! name: " + name);
  if (!zan::unit_open(unit_grid_cmd, name, zan::FileStatus::old))
    throw zan::Stop(zan::Stop::plain, "\n *** ERROR: unable to open input file! name: " + name);
  // the case name is the file name up to the last "." of its own name, not of a folder's
  const std::size_t dot = name.rfind('.'), folder_end = name.rfind('/');
  // In "runs.1/mesh" the last dot (4) lies before the last slash (6), so the run stops;
  // "runs.1/mesh.v2.txt" gives the case name "runs.1/mesh.v2". The folder stays in the name and
  // counts towards its length limit.
  if (dot == std::string::npos || (folder_end != std::string::npos && dot < folder_end))
    fatal_stop("Stopped in pkopre", 1);
  set_case_name(name.substr(0, dot));
  gg_gen();
  out_mesh_tec(grid_generation);
  gg_progress_end();
}

// GRID and HYDROMAT cards: one word naming an existing, readable file; a GRID card may add
// the format word RASTER (`words` 2), for a RASTER mesh, which has no material file.
std::string control_file_entry(std::string_view key, std::string_view none_message,
                               std::string_view missing_message, std::string_view unreadable_message,
                               bool* raster = nullptr) {
  WordBuf wb;
  wordrd(pd.MODE_TYPE, key, wb, unit_script);
  // The second word is accepted only when the caller passes `raster`, so a HYDROMAT card with two
  // words ends in none_message, as does a GRID card whose second word is not RASTER.
  const bool raster_word = raster != nullptr && wb.nwords == 2 && key_match(wb.words[1], "RASTER", 4);
  if (pd.eof_flag != 0 || (wb.nwords != 1 && !raster_word)) fatal_stop(none_message, 1);
  if (raster != nullptr) *raster = raster_word;
  const std::string name = wb.words[0];
  if (!zan::file_exists(name)) fatal_stop(missing_message, 1);
  // The opening is only a trial: the unit is closed again at once, which leaves unit_aux free for
  // the next card, and the caller receives just the name.
  if (!zan::unit_open(unit_aux, name, zan::FileStatus::old)) fatal_stop(unreadable_message, 1);
  zan::unit_close(unit_aux);
  return name;
}

// pd.hydro_file changes its meaning on the way: it first holds the name of the control file, which
// is opened on unit_script, and then the name of the mesh file found on the GRID card. The control
// file must therefore be open before the cards are read.
void set_up_full_mode() {
  if (zan::trim(pd.hydro_file).empty()) {
    zan::say("");
    zan::say(" ==> DODODUDE NAME");
    zan::say("     ENTER Filename ");
    zan::say("         Enclose in quotes if there is white space in the name)");
    zan::say("         Include the .dododude extension");
    WordBuf wb;
    // Mode 2 and the keyboard unit are passed although the run is in mode 3, because this answer
    // is typed and not a card. Only the first word is used, hence the request for quotes.
    wordrd(2, "00", wb, unit_keyboard);
    if (pd.eof_flag != 0) fatal_stop("end of keyboard input", 1);
    pd.hydro_file = wb.nwords > 0 ? wb.words[0] : std::string{};
  }
  zan::say("Using an DODODUDE File:");
  zan::say(zan::trim(pd.hydro_file));
  if (!zan::unit_open(unit_script, std::string(zan::trim(pd.hydro_file)), zan::FileStatus::old))
    fatal_stop("unable to open dododude file!", 1);

  bool raster = false;
  // Overwrites the control file's name; from here on that file is reached through unit_script
  // alone.
  pd.hydro_file = control_file_entry("GRID", "no specified zangeom file!", "specified zangeom file does not exist",
                                     "unable to open zangeometry file!", &raster);
  zan::say(raster ? "DODODUDE File references RASTER File:" : "DODODUDE File references ZANGEOM File:");
  zan::say(pd.hydro_file);
  if (!raster)
    pd.zanmat_file = control_file_entry("HYDROMAT", "no specified material file!",
                                        "specified zanmat file does not exist", "unable to open zanmat file!");
  pd.unit_in = unit_script;
}

}  // namespace

// The frame is 67 characters wide after a leading blank: two stars around 65 characters. A changed
// title must keep that inner width for the right-hand star to line up.
void write_pre_banner(int unit) {
  const std::string stars = " " + std::string(67, '*');
  const std::string blank = " *" + std::string(65, ' ') + "*";
  zan::unit_write(unit, "");
  zan::unit_write(unit, stars);
  zan::unit_write(unit, blank);
  zan::unit_write(unit, " *                 ZAN-2D Preprocessor: Version 3.3.1              *");
  zan::unit_write(unit, blank);
  zan::unit_write(unit, stars);
}

void pkopre(std::span<const std::string> args) {
  zan::platform::set_flush_to_zero();
  zan::platform::ignore_file_size_signal();
  zan::say("ZAN-Pre Version: 3.3.0");

  pd.MODE_TYPE = 0;
  int method = not_chosen;
  pd.hydro_file.clear();
  pd.case_name.clear();
  pd.all_options = false;
  bool batch = false;
  // Counted apart from i, so that "--all-options 2 1" and "2 --all-options 1" are read alike.
  std::size_t place = 0;  // of the argument among those that are not options
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string arg(zan::trim_right(args[i]));
    zan::say(zan::ffmt("(A,I3,A)", "Command line argument number:", static_cast<int>(i + 1), " = "));
    zan::say(arg);
    if (is_option(arg)) {
      if (arg == "--all-options") {
        pd.all_options = true;
      } else if (arg == "--help") {
        show(usage_lines);
        return;
      } else {
        std::string text = "Unknown option " + arg;
        for (const std::string& line : usage_lines) text += "\n" + line;
        throw zan::Stop(zan::Stop::plain, text);
      }
      continue;
    }
    if (place++ == 0) {
      // Just a single digit from 1 to 3 is a mode; "12" or "river" is taken as a case name and
      // selects PARTIAL mode with a script. A 1 is let through here and refused later by ask_mode.
      if (arg.size() == 1 && arg[0] >= '1' && arg[0] <= '3') {
        pd.MODE_TYPE = arg[0] - '0';
      } else {
        pd.MODE_TYPE = 2;
        method = script;
        set_case_name(arg);
        batch = true;
      }
    } else if (pd.MODE_TYPE == 2) {
      // With "2 2 river" the second word selects the script and the third sets the case name. A 3
      // here is not a method but a case name.
      if (arg == "1" || arg == "2")
        method = arg[0] - '0';
      else
        set_case_name(arg);
    } else {
      // A longer name is cut, not refused, and a further argument replaces an earlier one.
      pd.hydro_file = arg.substr(0, max_file_name);
    }
  }

  write_pre_banner(unit_screen);
  // Runs after the arguments are read, so it has to leave the mode, case name and control-file
  // name found there untouched.
  set_defaults();
  set_start_flags();

  ask_mode();
  if (pd.MODE_TYPE == 2) {
    if (method == not_chosen) method = ask_input_method();
    if (method == grid_generation) {
      run_grid_generation();
    } else {
      // Only the unit number is chosen here; unlike set_up_full_mode, this branch opens nothing on
      // unit_script.
      pd.unit_in = method == script ? unit_script : unit_keyboard;
      intera();
    }
  } else {
    set_up_full_mode();
    intera();
  }

  zan::units_close_all();  // the closing line only once every file is whole on the disk
  zan::say("");
  zan::say(" ==> ZAN Preprocessor is successfully executed");
  // Reached only after success, since a zan::Stop leaves the function earlier, and requested only
  // when the first argument was a case name.
  if (batch) zan::platform::window_close_at_exit();
}

// The stop lines are written while the units still work; the screen is flushed and the units reset
// only afterwards, on success and failure alike.
int pre_main(std::span<const std::string> args) {
  const int status = zan::run_program([args] { pkopre(args); }, [](const zan::Stop& stop) {
    const int unit = stop_unit(stop);
    for (const std::string& line : stop_lines(stop)) zan::unit_write(unit, line);
  });
  zan::unit_flush(unit_screen);
  zan::units_reset();
  return status;
}

}  // namespace pre
