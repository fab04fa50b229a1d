// out_struct_internal: every internal link joins the internal-structure list as two
// entries, the withdrawal at its upstream nodes and the release at its downstream nodes,
// so that the solver moves the water from one to the other. A weir link's withdrawal names
// its release through IB_ID = -(k+1), and every release names its withdrawal through IB_ID = k.
#include <vector>

#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/structures/structure_data.hpp"

namespace pre {

namespace {

constexpr int weir_link = 3;
constexpr int hy8_link = 5;

// What both entries of a link take from it.
InternalStructure from_link(const LinkRecord& link, int npoint, const std::vector<int>& nodes) {
  InternalStructure s;
  s.Npoint = npoint;
  s.nodes = nodes;
  s.HEAD = link.HEAD;
  s.Time_lag = link.Time_lag;
  s.Multiplier = link.Multiplier;
  s.VX = link.VX;
  s.VY = link.VY;
  s.bcdata = link.bcdata;
  return s;  // weir values 0, 0, 0, 1.0, 1.5
}

}  // namespace

void out_struct_internal() {
  if (struc.N_LINKS <= 0) return;
  if (bnd.N_INTERNAL + 2 * struc.N_LINKS > max_internal)
    fatal_stop("Structure_n_internal exceeded 200 in out_form", bnd.N_INTERNAL + 2 * struc.N_LINKS);
  check_records(struc.link_list.size(), struc.N_LINKS, "N_LINKS");
  check_records(bnd.internal_list.size(), bnd.N_INTERNAL, "N_INTERNAL");
  bnd.internal_list.resize(static_cast<std::size_t>(bnd.N_INTERNAL) + 1);  // the links follow the last entry
  for (int l = 1; l <= struc.N_LINKS; ++l) {
    const LinkRecord& link = struc.link_list[l];
    const int k = bnd.N_INTERNAL + 1;

    InternalStructure withdrawal = from_link(link, link.pair.Number_of_Nodes_Upstream, link.pair.nodes_up);
    withdrawal.ID_FUNC = link.ID_FUNC;
    withdrawal.ID_monitor = link.ID_monitor;
    withdrawal.Q = link.Q;
    withdrawal.crest = link.crest;
    if (link.flow_kind == weir_link) {
      withdrawal.ITVF = itvf_weir;
      withdrawal.IB_ID = -(k + 1);
      withdrawal.ZC = link.ZC;
      withdrawal.LW = link.LW;
      withdrawal.CW = link.CW;
      withdrawal.a = link.a;
      withdrawal.b = link.b;
    } else if (link.flow_kind == hy8_link) {
      withdrawal.ITVF = itvf_crossing;
      withdrawal.crossing_name = link.crossing_name;
    } else {
      withdrawal.ITVF = link.flow_value;
    }

    InternalStructure release = from_link(link, link.pair.Number_of_Nodes_Downstream, link.pair.nodes_dn);
    release.ITVF = 0;
    release.IB_ID = k;

    bnd.internal_list.push_back(std::move(withdrawal));
    bnd.internal_list.push_back(std::move(release));
    bnd.N_INTERNAL = k + 1;
  }
}

}  // namespace pre
