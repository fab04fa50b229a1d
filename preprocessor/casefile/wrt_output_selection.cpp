// wrt_output_selection: the last records of <case>.DAT (71 to 76): the result variables
// and their units, the time window of the maxima file, the water-quality coupling, the
// coastal wind and, for morphological output (stored MOD_EROSION 1), the sediment section
// that the solver reads in place of an appended sediment block.
//   (1X,30I2) the 40 output-position flags, 30 and 10 on two lines
//   (2I8) output variables, N_max; (40A) their headers, 16 characters each, right-adjusted;
//          (1P,40E16.8) their unit factors
//   [N_max > 0] (1P,2E18.8) Time_start Time_end [h]
//   [mod_WQ > 0] (I10,1P,E18.8) mod_WQ, the coupling period TIME_PERIOD [h]
//   [wind shear] (I8,1P,3E18.8) NP CD WSpeed [m/s] Angle [deg]; (A) the wind file
//   [stored MOD_EROSION 1] three banner lines; list-directed dmethod diam_ref dmm; (6I4)
//          first class's capacity formula, sed_nfract, layers of bed zone 1; (1P,2E17.8)
//          SPEC_GRAV; per class (1P,3E17.8) DIAM_low DIAM_upp [m] DEN_Bulk [kg/m3];
//          (1P,E17.8) water temperature [C]; (1P,4E17.8) cap_params; (I4) bed zones; per zone
//          (A,I4) its number, then per layer 2..nlay (1P,20E17.8) the fraction of every
//          class; [more than one zone] (10I8) the bed zone of every cell
#include <algorithm>
#include <span>
#include <vector>

#include "common/conversions.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/sediment_data.hpp"
#include "preprocessor/modules/wq_data.hpp"

namespace pre {

namespace {

void wrt_variables() {
  wrt_label("// Output Variable Selection: PRT_VSELECT");
  if (pd.PRT_VSELECT.size() < static_cast<std::size_t>(n_out_positions))
    fatal_stop("Stopped in out_form: fewer than 40 output positions", static_cast<long>(pd.PRT_VSELECT.size()));
  wrt_list("(1X,30I2)", std::span<const int>(pd.PRT_VSELECT).first(n_out_positions));
  wrt_label("// Number of Output Variables; N_max; and then Variable Headers + Units");
  wrt("(2I8)", pd.n_outvar, pd.N_max);
  const std::size_t n = static_cast<std::size_t>(std::max(pd.n_outvar, 0));
  if (pd.var_header.size() < n || pd.var_factor.size() < n)
    fatal_stop("Stopped in out_form: more output variables than headers", pd.n_outvar);
  // a header is held right-adjusted in 16 characters, which A16 gives
  std::vector<zan::FArg> headers;
  for (std::size_t k = 0; k < n; ++k) headers.push_back(zan::farg(pd.var_header[k]));
  wrt_items("(40A16)", headers);
  wrt_list("(1P,40E16.8)", std::span<const double>(pd.var_factor).first(n));
}

void wrt_sediment_section() {
  wrt_line("// =====================================");
  wrt_line("// = Start Sediment Related Parameters =");
  wrt_line("// =====================================");
  wrt_label("// Sediment Reference Diamater: dmethod diam_ref dmm");
  wrt_line(zan::ld_write(sed.dmethod, sed.diam_ref, sed.dmm));
  const int nclass = pd.sed_nfract;
  check_records(sed.DIAM_low.size(), nclass, "sed_nfract");
  check_records(sed.mod_sed_cap.size(), 1, "sed_nfract");
  // the layer count of zone 1 (0 without bed zones), not the largest of all zones
  const int nlay_max = soil.bed_zone_list.size() > 1 ? soil.bed_zone_list[1].nlay : 0;
  wrt_label("// mod_sed_cap sed_nfract nlay_max");
  wrt("(6I4)", sed.mod_sed_cap[1], nclass, nlay_max);
  wrt_label("// spec_grav");
  wrt("(1P,2E17.8)", sed.SPEC_GRAV);
  wrt_label("// DIAM_low(meter) DIAM_upp(meter) DEN_Bulk(kg/m3) for each size fraction");
  for (int n = 1; n <= nclass; ++n)
    wrt("(1P,3E17.8)", sed.DIAM_low[n] * zan::metres_per_millimetre, sed.DIAM_upp[n] * zan::metres_per_millimetre, sed.DEN_Bulk[n]);
  wrt_label("// Water temperature (C) for viscosity and fall velocity calculation");
  wrt("(1P,E17.8)", sed.sed_water_temp);
  wrt_label("// FOUR special Capacity-Eq related Parameters");
  wrt("(1P,4E17.8)", sed.cap_params[1], sed.cap_params[2], sed.cap_params[3], sed.cap_params[4]);
  wrt_label("// Number of Bed Gradation Zones for spatial distribution: bed_ntype");
  wrt("(I4)", soil.soil_ntype);
  check_records(soil.bed_zone_list.size(), soil.soil_ntype, "soil_ntype");
  for (int z = 1; z <= soil.soil_ntype; ++z) {
    const BedZone& zone = soil.bed_zone_list[z];
    wrt_record_name("// Properties for Bed Zone =");
    wrt("(A,I4)", "// Properties for Bed Zone =", z);
    wrt_label("// Composition for each bed layer:");
    check_records(zone.Composition.size(), zone.nlay, "a bed zone's nlay");
    for (int layer = 2; layer <= zone.nlay; ++layer) wrt_list("(1P,20E17.8)", entries(zone.Composition[layer], nclass));
  }
  if (soil.soil_ntype > 1) {
    wrt_label("// CELL_BEDTYPE() array if more than one is used");
    wrt_list("(10I8)", entries(msh.CELL_SOIL, msh.NCELLT));
  }
}

}  // namespace

void wrt_output_selection() {
  wrt_variables();
  if (pd.N_max > 0) {
    wrt_label("// Maximum Variable Value file _MAX.DAT parameters: Time_start Time_end");
    wrt("(1P,2E18.8)", pd.Time_start, pd.Time_end);
  }
  if (pd.mod_WQ > 0) {
    wrt_label("// WQ Parameter: mod_WQ wq_time_duration(hr) ");
    wrt("(I10,1P,E18.8)", pd.mod_WQ, wq.TIME_PERIOD);
  }
  if (spo.WIND_SHEAR > 0) {
    wrt_label("// Coastal extra Flow/Current Wind_Shear parameters: NP CD WSpeed Angle File_Name");
    wrt("(I8,1P,3E18.8)", spo.NP, spo.CD, spo.WSpeed, spo.Angle);
    wrt_line(trimmed(spo.File_Name));
  }
  if (pd.MOD_EROSION == 1) wrt_sediment_section();
}

}  // namespace pre
