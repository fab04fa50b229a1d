// face_uv: the velocity components on every face, U1 + WTF (U2 - U1) (the cell's own on a mesh
// boundary face), 0 on dry faces of the full 2-D solver. Boundary faces: symmetry lines the
// cell's velocity, inlets the given one, exits the cell's where the flow leaves and the given
// one where it enters, walls the given (wall) velocity in viscous runs; acting gate sides 0.
// The overland solvers' faces (given level 1, free exit 2, wall 3, inlet 4) take the cell's
// velocity where the water leaves or stands, and where it enters the velocity of the step's
// face discharge (CONV holds VELF there: discharge over face depth) along the face normal;
// any other face of theirs (a channel cell's, which their step passes by) the cell's.
#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/face_fluxes.hpp"

namespace sol {

void face_uv(int MODE, const MeshView& m, const BoundaryTable& bt, OneBased<const int> dryf, OneBased<const double> U,
             OneBased<const double> V, OneBased<const double> CONV, OneBased<double> UF, OneBased<double> VF) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of FACE_UV", zan::To::summary);
  }
  for (int f = 1; f <= m.NFACE; ++f) {
    UF(f) = interpolated(m, U, f);
    VF(f) = interpolated(m, V, f);
  }
  if (run.MOD_SOLVER == 3)
    for (int f = 1; f <= m.NFACE; ++f)
      if (dryf(f) > 0) UF(f) = VF(f) = 0.0;

  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    const int f = row.IFACE, c = row.cell();
    if (row.ICELL <= 0) {
      if (row.BD_ID != 0) UF(f) = VF(f) = 0.0;
      continue;
    }
    const auto given = [&] {
      UF(f) = bt.RBND(run.NVU, b);
      VF(f) = bt.RBND(run.NVV, b);
    };
    const auto cell = [&] {
      UF(f) = U(c);
      VF(f) = V(c);
    };
    if (run.MOD_SOLVER != 3) {
      const int type = row.type();
      const bool passes = type == FIX_H || type == EXIT_EX || type == INLET_Q;
      if (passes && m.LOUT(row.ILINK) * CONV(f) < 0) {  // VELF is the normal velocity times the length
        const double un = CONV(f) / m.AREA(f);
        UF(f) = un * m.UNX(f);
        VF(f) = un * m.UNY(f);
      } else {  // walls, and the faces of channel cells, which the overland step passes by
        cell();
      }
      continue;
    }
    switch (row.type()) {
      case SYMM:
        cell();
        break;
      case INLET_SC:
      case INLET_V:
        given();
        break;
      case WALL:
        if (run.ANU >= 1.0e-20 && MODE != 2)
          given();
        else
          cell();
        break;
      case EXIT_EX:
      case EXIT_H:
      case EXIT_AD:
        if (m.LOUT(row.ILINK) * CONV(f) >= 0)
          cell();
        else
          given();
        break;
      default:
        error_stop("Stopped in face_uv", row.type());
    }
  }
  if (run.IPRT > 8) {
    prt_array(UF.all().first(static_cast<std::size_t>(m.NFACE)), " UF in FACE_UV");
    prt_array(VF.all().first(static_cast<std::size_t>(m.NFACE)), " VF in FACE_UV");
  }
  if (run.IPRT > 2) zan::say("END of FACE_UV", zan::To::summary);
}

}  // namespace sol
