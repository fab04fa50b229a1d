// What the structure physics tests share: a sluice gate and a box culvert, the water the flow
// holds, what a structure's faces moved in the last solution, and the last line of a
// structure's log as the run has written it so far.
#pragma once
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "solver/core/boundary_table.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/core/run_data.hpp"
#include "tests/support/work_folder.hpp"

namespace physicstest {

// The water in the cells that take part in the flow [m3]; a structure zone's cells hold none.
inline double water_volume() {
  const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD), VOL = sol::real_view(sol::pool.rs.VOL);
  const sol::OneBased<int> type = sol::int_view(sol::pool.is.cell_type);
  double v = 0;
  for (int c = 1; c <= sol::run.NCELL; ++c)
    if (type(c) != 0) v += WD(c) * VOL(c);
  return v;
}

// A 5 m gate on the bed, opened 0.5 m, BROAD exponents, no downstream level given; its
// strings are the test's.
inline sol::GateData sluice_gate() {
  sol::GateData g;
  g.ID_FUNC = -10;
  g.ZC = 0.0;
  g.ZH = 0.5;
  g.Cgc = 0.6;
  g.CW = 0.544;
  g.a = 7.25;
  g.b = 0.5;
  g.LW = 5.0;
  g.ZD = -999.0;
  return g;
}

// One box barrel 2 m wide and 1 m high, 20 m long, its invert at `ZI`, no downstream level
// given; its strings are the test's.
inline sol::CulvData box_culvert(double ZI) {
  sol::CulvData c;
  c.Nc = 1.0;
  c.Ac = 2.0;
  c.Dc = 1.0;
  c.ZI = ZI;
  c.Slp = 0.0;
  c.m_in = -0.5;
  c.K_p = 0.5;
  c.M = 0.667;
  c.C_p = 1.0;
  c.Y = 0.7;
  c.Ke = 0.5;
  c.nc = 0.013;
  c.Lc = 20.0;
  c.Rc = 2.0 / 6.0;
  c.ZD = -999.0;
  return c;
}

// The water the faces of a structure took out of the cells of its upstream string and gave
// to those of its downstream string in the last solution [m3/s], both positive downstream.
struct ChainFluxes {
  double out = 0.0, in = 0.0;
};
inline ChainFluxes chain_fluxes(const sol::StructureNodes& nodes, const sol::StructureFaces& faces) {
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  const sol::OneBased<double> CONV = sol::real_view(sol::pool.rs.CONV);
  const auto sum = [&](const std::vector<int>& rows, int n) {
    double q = 0.0;
    for (int k = 0; k < n; ++k) {
      const sol::BoundaryRow row = bt.row(rows[static_cast<std::size_t>(k)]);
      q += m.LOUT(row.ILINK) * CONV(row.IFACE);
    }
    return q;
  };
  return {sum(faces.IBDF_Up, nodes.Number_of_Nodes_Upstream - 1),
          faces.DN_EXTERNAL == 1 ? 0.0 : -sum(faces.IBDF_Dn, nodes.Number_of_Nodes_Downstream - 1)};
}

// The last line of the log `file`, written through `unit`, flushed first.
inline std::string last_log_line(const std::filesystem::path& file, int unit) {
  zan::unit_flush(unit);
  std::istringstream in(testsupport::read_file(file));
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last;
}

// Its words.
inline std::vector<std::string> last_log_words(const std::filesystem::path& file, int unit) {
  std::istringstream words(last_log_line(file, unit));
  std::vector<std::string> v;
  for (std::string w; words >> w;) v.push_back(w);
  return v;
}

// Its numbers, up to the first word that is none.
inline std::vector<double> last_log_numbers(const std::filesystem::path& file, int unit) {
  std::istringstream words(last_log_line(file, unit));
  std::vector<double> v;
  for (double x; words >> x;) v.push_back(x);
  return v;
}

}  // namespace physicstest
