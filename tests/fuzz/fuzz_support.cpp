// The working folder, the quiet units and the checks of the fuzz targets.
#include "tests/fuzz/fuzz_support.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/text.hpp"
#include "common/units.hpp"
#include "common/word_split.hpp"

namespace zanfuzz {

namespace fs = std::filesystem;

namespace {

// Both streams have static lifetime because zan::units keeps pointers to them after quiet_units
// returns.
std::istringstream no_keyboard;
std::ostringstream swallowed;

// The letters of a word, lower case, without a sign in front.
std::string unsigned_lower(std::string_view word) {
  // One sign at most is dropped, so "-NaN" becomes "nan" and "+Infinity" becomes "infinity".
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
  std::string w(word);
  for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return w;
}

// The arguments with their paths made absolute; they live as long as the process.
std::vector<std::string> absolute_args;
// Points into the strings of absolute_args, which must not change once this is filled.
std::vector<char*> absolute_argv;

void make_paths_absolute(int* argc, char*** argv) {
  const char* path_options[] = {"-artifact_prefix=", "-dict=", "-exact_artifact_path="};
  absolute_args.assign(*argv, *argv + *argc);
  for (std::size_t k = 1; k < absolute_args.size(); ++k) {
    std::string& a = absolute_args[k];
    // path_at is where the path begins: 0 for a plain argument, 6 for "-dict=words.txt", npos for
    // an option without a path, such as "-runs=10".
    std::size_t path_at = a.starts_with("-") ? std::string::npos : 0;
    for (const char* option : path_options)
      if (a.starts_with(option)) path_at = std::string_view(option).size();
    if (path_at == std::string::npos || a.size() == path_at) continue;
    a = a.substr(0, path_at) + fs::absolute(a.substr(path_at)).string();  // a final "/" stays
  }
  absolute_argv.clear();
  for (std::string& a : absolute_args) absolute_argv.push_back(a.data());
  // argv ends in a null pointer that argc does not count, so argc stays as it was.
  absolute_argv.push_back(nullptr);
  *argv = absolute_argv.data();
}

}  // namespace

void enter_work_folder(int* argc, char*** argv, const char* target, std::initializer_list<const char*> data_folders) {
  // Must come before the change of folder below, since relative paths resolve against the current
  // folder.
  make_paths_absolute(argc, argv);
  const fs::path dir = fs::temp_directory_path() / ("zan_fuzz_" + std::string(target) + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* folder : data_folders) {
    const fs::path from = std::string(folder) == "example" ? fs::path(ZAN_FUZZ_EXAMPLE)
                                                           : fs::path(ZAN_FUZZ_DATA) / folder;
    // Subfolders are not entered, and a file of a later folder replaces one of the same name from
    // an earlier folder.
    for (const auto& f : fs::directory_iterator(from))
      if (f.is_regular_file()) fs::copy_file(f.path(), dir / f.path().filename(), fs::copy_options::overwrite_existing);
  }
  fs::current_path(dir);
  // Static, because a handler given to atexit can capture nothing. An abort skips the handler, so
  // the folder stays after a finding.
  static const fs::path folder = dir;  // removed when the fuzzer ends normally
  std::atexit([] {
    std::error_code ec;
    fs::current_path(folder.parent_path(), ec);
    fs::remove_all(folder, ec);
  });
}

void quiet_units() {
  zan::units_reset();
  // str() leaves the stream's state alone, so clear() is needed to drop the end-of-file flag of an
  // earlier run.
  no_keyboard.str("");
  no_keyboard.clear();
  swallowed.str("");
  zan::units.keyboard = &no_keyboard;
  zan::units.screen = &swallowed;
  zan::units.error = &swallowed;
}

void write_input(const std::string& name, const std::uint8_t* data, std::size_t size) {
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // reader opens it.
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void finding(const std::string& what) {
  // Goes straight to stderr, since the units' error output is swallowed.
  std::fprintf(stderr, "\n*** silent success: %s\n", what.c_str());
  std::abort();
}

void require_written_numbers(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::string line;
  for (long n = 1; std::getline(in, line); ++n) {
    if (line.starts_with("//")) continue;  // labels
    zan::walk_words(line, zan::WordRules::plain, zan::no_word_limit, [&](zan::WordPlace w) {
      const std::string_view word = std::string_view(line).substr(w.first, w.size);
      const std::string bare = unsigned_lower(word);
      // True only when the whole word is asterisks: "****" is a finding, "3*" is not.
      const bool asterisks = word.find_first_not_of('*') == std::string_view::npos;
      if (asterisks || bare == "nan" || bare == "inf" || bare == "infinity")
        finding(name + " line " + std::to_string(n) + " holds " + std::string(word) + ": " + line);
    });
  }
}

void require_finite(std::span<const double> values, const char* what) {
  for (std::size_t k = 0; k < values.size(); ++k)
    if (!std::isfinite(values[k])) finding(std::string(what) + " entry " + std::to_string(k) + " is not finite");
}

void require_finite(double value, const char* what) { require_finite(std::span<const double>(&value, 1), what); }

}  // namespace zanfuzz
