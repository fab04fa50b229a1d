// What the fuzz targets share: one working folder per target with the fixtures of tests/data
// (and the example) copied into it, the programs' keyboard, screen and error output taken
// off the terminal, the input bytes written as a file, and the checks that turn a silent
// success into a finding (a number that is not finite, or no number at all, where a finished
// run wrote one).
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

namespace zanfuzz {

// Makes the target's working folder (under the temporary folder, new for each process),
// copies the files of the given folders of tests/data (relative names; "example" names the
// example's input folder) into it, and makes it the current folder. The fuzzer's arguments
// that name files or folders (the corpus, the inputs to run, -artifact_prefix, -dict,
// -exact_artifact_path) are made absolute first, so that they keep naming what they named.
void enter_work_folder(int* argc, char*** argv, const char* target, std::initializer_list<const char*> data_folders);

// For one run: an empty keyboard (its end stops a run that asks it), the screen and the
// error output swallowed.
void quiet_units();

// Writes the input bytes as the file `name` of the working folder.
void write_input(const std::string& name, const std::uint8_t* data, std::size_t size);

// Ends the process as a finding (abort, so that the fuzzer keeps the input) naming `what`.
[[noreturn]] void finding(const std::string& what);

// Every word of the file `name` that reads as a number but is not finite (NaN, Infinity),
// or that is a field of asterisks (a number too wide for its field), is a finding: a
// finished run wrote something that no program can read back as the value meant.
void require_written_numbers(const std::string& name);

// A value left after a finished reading that is not finite is a finding naming `what`.
void require_finite(std::span<const double> values, const char* what);
void require_finite(double value, const char* what);

}  // namespace zanfuzz
