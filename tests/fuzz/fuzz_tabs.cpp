// Fuzz target of the TABS mesh reader: a whole preprocessor run on a case whose mesh is the
// pair fuzz.GEO and fuzz.BC, its boundaries as the files give them. The input holds both:
// the GEO file, then, after a line "=== BC ===", the BC file (an input without that line is
// the GEO file, beside an empty BC file).
#include <string_view>

#include "tests/fuzz/fuzz_mesh_case.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zanfuzz::enter_work_folder(argc, argv, "tabs", {});
  zanfuzz::write_script(zanfuzz::mesh_case_script("fuzz SMS-TABS", "\n\n"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::string_view separator = "\n=== BC ===\n";
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t at = input.find(separator);
  const std::string_view geo = input.substr(0, at);
  const std::string_view bc = at == std::string_view::npos ? "" : input.substr(at + separator.size());
  zanfuzz::write_input("fuzz.GEO", reinterpret_cast<const std::uint8_t*>(geo.data()), geo.size());
  zanfuzz::write_input("fuzz.BC", reinterpret_cast<const std::uint8_t*>(bc.data()), bc.size());
  zanfuzz::run_case();
  return 0;
}
