// write_chan_results: a table of every section's state appended to the network's result file.
#include "solver/watershed/network/write_chan_results.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/watershed/network/network_data.hpp"

namespace sol {

void write_chan_results(double model_time) {
  Zan1D& net = zan1d;
  if (!net.results_header_written) {
    zan::unit_write(unit_chan_results, zan::ld_write("tt,riv,ixc,xt,x_gis,y_gis,zb,z,q,at,a,wt,w,d,v,sf,fr"));
    net.results_header_written = true;
  }
  const zan::FFormat& row = zan::cached_format("(G15.7,', ',I4,', ',I8,20(', ',G15.7))");
  std::string table;
  for (int r = 1; r <= net.n_riv; ++r) {
    for (int k = net.first_xc(r); k <= net.last_xc(r); ++k) {
      const Xc& s = net.sec(k);
      const XcVar& v = net.var(k);
      const zan::FArg items[] = {zan::farg(model_time), zan::farg(r),    zan::farg(k),    zan::farg(s.xt),
                                 zan::farg(s.x_gis),    zan::farg(s.y_gis), zan::farg(s.z_tab[0]), zan::farg(v.z),
                                 zan::farg(v.q),        zan::farg(v.at), zan::farg(v.a),  zan::farg(v.wt),
                                 zan::farg(v.w),        zan::farg(v.d),  zan::farg(v.v),  zan::farg(v.sf),
                                 zan::farg(v.fr)};
      if (!table.empty()) table += '\n';
      zan::fortran_write(table, row, items);
    }
  }
  if (!table.empty()) zan::unit_write(unit_chan_results, table);
}

}  // namespace sol
