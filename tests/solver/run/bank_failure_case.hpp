// A channel with one failure-based bank, as a mobile-bed run of bank option 3 or 4 sets it up
// before its time loop. The channel runs along x, 40 m of 2 m columns; across it 1 m rows:
// the bed at 0 up to the toe line y = 8 m, a straight bank face to the top line y = 11 m at
// `height`, the floodplain at that height to the wall at y = 20 m. The inner vertices of the
// channel bed and of the floodplain are shifted irregularly (along x everywhere, across only
// where the bed is flat, so the mesh keeps the bank's elevations). Water 1 m deep comes in
// at x = 0 and leaves over an exit holding 1 m. The bed is of boulders that the channel's flow
// does not move (the shallow water on the bank face moves a little of them at the toe). One
// bank segment of three nodes (the columns at x = 16, 18 and 20 m) carries a RETREAT bank in
// the middle between two NO_MOVE banks: a cohesive soil of 5 kPa cohesion and 30 degrees
// friction, 5 m high, its water table 1.4 m above the channel's water, whose toe the flow
// scours.
#pragma once
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "solver/banks/bank_profiles.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/bank_profile_data.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/sediment/transport_settings.hpp"
#include "tests/support/work_folder.hpp"

namespace bankcase {

constexpr double toe_y = 8.0, top_y = 11.0, wall_y = 20.0;  // [m]
constexpr double origin_y = 14.0;  // [m] where the profile's lateral distance is 0
constexpr int toe_row = 8, top_row = 11;                     // vertex rows of the toe and top lines
constexpr int first_column = 8;                              // vertex column of the first bank node
constexpr int nx = 20, ny = 20;

struct BankCase {
  int mode = 3;             // MOD_BANK_ERO
  double height = 5.0;      // [m] of the bank above the channel bed
  double cohesion = 5000.0;  // [Pa]
  double friction = 30.0;   // [degrees]
  double tau_cri = 2.0;     // [Pa] of the bank soil
  double erodibility = 1e-3;  // [m/(Pa s)]
  int bank_every = 5;       // flow steps of a bank step
  double ground_water = 2.4;  // [m] elevation of the bank's water table
  bool irregular = true;    // the inner vertices shifted; else the channel's regular grid
  bool zones = false;       // the channel's cells one deposition zone; else none (the toes take it)
};

// The bed at (x, y): flat channel, straight face, flat floodplain.
inline double bed(const BankCase& b, double y) {
  if (y <= toe_y) return 0.0;
  if (y >= top_y) return b.height;
  return b.height * (y - toe_y) / (top_y - toe_y);
}

inline int vertex(int i, int j) { return j * (nx + 1) + i + 1; }

inline flowcase::Channel channel(const BankCase& b) {
  flowcase::Channel c;
  c.nx = nx;
  c.ny = ny;
  c.dx = 2.0;
  c.dy = 1.0;
  c.triangles = false;
  c.manning = 0.03;
  c.bump = [b](double, double y) { return bed(b, y); };
  c.inlet = c.exit = true;
  c.Q = 8.0;  // about 1 m/s over the 8 m of channel
  c.initial = 1.0;
  c.initial_u = 1.0;
  c.exit_level = 1.0;
  c.DT = 2.0;
  c.NITER = 3;  // the default outer iterations
  c.EPS = 1e-6;
  // irregular inner vertices: along x everywhere, across where the bed is flat; the bank
  // lines keep their rows
  if (!b.irregular) return c;
  c.reshape = [](double& x, double& y) {
    if (x <= 0.0 || x >= nx * 2.0 || y <= 0.0 || y >= wall_y) return;
    const double ox = x, oy = y;
    x += 0.35 * std::sin(1.7 * oy + 0.9 * ox);
    if (oy < toe_y - 0.5 || oy > top_y + 0.5) y += 0.2 * std::cos(2.3 * ox + 1.1 * oy);
  };
  return c;
}

// The sediment block: one class of 0.5 m boulders (Meyer-Peter and Mueller, below its
// threshold in this flow), two layers, the equilibrium model; one bank segment of three nodes
// whose toes and tops are the vertices of the toe and top lines; a bank step every
// bank_every flow steps.
inline void sediment_block(const BankCase& b) {
  using sol::run;
  using sol::sed;
  run.mod_transport_mode = 0;
  run.quasi_uns_time_interval = 0.0;
  sol::nsed_allocate(run.NCELL, run.NFACE, run.NBDF, 2, 1, 0, 0, 0, 0, 0, 0);
  sed.mod_sed_cap.assign(1, 4);
  sed.sed_time = run.TSTART;
  sed.SPEC_GRAV = sed.spec_grav_copy = 2.65;
  sed.sed_reduced_gravity = 1.65 * 9.807;
  sed.bank_dt_multiple = b.bank_every;
  sed.bank_dt_mode = 1;
  sed.bank_dt = b.bank_every * run.DT;
  sed.Rp_Grain = -1.0;
  run.itime_freq_sed = 100000;
  sed.time_start_sed = 0.0;
  sed.bed_zone.assign(1, sol::BedZone{});
  sol::BedZone& zone = sed.bed_zone[0];
  zone.nlay = 2;
  zone.thickness[1] = 5.0;
  sed.DIAM_low[0] = 0.5 / std::sqrt(2.0);
  sed.DIAM_upp[0] = 0.5 * std::sqrt(2.0);
  sed.DIAM_medium[0] = 0.5;
  sed.DEN_Bulk[0] = 1590.0;
  zone.composition[1][0] = 1.0;
  sedtest::transport_settings(run.NCELL);
  run.EQUILIBRIUM_SED_MODEL = 1;

  sed.n_bank_segment = 1;
  sol::bank.bank_seg_nodes = {3};
  sol::bank.bank_node.assign(3, sol::BankNode{});
  for (int k = 0; k < 3; ++k) {
    sol::bank.bank_node[static_cast<std::size_t>(k)].toe_node = vertex(first_column + k, toe_row);
    sol::bank.bank_node[static_cast<std::size_t>(k)].top_node = vertex(first_column + k, top_row);
  }
  sol::bank.VERT_BANK.assign(static_cast<std::size_t>(run.NVERT), 0);
}

// Bank_Data.in of the three banks at the nodes' toe and top vertices; the profile in lateral
// distance d = 14 m - y (the floodplain first), its points on the rows of the mesh.
inline std::string bank_data(const BankCase& b, const sol::MeshView& m) {
  const auto xy = [&](int v) { return zan::ffmt("(2F14.8)", m.X(v), m.Y(v)); };
  const auto bank = [&](int k, const char* type) {
    const int toe = vertex(first_column + k - 1, toe_row), top = vertex(first_column + k - 1, top_row);
    return "BANK_ID " + std::to_string(k) + "\nBANK_TYPE " + type + "\nTOP_XY " + xy(top) + "\nTOE_XY " + xy(toe) +
           "\n";
  };
  std::string text = "CHANNEL_METHOD MOBILE-BED\nN_PROFS 3 1\n" + bank(1, "NO_MOVE") + bank(2, "RETREAT");
  text += "N_NODES 6\n";
  for (const double d : {0.0, 3.0, 4.0, 5.0, 6.0, 14.0}) text += zan::ffmt("(2F14.8)", d, bed(b, origin_y - d)) + "\n";
  text += "TOPTOE_ID 2 5\nGW_ELEVATION " + zan::ffmt("(F10.4)", b.ground_water) + "\nN_LAYER 1\n";
  std::ostringstream layer;
  layer << std::setprecision(17) << "-10 0.4 18000 " << b.tau_cri << ' ' << b.erodibility << ' ' << b.friction
        << " 15 " << b.cohesion << "\n1.0\n";
  text += layer.str() + bank(3, "NO_MOVE");
  return text;
}

// The case in fresh pools up to the first pass of the time loop, its Bank_Data.in written to
// `folder` (the working folder) and the banks set up on the mesh as the main program does.
inline bool start(const BankCase& b, const std::filesystem::path& folder) {
  sol::run.MOD_EROSION = 2;
  sol::run.MOD_BANK_ERO = b.mode;
  flowcase::Channel c = channel(b);
  c.boundaries = [b] { sediment_block(b); };
  c.structures = [b, folder] {
    const sol::MeshView m = sol::mesh_view();
    testsupport::write_file(folder / "Bank_Data.in", bank_data(b, m));
    if (b.zones) {
      sol::sed.n_bank_deposition = 1;
      sol::bank.Cell_Bank_Depositon.assign(static_cast<std::size_t>(m.NCELL), 0);
      for (int c = 1; c <= m.NCELL; ++c)
        if (m.CELL_Y(c) < toe_y) sol::bank.Cell_Bank_Depositon[static_cast<std::size_t>(c - 1)] = 1;
    }
    sol::read_bank_data();
    sol::bstem_init(m, sol::boundary_table());
  };
  return flowcase::start_channel(c, folder);
}

}  // namespace bankcase
