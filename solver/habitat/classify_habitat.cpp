// The riparian band and the rearing habitat.
// Progress file, after a blank line each: "==> Riparian Habitat Area" and the riparian total
// (3X,A,1P,E15.5,A,1P,E15.5) with the time in hours; "==> Rearing Habitat Areas:", the DV, C
// and DVC totals of fry and of pre-smolt (3X,A,1P,3E15.5,A,1P,E15.5) with the time, and the
// wet geomorphic area of all panels (3X,A,1P,E15.5); areas in m2 whatever the output units.
#include "solver/habitat/classify_habitat.hpp"

#include <cmath>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/input/habitat_input.hpp"
#include "solver/input/read_input2.hpp"

namespace sol {

namespace {

constexpr double code_tolerance = 1e-10;  // a class code is k when it lies this near k

// The panel area column of class `code` (1 DV, 2 C, 3 DVC) from the DV column.
void add_class_area(Panel& P, double code, int dv_column, double area) {
  for (int k = 1; k <= 3; ++k)
    if (std::abs(code - k) < code_tolerance) {
      P.col(dv_column + k - 1) += area;
      return;
    }
}

}  // namespace

double no_cover_distance() { return -999.0 / run.GSCALE; }

void classify_riparian(const HabitatArrays& a, const HabitatResults& r) {
  using namespace panel_col;
  const double H1 = habitat_input.riparian_H1, H2 = habitat_input.riparian_H2;
  for (Panel& P : habitat.panel) P.col(Area_veg) = 0.0;
  for (int c = 1; c <= a.NCELL; ++c) {
    r.Hab_Veg(c) = 0.0;
    // dry as the flow solver left it, not by the wet depth of the analysis
    if (a.cell_panel(c) < 1 || a.cell_type(c) > 0 || a.WD(c) > run.WD_MIN) continue;
    Panel& P = panel_record(panel_of_code(a.cell_panel(c)));
    const double dH = a.CELL_ELEV(c) - P.WSEm;
    if (dH < H1 || dH > H2) continue;
    r.Hab_Veg(c) = 1.0;
    P.col(Area_veg) += a.VOL(c);
  }
  double total = 0.0;
  for (const Panel& P : habitat.panel) total += P.col(Area_veg);
  zan::unit_write(unit_inf, "");
  zan::unit_write(unit_inf, "==> Riparian Habitat Area");
  zan::unit_write(unit_inf, zan::ffmt("(3X,A,1P,E15.5,A,1P,E15.5)",
                                      "Total Area(m^2) between H1 & H2 above the mainstem water elevation: ", total,
                                      "    at time(hour) =", run.TIME / 3600.0));
}

void classify_rearing(const HabitatArrays& a, const HabitatResults& r) {
  using namespace panel_col;
  const FishLimits &fry = habitat_input.fry, &pst = habitat_input.pst;
  for (int c = 1; c <= a.NCELL; ++c) {
    r.Hab_Fry(c) = r.Hab_PSmolt(c) = 0.0;
    if (a.cell_panel(c) < 1 || !habitat_wet(a, c)) continue;
    const double v = habitat.Vmag[static_cast<std::size_t>(c - 1)], h = a.WD(c);
    if (v <= fry.V_max && h <= fry.H_max) r.Hab_Fry(c) = 1.0;
    if (v <= pst.V_max && h <= pst.H_max) r.Hab_PSmolt(c) = 1.0;
  }
  for (Panel& P : habitat.panel)
    for (int k = DV_Hab_Fry; k <= DVC_Hab_PST; ++k) P.col(k) = 0.0;

  habitat.D_to_Cover.assign(static_cast<std::size_t>(a.NCELL), no_cover_distance());
  zan::say("");
  if (habitat_input.cover_shapefile.starts_with("NO_COVER")) {
    zan::say(" ==> No Distance_to_COVER computation is requested and performed");
  } else {
    zan::say(" ==> Start Distance_to_Cover Computation");
    not_ready("distance_to_cover_2d");
  }

  for (int c = 1; c <= a.NCELL; ++c) {
    if (a.cell_panel(c) < 1) continue;
    Panel& P = panel_record(panel_of_code(a.cell_panel(c)));
    add_class_area(P, r.Hab_Fry(c), DV_Hab_Fry, a.VOL(c));
    add_class_area(P, r.Hab_PSmolt(c), DV_Hab_PST, a.VOL(c));
  }
  double fry_area[3] = {}, pst_area[3] = {}, wet_area = 0.0;
  for (const Panel& P : habitat.panel) {
    for (int k = 0; k < 3; ++k) {
      fry_area[k] += P.col(DV_Hab_Fry + k);
      pst_area[k] += P.col(DV_Hab_PST + k);
    }
    wet_area += P.col(Area_pf);
  }
  const double hours = run.TIME / 3600.0;
  constexpr const char* totals = "(3X,A,1P,3E15.5,A,1P,E15.5)";
  zan::unit_write(unit_inf, "");
  zan::unit_write(unit_inf, "==> Rearing Habitat Areas:");
  zan::unit_write(unit_inf, zan::ffmt(totals, "Total Areas(m^2) for DV, C and DVC habitat for Fry:       ", fry_area[0],
                                      fry_area[1], fry_area[2], "    at time(hour) =", hours));
  zan::unit_write(unit_inf, zan::ffmt(totals, "Total Areas(m^2) for DV, C and DVC habitat for Pre-Smolt: ", pst_area[0],
                                      pst_area[1], pst_area[2], "    at time(hour) =", hours));
  zan::unit_write(unit_inf,
                  zan::ffmt("(3X,A,1P,E15.5)", "Total Geomorphic Panel Wet Area(m^2) at this Flow : ", wet_area));
}

}  // namespace sol
