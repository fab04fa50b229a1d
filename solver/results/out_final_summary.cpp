// out_final_summary: the water balance of the whole run, closing <case>_OUT.dat. With w_i the
// volume out through patch i: V_net = sum w_i less the net water the cells' sources gave, plus
// the water that left through the outlet of an overland run's channel network; V_in
// and V_out the water that crossed the boundaries into and out of the domain, face by face and
// step by step (a patch through which water both entered and left counts each way), and the
// water the sources gave and took, cell by cell; E = V_0 - V_1 + V_rain - V_inf - V_net [m3],
// and |E| / max(V_in + V_1 + V_rain, 1e-20) in percent. In a time-accurate run an error above 1 % of
// the water that entered and the water at the start is warned of on the screen too. A mobile
// bed gives the water its bed change displaced a line of its own and leaves it out of E, and
// adds the sediment budget (without a turbidity current, whose transport it does not follow).
// An overland run with a channel network adds the outlet's peak discharge, its time [min] and
// the water that left the watershed through its outlet, and with the one-dimensional network
// the water its outer river ends brought in (which V_net counts against the outflow, V_in and
// the error's reference with the inflow); the share of V_exit to V_rain takes V_net with
// that inflow left out; watershed erosion adds its sediment volumes by class.
#include "solver/results/out_final_summary.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/results/watershed_sediment_volumes.hpp"

namespace sol {

namespace {

constexpr double tiny_rain = 1e-40;       // [m3], divisor guard of the rain percentages
constexpr double tiny_reference = 1e-20;  // [m3], divisor guard of the error percentage
constexpr double warned_error = 0.01;     // share of the water in and at the start

void line(const std::string& text) { zan::say(text, zan::To::summary); }

// A line of figures; one that would hold a value that is no number stops the run.
std::string checked(std::string text) {
  if (holds_bad_number(text)) diverged_stop("The final summary would hold a value that is no number.");
  return text;
}

std::string volume_line(const char* label, double v) { return checked(zan::ffmt("(A,1PE13.4)", label, v)); }

// Depth times area summed over the cells [m3].
double cell_volume(OneBased<const double> depth, OneBased<const double> VOL) {
  double v = 0.0;
  for (int c = 1; c <= depth.size(); ++c) v += depth(c) * VOL(c);
  return v;
}

void title(const std::string& rule, const char* text) {
  line("");
  line(rule);
  line(text);
  line(rule);
}

void patch_lines() {
  int patch = 0;
  for (const BdBudget& b : case_data.bd_budget) {
    line("");
    line(checked(zan::ffmt("(A,I3,A,1PE13.4)", " Boundary patch =", ++patch,
                           " Total Water Volume (m^3) out of the boundary =", b.VOL)));
    line(volume_line("                      Flux in m^3/s at the end of the computation =", b.Q));
  }
}

// The percentage line, only when 0 <= p < 100 (after an empty line when `apart`).
void rain_share(const char* label, double p, bool apart) {
  if (p < 0.0 || p >= 100.0) return;
  if (apart) line("");
  line(zan::ffmt("(A,F8.2,A)", label, p, "%"));
}

// The sediment budget of a mobile bed, in ft3 when the run's output is English.
void sediment_block(OneBased<const double> VOL) {
  std::array<double, max_sed_classes> end{};
  const std::span<double> load_end(end.data(), static_cast<std::size_t>(sed_budget.nk));
  budget_load(sed.sed_load, VOL, load_end);
  for (const std::string& text : sediment_budget_lines(load_end, run.UNIT == 2)) line(checked(text));
}

}  // namespace

void out_final_summary(OneBased<const double> VOL, OneBased<const double> CELL_TOTRAIN_DEP,
                       OneBased<const double> CELL_INFIL_DEP) {
  const bool watershed_outlet = run.MOD_SOLVER < 3 && has_channel_network();

  double v_net = 0.0;
  for (const BdBudget& b : case_data.bd_budget) v_net += b.VOL;
  v_net += structures.external_volume;  // through structures out of the mesh, on no boundary
  v_net += structures.internal_volume;  // taken or given by the internal records
  v_net -= run.ITAPE_real[tape_source_volume];  // given or taken by the cells' sources
  const bool mobile_bed = run.MOD_EROSION == 2;
  // the water the moving bed let into the cells' depths (or pushed out of them) is no error
  const double v_bed = mobile_bed ? sed_budget.displaced_water : 0.0;
  const WatershedExit& outlet = channel_network.watershed_exit;
  // what left through the outlet of the channels, and what the network's outer ends brought in
  const double v_channel_in = watershed_outlet ? run.ITAPE_real[tape_network_in_volume] : 0.0;
  if (watershed_outlet) v_net += outlet.vol_out - v_channel_in;
  const double v_exit = v_net + v_channel_in;  // the water that left the domain, net of its boundaries
  const double v_in = run.ITAPE_real[tape_in_volume], v_out = run.ITAPE_real[tape_out_volume];
  const double v0 = run.vol_init + run.vol_chan_init, v1 = run.vol_total + run.vol_chan;
  // a full 2-D run keeps its rain volume step by step (its restart files hold no rain depths)
  double v_rain = 0.0;
  if (run.MOD_RAIN > 0)
    v_rain = run.MOD_SOLVER == 3 ? run.ITAPE_real[tape_rain_volume] : cell_volume(CELL_TOTRAIN_DEP, VOL);
  const double v_inf = run.MOD_INFIL > 0 ? cell_volume(CELL_INFIL_DEP, VOL) : 0.0;
  const double error = v0 - v1 + v_rain - v_inf - v_net + v_bed;
  const bool sediment = run.MOD_EROSION >= 2;

  const std::string stars = " " + std::string(59, '*');
  line("");
  line("");
  line(stars);
  line(" **         SUMMARY OF FINAL RESULT OUTPUT");
  line(stars);
  title(" " + std::string(64, '='), sediment ? " = Water and Sediment Fluxes and Volumes at all Boundaries"
                                             : " = Water Flux and Total Volume at all Boundaries");
  patch_lines();
  title(" " + std::string(62, '='), sediment ? " = Total Water and Sediment Volume Analysis (Mass Conservation)"
                                             : " = Total Water Volume Analysis (Mass Conservation)");
  line("");
  line(volume_line(" Initial Water Volume (m3) in Domain ............................. =", v0));
  line(volume_line(" Final Water Volume (m3)   in Domain ............................. =", v1));
  line("");
  line(volume_line(" Total Water Volume into   domain at boundaries (m3) ............. =", v_in));
  line(volume_line(" Total Water Volume out of domain at boundaries (m3) ............. =", v_out));
  if (mobile_bed) line(volume_line(" Water volume displaced by bed change (m3) ....................... =", v_bed));
  if (run.MOD_RAIN > 0) {
    line("");
    line(volume_line(" Total Rainfall Volume (m3) into domain .......................... =", v_rain));
  }
  if (run.MOD_INFIL > 0)
    line(volume_line(" Total Infiltrated Volume (m3) lost from domain................... =", v_inf));
  if (run.MOD_RAIN > 0) {
    rain_share(" Percentage of V_exit to V_rain ........... =", v_exit / (v_rain + tiny_rain) * 100.0, true);
    rain_share(" Percentage of V_infil to V_rain .......... =", v_inf / (v_rain + tiny_rain) * 100.0, false);
  }
  line("");
  line(volume_line(" Mass Conservation Error in Volume (m3) .......................... =", error));
  line(checked(zan::ffmt("(A,F7.2,A)", " Percentage of above Error relative to (InputVolume+FinalInDomain) =",
                         std::abs(error) / std::max(v_in + v_channel_in + v1 + v_rain, tiny_reference) * 100.0,
                         "%")));
  line(" [errors are due to: convergence accuracy ...]");
  if (run.ITRANS == 1 && std::abs(error) > warned_error * (v_in + v_channel_in + v0 + v_rain)) {
    const std::string warning =
        " *** WARNING: the mass conservation error exceeds 1 % of the water that entered and the water at the start";
    zan::say("", zan::To::both);
    zan::say(warning, zan::To::both);
  }
  if (watershed_outlet) {
    line("");
    line(volume_line(" Peak Discharge at Exit(m3/s) ........... =", outlet.q_peak));
    line(volume_line(" Time to Peak at Exit(min) .............. =", outlet.t_peak));
    line(volume_line(" Volume Out of Watershed(m3) V_out ...... =", outlet.vol_out));
    if (run.MOD_CHAN == 2) {
      line(volume_line(" Volume Into Channel Network(m3) V_in ... =", v_channel_in));
      const ChannelNetwork& net = channel_network;
      line(volume_line(" Highest Froude Number in the Network ... =", net.froude_max));
      if (net.froude_section > 0)
        line(checked(zan::ffmt("(A,I0,A,I0,A,A,1PE11.4,A)", "     at river ", net.froude_river, ", section ", net.froude_section,
                               net.froude_name.empty() ? std::string() : " (" + net.froude_name + ")", ", at",
                               net.froude_time / 60.0, " min")));
    }
  }
  if (mobile_bed && run.MOD_TURBIDITY == 0) sediment_block(VOL);
  if (run.MOD_EROSION == 20)
    for (const std::string& text : watershed_sediment_lines(watershed_sediment_volumes(int_view(pool.is.cell_type), VOL)))
      line(checked(text));
}

}  // namespace sol
