// write_chan_results: a table of every section's state appended to the network's result file.
#include "solver/watershed/network/write_chan_results.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/watershed/network/network_data.hpp"

namespace sol {

namespace {

const std::string header_text = "tt,riv,ixc,xt,x_gis,y_gis,zb,z,q,at,a,wt,w,d,v,sf,fr";

// The bytes of a continued table file to keep before a table of time t: its header line and
// the whole rows of earlier times after it; 0 when it does not begin with the header.
std::size_t kept_bytes(const std::string& text, double t) {
  const std::string header = zan::ld_write(header_text) + "\n";
  if (text.compare(0, header.size(), header) != 0) return 0;
  std::size_t keep = header.size();
  for (std::size_t end = text.find('\n', keep); end != std::string::npos; end = text.find('\n', keep)) {
    const std::string field = text.substr(keep, text.find(',', keep) - keep);
    char* stop = nullptr;
    const double row_time = std::strtod(field.c_str(), &stop);
    if (stop == field.c_str() || !std::isfinite(row_time) || !(row_time < t)) break;
    keep = end + 1;
  }
  return keep;
}

// The file a hot start continues, cut before the first table of its own (the tables the
// stopped run wrote after its restart file, and a row a stop cut short, go), then open at
// its end again.
void cut_continued(Zan1D& net, double model_time) {
  net.results_continued = false;
  zan::unit_close(unit_chan_results);
  std::string text;
  {
    std::ifstream in(net.results_name, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::size_t keep = kept_bytes(text, model_time);
  std::error_code ec;
  std::filesystem::resize_file(net.results_name, keep, ec);
  if (ec) zan::write_failure(net.results_name, ec.value());
  if (!zan::unit_open(unit_chan_results, net.results_name, zan::FileStatus::append))
    zan::write_failure(net.results_name, errno);
  net.results_header_written = keep > 0;
}

}  // namespace

void write_chan_results(double model_time) {
  Zan1D& net = zan1d;
  if (net.results_continued) cut_continued(net, model_time);
  if (!net.results_header_written) {
    zan::unit_write(unit_chan_results, zan::ld_write(header_text));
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
