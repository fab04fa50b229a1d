// Fuzz target of the 2DM mesh reader: a whole preprocessor run on the answers of the simple
// channel (an inlet on nodestring 1, an exit on nodestring 2), its mesh file being the
// input. The reader's two passes, and whatever follows a mesh they accept (boundary faces,
// connectivity, geometry checks, the case file), must end in a stop or in a case file whose
// every number is finite and fits its field.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "preprocessor/driver/pkopre.hpp"
#include "tests/e2e/scripts.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zanfuzz::enter_work_folder(argc, argv, "2dm", {"boundary-fixtures"});
  std::string script = e2etest::channel_script();
  const std::string mesh = "SimpleChannel_active.2dm";
  script.replace(script.find(mesh), mesh.size(), "fuzz.2dm");
  const auto bytes = reinterpret_cast<const std::uint8_t*>(script.data());
  zanfuzz::write_input("fuzz_SIF.dat", bytes, script.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zanfuzz::write_input("fuzz.2dm", data, size);
  zanfuzz::quiet_units();
  const std::vector<std::string> args{"fuzz"};
  if (pre::pre_main(args) == 0) zanfuzz::require_written_numbers("fuzz.DAT");
  return 0;
}
