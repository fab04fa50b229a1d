// Fuzz target of the answer-script reader: a whole preprocessor run on the input as the
// script <case>_SIF.dat, in a folder holding the meshes and data files of tests/data and the
// example, which a script may name. A script that ends before the questions do meets an
// empty keyboard. Every run must end in a stop or in a case file whose every number is
// finite and fits its field.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "preprocessor/driver/pkopre.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zanfuzz::enter_work_folder(argc, argv, "answer_script",
                             {"meshes", "mesh-fixtures", "boundary-fixtures", "casefile", "example"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zanfuzz::write_input("fuzz_SIF.dat", data, size);
  zanfuzz::quiet_units();
  const std::vector<std::string> args{"fuzz"};
  if (pre::pre_main(args) == 0) zanfuzz::require_written_numbers("fuzz.DAT");
  return 0;
}
