// coast_temporary_use: the prescribed currents of the wave test cases at cells and faces, and
// the flow left at rest after the wave sub-steps of a test run.
#include "solver/waves/coast_temporary_use.hpp"

#include <cstddef>

#include <fmt/format.h>

#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

TestCurrent test_current(int kind, double x) {
  const double speed = 2.0 * x / 4000.0;
  switch (kind) {
    case 1:
      return {-speed, 0.0};
    case 2:
      return {speed, 0.0};
    case 3:
    case 4:
      return {0.0, -speed};
    default:
      error_stop("Stopped in coast_wave_solve Special Test Case selection", kind);
  }
}

void coast_temporary_use(int mode, const MeshView& m, const BoundaryTable& bt, std::span<double> face_u,
                         std::span<double> face_v, OneBased<double> U, OneBased<double> V, OneBased<double> CONV,
                         std::span<const double> face_depth) {
  const int kind = run.USER[4];
  switch (mode) {
    case 1:
      for (int c = 1; c <= m.NCELL; ++c) {
        const TestCurrent t = test_current(kind, m.CELL_X(c));
        U(c) = t.u;
        V(c) = t.v;
      }
      break;
    case 2:
      // the prescribed currents cross the boundary: a wall would hold water that flows into it
      for (int b = 1; b <= bt.NBDF; ++b) {
        const int type = bt.row(b).type();
        if (type != INLET_V && type != EXIT_H && type != SYMM)
          error_stop(fmt::format("Stopped in coast_wave_solver coast_temporary_use: the test currents of USER(4) = {} "
                                 "need boundaries of the types INLET-V, EXIT-H or SYMM, but boundary face {} (face {} "
                                 "of cell {}) is of type {} ({})",
                                 kind, b, bt.row(b).IFACE, bt.row(b).cell(), type, face_type_name(type)),
                     type);
      }
      for (int f = 1; f <= m.NFACE; ++f) {
        const std::size_t k = static_cast<std::size_t>(f - 1);
        const TestCurrent t = test_current(kind, m.face_mid_x(f));
        face_u[k] = t.u;
        face_v[k] = t.v;
        CONV(f) = (t.u * m.UNX(f) + t.v * m.UNY(f)) * m.AREA(f) * face_depth[k];
      }
      break;
    default:
      for (int c = 1; c <= m.NCELL; ++c) U(c) = V(c) = 0.0;
      for (int f = 1; f <= m.NFACE; ++f) CONV(f) = 0.0;
      break;
  }
}

}  // namespace sol
