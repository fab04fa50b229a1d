// What the mesh-reader fuzz targets share: a whole preprocessor run on a fixed answer script
// whose mesh files are the input, which must end in a stop or in a case file whose every
// number is finite and fits its field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "preprocessor/driver/pkopre.hpp"
#include "tests/e2e/scripts.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace zanfuzz {

// The answers of a river case on the mesh answer `mesh` ("FILE FORMAT"): no monitor point, a
// dry start, `boundaries` (the boundary section's answers), cell maps.
inline std::string mesh_case_script(const std::string& mesh, const std::string& boundaries) {
  return e2etest::general_answers("0\n") + mesh + "\n" + e2etest::dry_constant_n + boundaries +
         e2etest::closing_answers("ZANC SI");
}

// Writes the script as case "fuzz" (fuzz_SIF.dat) in the working folder.
inline void write_script(const std::string& script) {
  write_input("fuzz_SIF.dat", reinterpret_cast<const std::uint8_t*>(script.data()), script.size());
}

// The preprocessor on case "fuzz" with the options `options` before the case name; a run
// that finishes is checked for the numbers it wrote.
inline void run_case(const std::vector<std::string>& options = {}) {
  quiet_units();
  std::vector<std::string> args = options;
  args.emplace_back("fuzz");
  if (pre::pre_main(args) == 0) require_written_numbers("fuzz.DAT");
}

}  // namespace zanfuzz
