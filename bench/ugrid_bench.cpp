// The unstructured generator on the unit square at a uniform size h (0.005 by default: some
// 78,000 triangles and 117,000 faces, near the 125,000 faces a generation may make): the
// boundary and the advancing front (`triang`, searching its bucket grid), the same front by
// the scan of the whole front at every try (only up to SCAN_LIMIT triangles: it costs some
// front lengths per triangle; the program fails when its mesh is not the same), one sweep
// of diagonal swapping by the face-to-triangle lists, the same sweep by the scan of all
// triangles for every face (on a copy of the front's mesh, up to SCAN_LIMIT triangles: it
// costs faces x triangles), and the smoothing (up to 40 sweeps), each timed on its own in CPU time
// of the thread and reported as triangles per second.
// Usage: ugrid_bench [H [SCAN_LIMIT]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/cpu_time.hpp"
#include "common/fatal.hpp"
#include "common/units.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/driver/set_defaults.hpp"
#include "preprocessor/gridgen/gg_data.hpp"
#include "preprocessor/gridgen/gg_gen.hpp"
#include "preprocessor/gridgen/gg_ugrid.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace {

int run(int argc, char** argv) {
  const double h = argc > 1 ? std::atof(argv[1]) : 0.005;
  const int scan_limit = argc > 2 ? std::atoi(argv[2]) : 20000;
  if (!(h >= 0.003) || scan_limit < 0) {
    std::fprintf(stderr, "usage: ugrid_bench [H (0.003 or more) [SCAN_LIMIT]]\n");
    return 2;
  }
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "ugrid_bench_commands.txt";
  std::ofstream(file) << "MESH-TYPE UNSTRUCTURED\n"
                         "BD-POINT 1 0 0 0; BD-POINT 2 1 0 0; BD-POINT 3 1 1 0; BD-POINT 4 0 1 0\n"
                         "BD-LINE STRAIGHT 1 1 2; BD-LINE STRAIGHT 2 2 3; BD-LINE STRAIGHT 3 3 4; BD-LINE STRAIGHT 4 4 1\n"
                         "UNIFORM-ELEMENT "
                      << h << "\nEND\n";
  pre::set_defaults();
  if (!zan::unit_open(pre::unit_grid_cmd, file, zan::FileStatus::old)) return 1;
  pre::gg_gen();
  zan::unit_close(pre::unit_grid_cmd);
  std::filesystem::remove(file);

  using pre::msh;
  // the boundary and the front from the boundary lines, searched (scan false) or scanned
  const auto boundary_and_front = [](bool scan) {
    pre::ugrid_work_made();
    msh.NVERTT = msh.NFACET = msh.NCELLT = 0;
    const double t = benchclock::cpu_seconds();
    pre::ifront();
    pre::ugw.NBV = pre::ugw.Nfrvt;
    pre::triang(scan);
    return benchclock::cpu_seconds() - t;
  };
  const double front = boundary_and_front(false);
  const int cells = msh.NCELLT;
  std::printf("h = %g: %d vertices, %d faces, %d triangles\n", h, msh.NVERTT, msh.NFACET, cells);
  std::printf("%-34s %10.3f s %12.0f triangles/s\n", "boundary and front (triang)", front, cells / front);
  if (cells <= scan_limit) {
    const pre::UgridWork searched = pre::ugw;
    const std::vector<double> x(msh.X.begin(), msh.X.begin() + msh.NVERTT + 1),
        y(msh.Y.begin(), msh.Y.begin() + msh.NVERTT + 1);
    const int counts[3] = {msh.NVERTT, msh.NFACET, msh.NCELLT};
    const double front_scan = boundary_and_front(true);
    std::printf("%-34s %10.3f s %12.0f triangles/s\n", "the same, scanning the whole front", front_scan,
                cells / front_scan);
    if (counts[0] != msh.NVERTT || counts[1] != msh.NFACET || counts[2] != msh.NCELLT ||
        !std::equal(x.begin(), x.end(), msh.X.begin()) || !std::equal(y.begin(), y.end(), msh.Y.begin()) ||
        searched.GEN_LFCVT2 != pre::ugw.GEN_LFCVT2 || searched.GEN_LCLVT2 != pre::ugw.GEN_LCLVT2) {
      std::fprintf(stderr, "the scan of the whole front made another mesh\n");
      return 1;
    }
  } else {
    std::printf("%-34s not run above %d triangles\n", "the same, scanning the whole front", scan_limit);
  }

  double t0 = 0.0, scan = 0.0;
  if (cells <= scan_limit) {
    const pre::UgridWork made = pre::ugw;
    const std::vector<double> x = msh.X, y = msh.Y;
    t0 = benchclock::cpu_seconds();
    pre::diag_swap(true);
    scan = benchclock::cpu_seconds() - t0;
    pre::ugw = made;
    msh.X = x;
    msh.Y = y;
  }
  t0 = benchclock::cpu_seconds();
  pre::diag_swap(false);
  const double swap = benchclock::cpu_seconds() - t0;
  std::printf("%-34s %10.4f s %12.0f triangles/s\n", "swap sweep, face-to-triangle lists", swap, cells / swap);
  if (scan > 0.0)
    std::printf("%-34s %10.4f s %12.0f triangles/s\n", "swap sweep, scan of all triangles", scan, cells / scan);
  else
    std::printf("%-34s not run above %d triangles\n", "swap sweep, scan of all triangles", scan_limit);
  t0 = benchclock::cpu_seconds();
  pre::smooth_vertices();
  const double smooth = benchclock::cpu_seconds() - t0;
  std::printf("%-34s %10.4f s %12.0f triangles/s\n", "smoothing, up to 40 sweeps", smooth, cells / smooth);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const zan::Stop& stop) {  // a limit passed: the generation stops as a run would
    std::fprintf(stderr, "stopped: %s (%ld)\n", stop.what(), stop.code);
    return 1;
  }
}
