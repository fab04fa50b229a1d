// Fuzz target of the PLOT3D grid reader: a whole preprocessor run on a case whose mesh is the
// input as a formatted PLOT3D file, every block side a wall and no interface paired. The
// seed run-fuzz makes holds two blocks side by side, the second given left-handed.
#include "tests/fuzz/fuzz_mesh_case.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zanfuzz::enter_work_folder(argc, argv, "plot3d", {});
  // the empty line after the output times: no block interfaces to pair
  zanfuzz::write_script(zanfuzz::mesh_case_script("fuzz.p3d PLOT3D", "\n\n") + "\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zanfuzz::write_input("fuzz.p3d", data, size);
  zanfuzz::run_case();
  return 0;
}
