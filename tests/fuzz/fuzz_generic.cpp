// Fuzz target of the GENERIC mesh reader: a whole preprocessor run on a case whose mesh is
// the input as a GENERIC file, its boundaries as the file gives them.
#include "tests/fuzz/fuzz_mesh_case.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zanfuzz::enter_work_folder(argc, argv, "generic", {});
  zanfuzz::write_script(zanfuzz::mesh_case_script("fuzz_GEN.dat GENERIC", "\n\n"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zanfuzz::write_input("fuzz_GEN.dat", data, size);
  zanfuzz::run_case();
  return 0;
}
