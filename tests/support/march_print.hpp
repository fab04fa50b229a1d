// Long marches in the whole-program pass. CTest runs every test alone, then every test
// program whole in one shuffled process, so that nothing one test leaves behind changes
// another. What an earlier test leaves behind (a work array, a flag, a file left open) meets a
// march at its start, so a march that ran its whole length alone need not run it again to
// show that: alone, it records a print of its state after its first steps in the folder that
// ZAN_MARCH_PRINTS names; in the whole pass (ZAN_WHOLE_PASS=1) the same march, after the same
// steps, must give the same print to the bit, and ends there. Without a print of the same build
// of the program (another build, or a whole pass run first) the march runs its whole length.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

namespace testsupport {

// The steps a march takes before its print is taken.
inline constexpr int march_print_steps = 5;

// FNV-1a over the bits of the values given.
struct MarchPrint {
  std::uint64_t hash = 14695981039346656037ull;
  void add(std::span<const unsigned char> bytes) {
    for (const unsigned char b : bytes) {
      hash ^= b;
      hash *= 1099511628211ull;
    }
  }
  template <class T>
  void add(std::span<const T> values) {
    add(std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(values.data()), values.size_bytes()));
  }
  void add(double value) { add(std::span<const double>(&value, 1)); }
};

// The build of the running program: a print taken by another build says nothing of this one.
inline std::string program_build() {
  struct stat s{};
  if (stat("/proc/self/exe", &s) != 0) return {};
  std::ostringstream o;
  o << s.st_size << ' ' << s.st_mtim.tv_sec << '.' << s.st_mtim.tv_nsec;
  return o.str();
}

// Called once a march has taken `march_print_steps` steps, with the print of its state and a
// label that tells the marches of one test apart. True when the march ends here: the whole
// pass found the print of this march run alone and compared it.
inline bool march_ends_here(const std::string& label, const MarchPrint& print) {
  const char* folder = std::getenv("ZAN_MARCH_PRINTS");
  if (folder == nullptr || *folder == '\0') return false;
  const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test.test_suite_name()) + "." + test.name() + "." + label;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
  const std::filesystem::path file = std::filesystem::path(folder) / name;
  const std::string build = program_build();
  const char* whole = std::getenv("ZAN_WHOLE_PASS");
  if (whole != nullptr && std::strcmp(whole, "1") == 0) {
    std::ifstream in(file);
    std::string recorded_build;
    std::uint64_t recorded = 0;
    if (!std::getline(in, recorded_build) || !(in >> recorded) || recorded_build != build) return false;
    EXPECT_EQ(print.hash, recorded) << "the march " << label << " began otherwise in the whole program than alone: "
                                    << "something an earlier test left behind changed it";
    return true;
  }
  // Written aside and renamed: a whole pass running at the same time reads a print whole or
  // none.
  std::error_code e;
  std::filesystem::create_directories(folder, e);
  const std::filesystem::path aside = file.string() + ".part";
  std::ofstream out(aside);
  out << build << '\n' << print.hash << '\n';
  out.close();
  EXPECT_TRUE(out) << "the march print " << aside << " was not written";
  std::filesystem::rename(aside, file, e);
  EXPECT_FALSE(e) << "the march print " << file << " was not written: " << e.message();
  return false;
}

}  // namespace testsupport
