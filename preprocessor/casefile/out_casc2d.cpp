// out_casc2d: <case>.DAT in the input layout of the CASC2D method of the sibling raster
// watershed model, in place of the system's own case file; no step of a preprocessing run
// calls it. Each record is a "//" label line and its data lines, in this order:
//   run options (6I4): MOD_CHAN, MOD_RAIN - 1, MOD_STORAGE, 0, MOD_INFIL, MOD_EROSION;
//   MOD_SOLVER MOD_COUP IGFORM (3I4); TSTART DT [s] (1P,2E16.7) and NTSTEP (I10); the output
//   interval (I8);
//   the exit: with a one-dimensional diffusive channel coupled by cells its cell I J (2I8),
//   otherwise the cells of boundary patch 1 (I10) and per cell, J outer, I inner, I J (2I10)
//   and the exit slope (1PE16.7);
//   the rainfall period [h] (1P,2E16.7), then a constant intensity [mm/h] (MOD_RAIN 1) or
//   the gauges (MOD_RAIN 2): NGAUGE NFILE (2I6), each gauge's X Y, each file's name;
//   the land-use classes (I4) and per class MANNING INTERCEPT CUSLE PUSLE (1P,4E16.7);
//   [MOD_EROSION 1] the size classes (I4) and per class its diameter, the geometric mean of
//   its bounds [mm], and its fall velocity [m/s, -999 automatic] (1P,2E16.7);
//   the soil types (I4); [MOD_INFIL 1] per type H_COND S_HEAD M_DEFICIT (1P,3E16.7);
//   [MOD_EROSION 1] per type KUSLE (1PE16.7) and the class fractions of its top layer;
//   the hydrograph gauges (I6) and, with any, the discharge unit (I4) and per gauge I J
//   (2I8) and its area (1PE16.7); [MOD_EROSION above 0] the sedigraphs, which are the same
//   gauges with the same unit code (code 3: tons per hectare and day);
//   the mesh file name, [more than one soil type] the soil-type file, [more than one land-use
//   class] the land-use file, [MOD_CHAN 1] the channel file (the file the raster channel
//   reader takes, overbank_file).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/sediment_data.hpp"
#include "preprocessor/modules/watershed_data.hpp"

namespace pre {

namespace {

void wrt_run_options() {
  wrt_line("// This input file was created by PKOPre for use by PELKO-W CASC2D Method");
  wrt_line("// casename of the problem:  " + std::string(trimmed(pd.case_name)));
  wrt_line("// JobName:  " + std::string(trimmed(pd.JobName)));
  wrt_label("// MOD_CHAN RAIN STORAGE IBDETH INFIL EROSION");
  wrt("(6I4)", pd.MOD_CHAN, pd.MOD_RAIN - 1, pd.MOD_STORAGE, 0, pd.MOD_INFIL, pd.MOD_EROSION);
  wrt_label("// MOD_SOLVER MOD_COUP IGFORM");
  wrt("(3I4)", pd.MOD_SOLVER, pd.MOD_COUP, pd.IGFORM);
  wrt_label("// TSTART(s) DT(s) NTSTEP");
  wrt("(1P,2E16.7,I10)", pd.TSTART, pd.DT, pd.NTSTEP);
  wrt_label("// prt%interval: timstep interval for result output");
  wrt("(I8)", pd.prt.interval);
}

void wrt_exit() {
  if (pd.MOD_CHAN == 1) {
    if (pd.MOD_COUP != 1) fatal_stop("Not ready in out_form mod_coup", pd.MOD_COUP);
    wrt_label("// Exit Cell I J cell indices");
    wrt("(2I8)", bnd.exit.i, bnd.exit.j);
    return;
  }
  const PatchRecord& patch = bnd.bnd_patch[1];
  wrt_label("// Number of Overland Exit Boundary Cells");
  wrt("(I10)", (patch.IL - patch.I1 + 1) * (patch.JL - patch.J1 + 1));
  wrt_label("// I J SLOPE for each exit cell");
  for (int j = patch.J1; j <= patch.JL; ++j)
    for (int i = patch.I1; i <= patch.IL; ++i) wrt("(2I10,1PE16.7)", i, j, bnd.exit_slope);
}

void wrt_rainfall() {
  wrt_label("// rainfall: RAIN_START(hr) RAIN_END(hr)");
  wrt("(1P,2E16.7)", rain.RAIN_START, rain.RAIN_END);
  switch (pd.MOD_RAIN - 1) {
    case 0:
      wrt_label("// rainfall: constant rainfall intensity (mm/hr)");
      wrt("(1PE16.7)", rain.CONST_INTENSITY);
      break;
    case 1:
      wrt_rain_gauges({"(2I6)", "// List of all Rain Gage location: (X Y) in meter for each gage",
                       "// List of Rainfall Data File Name", false});
      break;
    default:
      fatal_stop("Stopped in out_casc2d", 1);
  }
}

// The class fractions of the top layer of soil type z.
std::vector<double> top_layer_fractions(int z) {
  const BedZone& zone = soil.bed_zone_list[static_cast<std::size_t>(z)];
  // a soil type without fractions would tell the model it holds no sediment
  if (zone.Composition.size() < 2 || zone.Composition[1].size() < static_cast<std::size_t>(pd.sed_nfract) + 1)
    fatal_stop("Stopped in out_casc2d: soil type " + std::to_string(z) + " has no size fractions", z);
  return {zone.Composition[1].begin() + 1, zone.Composition[1].begin() + 1 + pd.sed_nfract};
}

void wrt_land_soil_and_erosion() {
  check_records(rough.landuse_prop.size(), rough.NCLASS, "NCLASS");
  wrt_label("// Landuse: NCLASS");
  wrt("(I4)", rough.NCLASS);
  wrt_label("// Landuse Properties: MANNING INTERCEPT CUSLE PUSLE");
  for (int k = 1; k <= rough.NCLASS; ++k) {
    const LanduseProp& p = rough.landuse_prop[static_cast<std::size_t>(k)];
    wrt("(1P,4E16.7)", p.MANNING, p.INTERCEPT, p.CUSLE, p.PUSLE);
  }
  const bool erosion = pd.MOD_EROSION == 1;
  if (erosion) {
    check_records(sed.DIAM_low.size(), pd.sed_nfract, "NFRACT");
    wrt_label("// Erosion: NFRACT");
    wrt("(I4)", pd.sed_nfract);
    wrt_label("// Erosion: sed_diam Sed_fallv for each size class");
    for (int k = 1; k <= pd.sed_nfract; ++k) {
      const std::size_t n = static_cast<std::size_t>(k);
      wrt("(1P,2E16.7)", std::sqrt(sed.DIAM_low[n] * sed.DIAM_upp[n]), sed.Fall_Velocity[n]);
    }
  }
  check_records(soil.bed_zone_list.size(), soil.soil_ntype, "NTYPE");
  wrt_label("// Number of SOIL TYPEs: NTYPE");
  wrt("(I4)", soil.soil_ntype);
  if (pd.MOD_INFIL == 1) {
    wrt_label("// For each SOIL TYPE: H_COND(cm/hr) S_HEAD(cm) M_DEFICIT");
    for (int z = 1; z <= soil.soil_ntype; ++z) {
      const BedZone& zone = soil.bed_zone_list[static_cast<std::size_t>(z)];
      wrt("(1P,3E16.7)", zone.H_COND, zone.S_HEAD, zone.M_DEFICIT);
    }
  }
  if (!erosion) return;
  wrt_label("// SOIL PROP: KUSLE");
  for (int z = 1; z <= soil.soil_ntype; ++z) wrt("(1PE16.7)", soil.bed_zone_list[static_cast<std::size_t>(z)].KUSLE);
  wrt_label("// SOIL PROP: COMPOSITION for each soil type & fraction");
  for (int z = 1; z <= soil.soil_ntype; ++z) wrt_list("(1P,40E16.7)", top_layer_fractions(z));
}

void wrt_gauges(std::string_view label) {
  wrt_label(label);
  for (int g = 1; g <= pd.prt.nhydrog; ++g) {
    const GaugeInfo& gauge = pd.gauge_info[entry_of(g)];
    wrt("(2I8,1PE16.7)", gauge.I, gauge.J, gauge.AREA);
  }
}

void wrt_printouts() {
  if (pd.gauge_info.size() < static_cast<std::size_t>(std::max(pd.prt.nhydrog, 0)))
    fatal_stop("Stopped in out_casc2d: prt%nhydrog exceeds the gauges", pd.prt.nhydrog);
  wrt_label("// Number of hydrograph printouts: prt%NHYDROG");
  wrt("(I6)", pd.prt.nhydrog);
  if (pd.prt.nhydrog > 0) {
    wrt_label("// QUNIT (1=CMS 2=CFS 3=MM/HR)");
    wrt("(I4)", pd.prt.qunit);
    wrt_gauges("// For each hydrograph: I J area");
  }
  if (pd.MOD_EROSION <= 0) return;
  wrt_label("// Number of sedigraph printouts: prt%NSEDG");
  wrt("(I6)", pd.prt.nhydrog);
  if (pd.prt.nhydrog <= 0) return;
  wrt_label("// QSUNIT (1=CMS 2=CFS 3=TONS/HEC/DAY)");
  wrt("(I4)", pd.prt.qunit);
  wrt_gauges("// For each sedigraph: I J area(hec)");
}

void wrt_file_names() {
  wrt_label("//MESH file name");
  wrt_line(trimmed(pd.hydro_file));
  if (soil.soil_ntype > 1) {
    wrt_label("//SOIL TYPE file name");
    wrt_line(trimmed(soil.zone_file));
  }
  if (rough.NCLASS > 1) {
    wrt_label("//LAND USE file name");
    wrt_line(trimmed(rough.landuse_file));
  }
  if (pd.MOD_CHAN == 1) {
    wrt_label("//CHANNEL file name (CASC2D format)");
    wrt_line(trimmed(spo.overbank_file));
  }
  if (pd.MOD_STORAGE > 0) fatal_stop("Stopped in out_raster STOR", 1);
}

}  // namespace

void out_casc2d() {
  if (!zan::unit_open(unit_aux, case_file(".DAT"), zan::FileStatus::unknown))
    fatal_stop("Stopped in out_form OPEN ERROR", 1);
  write_case_text(unit_aux, [] {
    wrt_run_options();
    wrt_exit();
    wrt_rainfall();
    wrt_land_soil_and_erosion();
    wrt_printouts();
    wrt_file_names();
  });
  zan::unit_close(unit_aux);
}

}  // namespace pre
