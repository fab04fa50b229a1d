// prop_viscosity2: the cell viscosity VIS = ANU + nu_t [m2/s]. The parabolic model is
// nu_t = A_TURB u* h with the Manning shear velocity u* = sqrt(g) n |V| / h^(1/6); the
// two-equation models take nu_t = CMU k^2 / epsilon. Breaking waves add the mixing of the
// water they stir (a coastal run's WAVE_VIST) to each. Between iterations nu_t is relaxed
// against the eddy viscosity the previous VIS holds.
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/eddy_viscosity.hpp"

namespace sol {

namespace {

constexpr double smallest_vist = 1e-10, largest_vist = 1.0;  // [m2/s]
constexpr double parabolic_exponent = 0.83333;               // of the depth, as the model has it

// VIST = law(i) clipped in the wet cells at least WD_MIN deep, 1e-10 elsewhere; the cells
// whose value lay above and below the bounds are counted.
template <class Law>
void limited_eddy_viscosity(const TurbulenceCells& c, OneBased<double> VIST, Law law) {
  int n_max = 0, n_min = 0;
  for (int i = 1; i <= run.NCELL; ++i) {
    if (c.cell_type(i) <= 0 || c.WD(i) < run.WD_MIN) {
      VIST(i) = smallest_vist;
      continue;
    }
    const double v = law(i) + (c.VIST_WAVES.empty() ? 0.0 : c.VIST_WAVES(i));
    if (v > largest_vist) ++n_max;
    if (v < smallest_vist) ++n_min;
    VIST(i) = std::clamp(v, smallest_vist, largest_vist);
  }
  if (run.IPRT >= 1 && n_max > 0)
    zan::say(zan::ffmt("(A,I8,I9)", " *** VisT > Maximum! Itime No.-Max= ", run.ITIME, n_max), zan::To::summary);
  if (run.IPRT >= 1 && n_min > 0)
    zan::say(zan::ffmt("(A,I8,I9)", " *** VisT < Minumum! itime No.-Min= ", run.ITIME, n_min), zan::To::summary);
}

void eddy_viscosity(const TurbulenceCells& c, OneBased<double> VIST) {
  switch (run.MOD_TURB) {
    case 1:
      limited_eddy_viscosity(c, VIST, [](int) { return run.ANUT; });
      return;
    case 2:
      limited_eddy_viscosity(c, VIST, [&](int i) {
        return run.A_TURB * c.N_MANN(i) * std::sqrt(run.GRAV * (c.U(i) * c.U(i) + c.V(i) * c.V(i))) *
               std::pow(c.WD(i), parabolic_exponent);
      });
      return;
    case 3:
    case 4:
      limited_eddy_viscosity(c, VIST, [&](int i) { return run.CMU * c.TK(i) * c.TK(i) / (c.ED(i) + 1e-40); });
      return;
    case 5:
      error_stop("Stopped in prop_viscosity2.f90", 1);
    default:
      error_stop("Stopped in prop_viscosity2.f", run.MOD_TURB);
  }
}

// Everywhere but in the first iteration of a cold start, which has no earlier eddy viscosity.
bool relaxed() { return run.ITER > 1 || (run.ITRANS == 1 && run.ITIME >= 2) || (run.ITRANS != 1 && run.IREST > 0); }

}  // namespace

void prop_viscosity2(int mode, const TurbulenceCells& cells, OneBased<double> VISL, OneBased<double> VIST,
                     OneBased<double> VIS) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of PROP_VISCOSITY2", zan::To::summary);
  }
  const int n = run.NCELL;
  for (int i = 1; i <= n; ++i) VISL(i) = run.ANU;
  if (run.MOD_TURB <= 0) {
    for (int i = 1; i <= n; ++i) VIS(i) = VISL(i);
  } else {
    eddy_viscosity(cells, VIST);
    if (mode != 3) {
      if (relaxed()) {
        const double r = run.RLX_VAR[static_cast<std::size_t>(run.NVVIS)];
        for (int i = 1; i <= n; ++i) VIST(i) = r * VIST(i) + (1 - r) * std::max(smallest_vist, VIS(i) - VISL(i));
      }
      for (int i = 1; i <= n; ++i) VIS(i) = VISL(i) + VIST(i);
    }
  }
  if (run.IPRT > 8) {
    prt_array(VIS.all().first(static_cast<std::size_t>(n)), " VisEff in PROP_VISCOSITY2");
    prt_array(VISL.all().first(static_cast<std::size_t>(n)), " VisL in PROP_VISCOSITY2");
    prt_array(VIST.all().first(static_cast<std::size_t>(n)), " VisT in PROP_VISCOSITY2");
  }
  if (run.IPRT > 2) zan::say("END of PROP_VISCOSITY2", zan::To::summary);
}

}  // namespace sol
