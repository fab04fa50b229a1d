// Fuzz target of the ZANM mesh reader: a whole preprocessor run on a case whose mesh is the
// input as a ZANM file (an inlet and an exit on its first two boundary lines).
#include "tests/fuzz/fuzz_mesh_case.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zanfuzz::enter_work_folder(argc, argv, "zanm", {});
  zanfuzz::write_script(zanfuzz::mesh_case_script("fuzz.zanm ZANM", "INLET-Q\n0.5 SI\nEXIT-H\n1.5 SI\n"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zanfuzz::write_input("fuzz.zanm", data, size);
  zanfuzz::run_case();
  return 0;
}
