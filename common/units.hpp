// File units of both programs. The system addresses its files by unit number (keyboard 5,
// screen 6, run summary 2, ...); this table maps a number to an open file and gives the
// few operations the readers and writers need: open old/unknown/append, close (optionally
// deleting), read a line, write a line, rewind, step back one line, and a counter that
// hands out units for per-object files. Every write, flush and close of a file is checked:
// a file that cannot be written stops the run naming it, cut back to its whole lines (or,
// written whole, removed).
#pragma once
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/fatal.hpp"

namespace zan {

inline constexpr int unit_error = 0;     // error output of the fatal stop
inline constexpr int unit_summary = 2;   // run summary <case>_OUT.dat
inline constexpr int unit_keyboard = 5;  // standard input
inline constexpr int unit_screen = 6;    // standard output

enum class FileStatus {
  old,      // must exist; opened for reading
  unknown,  // created or rewritten from the start
  append,   // created or opened for writing at its end
  whole     // written under its temporary name (part_path) and given its own name when
            // closed whole; a file that fails, or is still open at a stop, is removed
};

// The temporary name a file is written under until it is whole: its name and ".part".
std::filesystem::path part_path(const std::filesystem::path& path);
// Gives the whole file `part` its name `path`, replacing a file of that name; a file that
// cannot be renamed is removed and stops the run naming `path` (write_failure).
void commit_part(const std::filesystem::path& part, const std::filesystem::path& path);

inline constexpr std::size_t backspace_depth = 64;  // lines that can be stepped back over

struct UnitFile {
  std::filesystem::path path;
  std::fstream stream;
  bool writing = false;
  bool whole = false;  // FileStatus::whole: the stream writes part_path(path)
  // Bytes read from the file ahead of the lines handed out: block[block_next, block_end).
  std::vector<char> block;
  std::size_t block_next = 0;
  std::size_t block_end = 0;
  // Where the next line starts, counted from the bytes of the lines read (their end-of-line
  // characters included), so that reading never asks the stream for its position.
  std::streamoff position = 0;
  // Starts of the lines read most recently, a ring of which the last `starts_kept` entries
  // before `starts_next` are valid (for backspace).
  std::array<std::streamoff, backspace_depth> line_starts{};
  std::size_t starts_next = 0;
  std::size_t starts_kept = 0;
  long line = 0;  // number of the line read last (0 before the first), for readers' messages
};

struct UnitTable {
  std::map<int, UnitFile> files;         // open files by unit number
  std::istream* keyboard = nullptr;      // unit 5; standard input when null
  std::ostream* screen = nullptr;        // unit 6; standard output when null
  std::ostream* error = nullptr;         // unit 0; standard error when null
  bool keyboard_at_end = false;          // the keyboard has reached its end
  bool keyboard_is_terminal = false;     // what a redirected keyboard claims to be
  int next_object_unit = 1000;           // next unit for a per-object time-series file
};

inline UnitTable units;

// True when the file exists; a name the system cannot look up (one too long, say) names no file.
bool file_exists(const std::filesystem::path& path);

// Opens `path` on `unit` (closing whatever the unit held). False when the file cannot be
// opened (or, for status old, does not exist); the caller reports it with its own message.
bool unit_open(int unit, const std::filesystem::path& path, FileStatus status);
bool unit_is_open(int unit);
// Closes the unit; with remove_file the file is deleted after closing. A file being written
// whose last lines cannot reach the disk stops the run (write_failure); a whole file takes
// its name here.
void unit_close(int unit, bool remove_file = false);

// Reads the next line without its end-of-line characters ("\n" or "\r\n"). False at the
// end of the file (or of the keyboard input).
bool unit_read_line(int unit, std::string& line);
// Writes `text` and an end of line. Text holding '\n' writes several lines. A file that
// cannot take them stops the run (write_failure); the screen and the error output are not
// checked, they carry the stop itself.
void unit_write(int unit, std::string_view text);
void unit_rewind(int unit);
// Steps back over the line read last, so that the next read returns it again.
void unit_backspace(int unit);
// Where the reading of a file stands, for a reader's message: "line 12 of mesh.2dm", the
// line read last; an empty text for a unit that is no open file.
std::string unit_place(int unit);
// Flushes a unit that is being written; a file that cannot take its lines stops the run.
void unit_flush(int unit);

// Unit number for the next per-object file (1000, 1001, ...).
int unit_next_object();

// Error code of the stop for a file that cannot be written.
inline constexpr long write_error_code = 1;

// Stops the run for an output file that cannot be written: "unable to write file! name: "
// and the name, followed by the system's reason in brackets when `error_number` (an errno
// value) is not 0.
[[noreturn]] void write_failure(std::string_view name, int error_number);

// Closes every file, each checked; after a failure the other files are still closed, and
// the first failure stops the run.
void units_close_all();

// Removes the files of status whole still open: at a stop they are not written whole.
void units_drop_unfinished();

// Runs a program's `body` and closes every file it leaves open (units_close_all). A stop
// from either goes to `report`, which writes its block, after the unfinished whole files are
// removed (units_drop_unfinished); then the files still open are closed again. A file that
// cannot be written while the block is written or the files are closed (the run summary,
// say) has already left the table when its own stop is reported, so its block goes to the
// other outputs. Returns 0 for a finished run, else stop_exit_status.
int run_program(const std::function<void()>& body, void (*report)(const Stop& stop));

// Closes every file unchecked and forgets the stream redirections (program end, tests).
void units_reset();

}  // namespace zan
