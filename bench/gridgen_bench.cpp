// FILLGRID of the grid generator on one block of N x N points (2000, the largest it fills):
// the edges made by a command file as a modeller writes them (a graded straight bottom, an
// arc on top, straight sides), then the transfinite fill of the whole block timed on its
// own, against a plain pass that writes the same three arrays from the four corners (the
// floor the memory sets). Reports the best and the median CPU time of the calls and the
// cells filled per second.
// Usage: gridgen_bench [N [CALLS]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/cpu_time.hpp"
#include "common/units.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/driver/set_defaults.hpp"
#include "preprocessor/gridgen/gg_data.hpp"
#include "preprocessor/gridgen/gg_gen.hpp"
#include "preprocessor/gridgen/gg_structured.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace {

std::string commands(int n) {
  const std::string N = std::to_string(n);
  return "MESH-TYPE STRUCTURED\nSIZE 1 " + N + " " + N +
         " 1\n"
         "BD-POINT 1 0 0 0\nBD-POINT 2 1000 0 0\nBD-POINT 3 500 0 0\n"
         "BD-POINT 4 0 500 0\nBD-POINT 5 1000 500 0\n"
         "BLOCK 1\n"
         "ILINE 1 1 1 " + N + " 1 2 1.5\n"
         "IJARC " + N + " 1 1 " + N + " 3 707.10678118654755 135 45 1.0\n"
         "JLINE 1 1 1 " + N + " 1 4 1.0\nJLINE " + N + " 1 1 " + N + " 2 5 1.0\nEND\n";
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : pre::max_fill_points;
  const int calls = argc > 2 ? std::atoi(argv[2]) : 9;
  if (n < 3 || n > pre::max_fill_points || calls < 1) {
    std::fprintf(stderr, "usage: gridgen_bench [N (3..2000) [CALLS]]\n");
    return 2;
  }
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "gridgen_bench_commands.txt";
  std::ofstream(file) << commands(n);
  pre::set_defaults();
  if (!zan::unit_open(pre::unit_grid_cmd, file, zan::FileStatus::old)) return 1;
  pre::gg_gen();
  zan::unit_close(pre::unit_grid_cmd);
  std::filesystem::remove(file);

  const pre::BlockShape blk = pre::current_block();
  std::vector<double>&X = pre::msh.X, &Y = pre::msh.Y, &Z = pre::msh.ELEV;
  const double cells = static_cast<double>(n - 2) * (n - 2);  // interior points, one per cell filled
  std::vector<double> fill, floor;
  for (int c = 0; c < calls; ++c) {
    const double t0 = benchclock::cpu_seconds();
    pre::gg_fill_patch(blk, 1, 1, n, 1, n, 1, X, Y, Z);
    fill.push_back(benchclock::cpu_seconds() - t0);
  }
  const std::vector<double> kept = X;  // the filled grid, for a check after the floor pass
  // the floor: every interior point of the three arrays written once from the corners
  for (int c = 0; c < calls; ++c) {
    const double t0 = benchclock::cpu_seconds();
    for (std::vector<double>* v : {&X, &Y, &Z}) {
      std::vector<double>& a = *v;
      const double c00 = a[blk.point(1, 1, 1)], c10 = a[blk.point(n, 1, 1)], c01 = a[blk.point(1, n, 1)],
                   c11 = a[blk.point(n, n, 1)];
      for (int j = 2; j < n; ++j) {
        const double t = (j - 1.0) / (n - 1);
        const std::size_t row = blk.point(0, j, 1);
        for (int i = 2; i < n; ++i) {
          const double s = (i - 1.0) / (n - 1);
          a[row + static_cast<std::size_t>(i)] = (1 - t) * ((1 - s) * c00 + s * c10) + t * ((1 - s) * c01 + s * c11);
        }
      }
    }
    floor.push_back(benchclock::cpu_seconds() - t0);
  }
  double checksum = 0.0;
  for (const double x : kept) checksum += x;

  std::printf("FILLGRID of a %d x %d block (%.0f interior points), %d calls, CPU time\n", n, n, cells, calls);
  std::printf("  fill          best %8.4f s  median %8.4f s  %6.1f M cells/s (best)  %6.1f M cells/s (median)\n",
              *std::min_element(fill.begin(), fill.end()), median(fill),
              cells / *std::min_element(fill.begin(), fill.end()) / 1e6, cells / median(fill) / 1e6);
  std::printf("  plain corners best %8.4f s  median %8.4f s  %6.1f M cells/s (best)\n",
              *std::min_element(floor.begin(), floor.end()), median(floor),
              cells / *std::min_element(floor.begin(), floor.end()) / 1e6);
  std::printf("  checksum of x %.6e\n", checksum);
  return 0;
}
