// clear_watershed_sediment and watershed_bed_state: the sediment state a watershed-erosion
// run starts from.
#include "solver/watershed/watershed_sediment_state.hpp"

#include <algorithm>
#include <initializer_list>
#include <span>

#include "solver/core/case_data.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/watershed/chan_sediment.hpp"

namespace sol {

namespace {

constexpr int watershed_bed_layers = 2;  // the active layer over the soil

// The composition a watershed bed zone gives its active layer: the layer under it, the
// only one the case file gives.
const std::array<double, max_sed_classes>& zone_fractions(const BedZone& zone) {
  return zone.composition[entry_of(watershed_bed_layers)];
}

// The grain size at which the cumulative fraction of layer 1 reaches one half, with the classes
// summed in order from 1. A cell whose fractions add up to less than 0.5 stops the run with its
// number as the code.
double median_diameter(int c) {
  const Table3<const double> P_bed = cell_layer_class(std::as_const(sed.P_bed));
  double below = 0.0;
  for (int k = 1; k <= sed.sed_nfract; ++k) {
    const double with = below + P_bed(c, 1, k);
    // Linear between the class bounds by cumulative fraction: with 0.4 below the class and 0.8
    // including it, the result is (0.1 DIAM_upp + 0.3 DIAM_low) / 0.4, a quarter of the way up
    // from DIAM_low. The divisor is above 0, since `below` is still under 0.5 here.
    if (with >= 0.5)
      return ((0.5 - below) * sed.DIAM_upp[entry_of(k)] + (with - 0.5) * sed.DIAM_low[entry_of(k)]) / (with - below);
    below = with;
  }
  error_stop("Stopped in nsed_init.f90 SedFraction Error", c);
}

}  // namespace

bool watershed_erosion() { return run.MOD_SOLVER < 3 && run.MOD_EROSION == 20; }

// Sets amounts and discharges to zero but leaves the bed composition alone; watershed_bed_state
// fills that.
void clear_watershed_sediment() {
  for (const std::span<double> v :
       std::initializer_list<std::span<double>>{sed.sed_conc, sed.sed_dep, sed.sed_ero, sed.bed_exchange, sed.chan_sed_conc})
    std::fill(v.begin(), v.end(), 0.0);
  WatershedExit& e = channel_network.watershed_exit;
  e.qs_out.fill(0.0);
  e.vs_out.fill(0.0);
  for (HydroGPoint& p : case_data.HydroG) p.sed_discharge.fill(0.0);
}

void watershed_bed_state() {
  const Table3<double> P_bed = cell_layer_class(sed.P_bed);
  const int zones = static_cast<int>(sed.bed_zone.size());
  for (int c = 1; c <= sed.ncell; ++c) {
    // Without a soil map every cell takes zone 1.
    const int z = sed.CELL_SOIL.empty() ? 1 : sed.CELL_SOIL[entry_of(c)];
    // The range of z is tested first, so that bed_zone is not read outside its entries.
    if (z < 1 || z > zones || sed.bed_zone[entry_of(z)].nlay != watershed_bed_layers)
      error_stop("Stopped in init_set.f90 NLAY Error", c);
    const std::array<double, max_sed_classes>& f = zone_fractions(sed.bed_zone[entry_of(z)]);
    for (int k = 1; k <= sed.sed_nfract; ++k) P_bed(c, 1, k) = f[entry_of(k)];
  }
  if (has_channel_network()) {
    for (const ChannelCell& entry : channel_network.channel_cell_list) {
      // entry.node counts the node records of all links from 1, not the nodes within one link.
      ChanNodeProp& node = case_data.CHAN_NODE_PROP[static_cast<std::size_t>(entry.node - 1)];
      for (int k = 1; k <= std::min(sed.sed_nfract, node_classes); ++k) node.bed_frac[entry_of(k)] = P_bed(entry.cell, 1, k);
    }
  }
  // Follows the filling of layer 1, which median_diameter reads.
  for (int c = 1; c <= sed.ncell; ++c) sed.cell_d50[entry_of(c)] = median_diameter(c);
  if (has_channel_network()) chan_sed_setup();
}

}  // namespace sol
