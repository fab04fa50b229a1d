// Fuzz target of the RASTER mesh reader: a whole preprocessor run (with --all-options) on
// the watershed case of tests/data/watershed - rain at a gauge, soil zones from points,
// land use from a class grid, a channel of two cross-sections - whose raster is the input.
// Inputs the case's class grid and cells do not fit end in their stops.
#include <fstream>
#include <iterator>

#include "tests/fuzz/fuzz_mesh_case.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zanfuzz::enter_work_folder(argc, argv, "raster", {"watershed"});
  std::ifstream in("ws_SIF.dat", std::ios::binary);
  std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string mesh = "ws.ras RASTER";
  script.replace(script.find(mesh), mesh.size(), "fuzz.ras RASTER");
  zanfuzz::write_script(script);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zanfuzz::write_input("fuzz.ras", data, size);
  zanfuzz::run_case({"--all-options"});
  return 0;
}
