// output_faceV: the face velocities <case>_faceV<i>.dat, one line per face in SI units, and
// the face velocities it writes: those of the last face-velocity computation of a mobile
// bed's step, else by momentum interpolation of the full 2-D solver's fields, or the
// overland solvers' cell velocities brought to the faces (face_uv).
#include <algorithm>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/flow/landflow_velocity.hpp"
#include "solver/flow/wave_level.hpp"
#include "solver/mesh/gradients.hpp"
#include "solver/results/map_vertices.hpp"
#include "solver/results/map_files.hpp"
#include "solver/results/output_results.hpp"
#include "solver/results/text_maps.hpp"

namespace sol {

void output_faceV(OneBased<const int> LFCVT2, OneBased<const double> u, OneBased<const double> v,
                  OneBased<const double> X, OneBased<const double> Y, OneBased<const double> ELEV) {
  const std::string name = map_file_name("_faceV", ".dat", "Stopped in output_faceV");
  open_map(unit_map, name, " *** ERROR: unable to open _faceV.dat named ");
  zan::unit_write(unit_map, " X(m) Y(m) Zbed(m) U(m/s) V(m/s) VelMag(m/s)");
  const zan::FFormat& format = zan::cached_format("(1X,1P,6E18.8)");
  std::string line;
  for (int f = 1; f <= run.NFACE; ++f) {
    const int a = LFCVT2(2 * f - 1), b = LFCVT2(2 * f);
    const double values[] = {(X(a) + X(b)) * 0.5,    (Y(a) + Y(b)) * 0.5, (ELEV(a) + ELEV(b)) * 0.5,
                             u(f),                   v(f),                std::hypot(u(f), v(f))};
    line.clear();
    zan::fortran_write_list(line, format, values);
    zan::unit_write(unit_map, line);
  }
  zan::unit_close(unit_map);
}

void face_velocity_file() {
  const RealSlices& rs = pool.rs;
  const OneBased<const int> LFCVT2 = int_view(pool.is.LFCVT2);
  const OneBased<const double> X = real_view(rs.X), Y = real_view(rs.Y), ELEV = real_view(rs.ELEV);
  if (run.MOD_EROSION == 2) {
    const FaceComponents kept = face_components();
    output_faceV(LFCVT2, kept.FU, kept.FV, X, Y, ELEV);
    return;
  }
  const MapMesh mm = map_mesh();
  if (run.MOD_SOLVER != 3) {  // the overland velocities (landflow_velocity) brought to the faces
    const OneBased<double> FU = real_view(rs.SCR2), FV = real_view(rs.SCR3);
    landflow_velocity(real_view(rs.WD));
    face_uv(1, mm.m, mm.bt, mm.flow.dryf, mm.flow.U, mm.flow.V, mm.flow.flux, FU, FV);
    output_faceV(LFCVT2, FU, FV, X, Y, ELEV);
    return;
  }
  const OneBased<double> WSE = real_view(rs.WSE), SUX = real_view(rs.SUX), SUY = real_view(rs.SUY);
  const OneBased<double> SCR1 = real_view(rs.SCR1), SCR2 = real_view(rs.SCR2), SCR3 = real_view(rs.SCR3);
  gradient_nv(run.NVH, WSE, SCR1, SUX, SUY, mm.m, mm.bt, mm.flow);
  const OneBased<const double> Z = run.RADIATION > 0 ? real_view(rs.WAVE_LEVEL) : OneBased<double>{};
  if (!Z.empty()) add_wave_level_slope(mm.m, Z, SUX, SUY);
  // the output mode carries no share of earlier components: both pairs start at 0
  std::fill(SCR2.all().begin(), SCR2.all().end(), 0.0);
  std::fill(SCR3.all().begin(), SCR3.all().end(), 0.0);
  velf1(-99, mm.m, mm.bt, mm.flow, {WSE, SUX, SUY, real_view(rs.PCFU1), Z}, SCR1, SCR1, {SCR2, SCR3, SCR2, SCR3});
  output_faceV(LFCVT2, SCR2, SCR3, X, Y, ELEV);
}

}  // namespace sol
