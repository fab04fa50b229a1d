// srchod and srchof: deferred correction of the higher-order convection schemes. The links
// hold upwind convection only; the difference between the scheme's face value and the upwind
// one, times the face flux and b = 1 - DAMP_VAR, moves to the explicit source:
// C(f) = b F (phi_f - phi_C), SU -= sum LOUT C over each cell's faces.
#include <cassert>
#include <string>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/convection_schemes.hpp"
#include "solver/flow/equation_kit.hpp"

namespace sol {

namespace {

// C(f) of every face for the variable phi under the scheme of code `code`.
template <int Scheme>
void face_corrections(const MeshView& m, double b, OneBased<const double> CONV, OneBased<const double> phi,
                      OneBased<double> C) {
  for (int f = 1; f <= m.NFACE; ++f) {
    const double F = CONV(f);
    C(f) = b * F * face_increment<Scheme>(m, f, F >= 0, phi);
  }
}

// C of both velocity components in one sweep; a face with a wet/dry mark (`closed`, when
// given) carries no correction, so its scheme is not taken.
template <int Scheme>
void velocity_corrections(const MeshView& m, double b, OneBased<const double> CONV, OneBased<const double> U,
                          OneBased<const double> V, OneBased<const int> closed, OneBased<double> CU,
                          OneBased<double> CV) {
  const bool marks = !closed.empty();
  for (int f = 1; f <= m.NFACE; ++f) {
    if (marks && closed(f) != 0) {
      CU(f) = CV(f) = 0.0;
      continue;
    }
    const double F = CONV(f);
    double du = 0, dv = 0;
    face_increments<Scheme>(m, f, F >= 0, U, V, du, dv);
    CU(f) = b * F * du;
    CV(f) = b * F * dv;
  }
}

template <class Faces>
void corrections_of_scheme(int code, Faces faces) {
  if (!with_scheme(run.SCHEME_VAR[static_cast<std::size_t>(code)], 2, faces)) error_stop("Not ready in srchod", 1);
}

void start(const char* routine) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say(std::string("START of ") + routine, zan::To::summary);
  }
}

}  // namespace

void srchod(const MeshView& m, const BoundaryTable& bt, OneBased<const int> dryf, OneBased<double> CU,
            OneBased<double> CV, OneBased<double> SUX, OneBased<double> SUY, OneBased<const double> U,
            OneBased<const double> V, OneBased<const double> CONV, OneBased<const int> wet_only) {
  start("SRC_HOD");
  const double b = 1 - run.DAMP_VAR[static_cast<std::size_t>(run.NVU)];
  const OneBased<const int> closed = run.MOD_SOLVER == 3 ? dryf : OneBased<const int>{};
  corrections_of_scheme(run.NVU, [&](auto scheme) {
    velocity_corrections<decltype(scheme)::value>(m, b, CONV, U, V, closed, CU, CV);
  });
  for (int k = 1; k <= bt.NBDF; ++k) {
    const BoundaryRow row = bt.row(k);
    if (row.live()) CU(row.IFACE) = CV(row.IFACE) = 0.0;
  }
  const bool all_rows = wet_only.empty();
  for (int c = 1; c <= m.NCELL; ++c) {
    if (!all_rows && wet_only(c) < 1) continue;
    SUX(c) -= net_outflow(m, c, CU);
    SUY(c) -= net_outflow(m, c, CV);
  }
  if (run.IPRT > 2) {
    prt_array(SUX.all().first(static_cast<std::size_t>(m.NCELL)), " SUX in SRCHOD");
    prt_array(SUY.all().first(static_cast<std::size_t>(m.NCELL)), " SUY in SRCHOD");
    zan::say("END of SRC_HOD", zan::To::summary);
  }
}

void srchof(int NV, const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type, OneBased<const int> DRY,
            OneBased<const double> PHI, OneBased<double> CF, OneBased<double> SU, OneBased<const double> CONV) {
  assert(NV >= 1 && NV <= n_var_slots);
  start("SRC_HOF");
  const double b = 1 - run.DAMP_VAR[static_cast<std::size_t>(NV)];
  corrections_of_scheme(NV, [&](auto scheme) { face_corrections<decltype(scheme)::value>(m, b, CONV, PHI, CF); });
  // internal-gate rows keep their correction whatever their boundary id
  for (int k = 1; k <= bt.NBDF; ++k)
    if (bt.row(k).ICELL > 0) CF(bt.row(k).IFACE) = 0.0;
  // dry faces keep the correction of the temperature; the overland solvers have no marks
  if (NV != run.NVT && !DRY.empty())
    for (int f = 1; f <= m.NFACE; ++f)
      if (DRY(f) != 0) CF(f) = 0.0;
  for (int c = 1; c <= m.NCELL; ++c)
    if (cell_type(c) > 0) SU(c) -= net_outflow(m, c, CF);
  if (run.IPRT > 2) {
    prt_array(SU.all().first(static_cast<std::size_t>(m.NCELL)), " SU in SRCHOF");
    zan::say("END of SRC_HOF", zan::To::summary);
  }
}

}  // namespace sol
