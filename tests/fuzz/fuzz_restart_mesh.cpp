// Fuzz target of the restart-mesh reader: a whole preprocessor run on a case whose mesh is
// the wet part of the input as a restart file of the sibling watershed model (format word
// ZAN), its boundaries as the file gives them.
#include "tests/fuzz/fuzz_mesh_case.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zanfuzz::enter_work_folder(argc, argv, "restart_mesh", {});
  zanfuzz::write_script(zanfuzz::mesh_case_script("fuzz_RST.dat ZAN", "\n\n"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zanfuzz::write_input("fuzz_RST.dat", data, size);
  zanfuzz::run_case();
  return 0;
}
