// Main program of the preprocessor: command line, PARTIAL/FULL mode, input method, then the
// question driver (or the grid generator), and the title banner it shares with the driver.
#pragma once
#include <span>
#include <string>

namespace pre {

// Runs the preprocessor with the command-line arguments (without the program name).
// Returns normally after a finished run, every file closed and checked; fatal conditions
// (a file that cannot be written among them) throw zan::Stop.
void pkopre(std::span<const std::string> args);

// pkopre with the program's ending (zan::run_program): a zan::Stop writes its framed block.
// Returns the exit status (0 only for a finished run). Closes every file unit.
int pre_main(std::span<const std::string> args);

void write_pre_banner(int unit);

}  // namespace pre
