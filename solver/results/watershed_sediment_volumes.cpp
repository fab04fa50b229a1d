// watershed_sediment_volumes and the sediment block of the final summary of a watershed
// erosion run.
#include "solver/results/watershed_sediment_volumes.hpp"

#include <algorithm>
#include <cmath>

#include "common/fortran_format.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

WatershedSedimentVolumes watershed_sediment_volumes(OneBased<const int> cell_type, OneBased<const double> VOL) {
  WatershedSedimentVolumes v;
  v.nk = sed.sed_nfract;
  const Table2<const double> conc = cell_class(std::as_const(sed.sed_conc)),
                             ero = cell_class(std::as_const(sed.sed_ero)), dep = cell_class(std::as_const(sed.sed_dep));
  for (int k = 1; k <= v.nk; ++k) {
    const std::size_t kk = entry_of(k);
    for (int c = 1; c <= cell_type.size(); ++c) {
      // Cells of any other type add nothing to the three land sums; channel amounts come from the
      // channel cell list below.
      if (cell_type(c) != 1) continue;
      v.eroded[kk] += ero(c, k) * VOL(c);
      v.land_suspended[kk] += conc(c, k) * VOL(c);
      v.land_deposited[kk] += dep(c, k) * VOL(c);
    }
    // Without a channel network the channel and exit entries keep their initial values, and the
    // land sums are still complete.
    if (!has_channel_network()) continue;
    const std::vector<ChannelCell>& list = channel_network.channel_cell_list;
    const std::size_t n = list.size();
    for (std::size_t j = 0; j < n; ++j) {
      const ChanNodeProp& node = case_data.CHAN_NODE_PROP[static_cast<std::size_t>(list[j].node - 1)];
      // The suspended part is skipped unless the array covers all n cells for all classes, while
      // the deposit is still counted. Classes follow one another in runs of n: with n = 10, j = 2
      // and k = 2 the entry is 12.
      if (sed.chan_sed_conc.size() >= n * static_cast<std::size_t>(v.nk))
        v.channel_suspended[kk] += sed.chan_sed_conc[j + n * kk] * node.vol_new;
      // Deposit thickness times the top width of a trapezoidal section times the length: WIDTH 2,
      // DEPTH 1 and SLOPE 1.5 give a width of 5, so 0.01 over a length of 10 makes 0.5.
      v.channel_deposited[kk] += dep(list[j].cell, k) * (node.WIDTH + 2.0 * node.DEPTH * node.SLOPE) * node.cell_len;
    }
    v.out[kk] = channel_network.watershed_exit.vs_out[kk];
  }
  return v;
}

std::vector<std::string> watershed_sediment_lines(const WatershedSedimentVolumes& v) {
  std::vector<std::string> lines;
  const std::string rule = " " + std::string(64, '=');
  lines.insert(lines.end(), {"", rule, " = SEDIMENT VOLUME OUTPUT (all in cubic meter m^3)", rule});
  struct Group {
    const char* title;
    const char* label;
    const std::array<double, max_sed_classes>* values;
    bool magnitude;
    const char* sum_label;
  };
  const char* sum = " Sum of all above fractions = ";
  // The order is fixed by the balance below, which reads totals by index: 0 eroded, 1 and 2 land,
  // 3 and 4 channel, 5 exit.
  const Group groups[] = {
      {" Total Eroded Volume (m3) by size fraction:", " SizeID Ero_Vol = ", &v.eroded, true, sum},
      {" Total Volume(m3) in Suspension on overland by size fraction:", " SizeID Sus_Vol = ", &v.land_suspended, false,
       sum},
      {" Total Deposited Volume(m3) on overland by size fraction:", " Isize Dep_Vol = ", &v.land_deposited, false, sum},
      {" Total Volume(m3) in Suspension in channel by size fraction:", " Isize Sus_Vol = ", &v.channel_suspended,
       false, sum},
      {" Total Volume(m3) deposited in channel by size fraction:", " Isize Dep_Vol = ", &v.channel_deposited, false,
       sum},
      {" Total Sediment Volume(m3) Leaving the Watershed Exit by size fraction:", " SizeFraction Vol_Leaving(m3) = ",
       &v.out, false, " Sum of All Above Fractions = "},
  };
  std::array<double, 6> totals{};
  for (std::size_t g = 0; g < 6; ++g) {
    lines.emplace_back("");
    lines.emplace_back(groups[g].title);
    for (int k = 1; k <= v.nk; ++k) {
      const double value = (*groups[g].values)[entry_of(k)];
      // The sign is dropped class by class before summing, so eroded values of -2 and 1 total 3,
      // not 1.
      const double shown = groups[g].magnitude ? std::abs(value) : value;
      totals[g] += shown;
      lines.push_back(zan::ffmt("(10X,A,I4,4X,1PE13.4)", groups[g].label, k, shown));
    }
    lines.push_back(zan::ffmt("(5X,A,1PE13.4)", groups[g].sum_label, totals[g]));
  }
  // Everything found again less what was eroded, as a share of the eroded volume: 100 eroded
  // against 10 + 60 + 5 + 15 + 8 = 98 gives 2 %. The floor of 1e-10 avoids a division by zero;
  // with nothing eroded, any remaining sediment shows as a huge percentage.
  const double error = std::abs(totals[1] - totals[0] + totals[2] + totals[3] + totals[4] + totals[5]) /
                       std::max(totals[0], 1e-10) * 100.0;
  lines.emplace_back("");
  lines.push_back(zan::ffmt("(A,1PE13.4,A)", " Percentage of Sediment Balance Error = ", error, "%"));
  return lines;
}

}  // namespace sol
