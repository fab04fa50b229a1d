// The layered bed of a cold start on the channel, regular and jittered: a bed of two zones
// (upstream three layers, the active layer fitting in layer 2; downstream two, layer 2
// thinner than the active layer) holds in every cell, after the active layer is carved and
// the thin layers removed, the solids of every class its zone was given.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/sediment/nsed_bed_gradation_setup.hpp"
#include "solver/sediment/nsed_bed_update.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using sol::sed;

struct SedimentBedChannelTest : soltest::SolverTest {};

// Solids [m] of class k per bed area in layers 2.. of a zone record.
double zone_solids(const sol::BedZone& z, int k, const std::vector<double>& phi) {
  double total = 0.0;
  for (int l = 2; l <= z.nlay; ++l) {
    const auto& f = z.composition[static_cast<std::size_t>(l - 1)];
    const double per_bulk = f[0] / phi[0] + f[1] / phi[1];
    total += z.thickness[static_cast<std::size_t>(l - 1)] / per_bulk * f[static_cast<std::size_t>(k - 1)];
  }
  return total;
}

TEST_F(SedimentBedChannelTest, TwoZonesKeepTheirSolids) {
  for (const bool jittered : {false, true}) {
    SCOPED_TRACE(jittered ? "jittered quadrilaterals" : "quadrilaterals");
    SetUp();
    flowcase::Channel c = flowcase::normal_depth_channel();
    c.jitter = jittered ? 0.2 : 0.0;
    ASSERT_TRUE(flowcase::start_channel(c, dir));
    const sol::MeshView m = sol::mesh_view();
    const int n = m.NCELL, layers = 3, classes = 2;
    sed.ncell = n;
    sed.nlay_max = layers;
    sed.sed_nfract = classes;
    sed.SPEC_GRAV = sed.spec_grav_copy = 2.65;
    sed.DEN_Bulk = {1590.0, 1300.0};
    const std::vector<double> phi{1590.0 / 2650.0, 1300.0 / 2650.0};
    const std::size_t nc = static_cast<std::size_t>(n);
    sed.nlay.assign(nc, 0);
    sed.lay_thick.assign(nc * layers, 0.0);
    for (sol::ZeroedVector<double>* v : {&sed.P_bed, &sed.P_bed_old, &sed.bed_solid_fraction})
      v->assign(nc * layers * classes, 0.0);
    sed.thik_al.assign(nc, 0.0);
    sed.mod_alayer = 1;
    sed.nalt.assign(nc, 0.1);
    sed.bed_zone.assign(2, sol::BedZone{});
    sol::BedZone& up = sed.bed_zone[0];
    up.nlay = 3;
    up.thickness[1] = 0.3;
    up.thickness[2] = 1.5;
    up.composition[1] = {0.4, 0.6};
    up.composition[2] = {0.9, 0.1};
    sol::BedZone& down = sed.bed_zone[1];
    down.nlay = 2;
    down.thickness[1] = 0.05;
    down.composition[1] = {0.2, 0.8};
    const std::vector<sol::BedZone> zones = sed.bed_zone;
    sed.CELL_SOIL.assign(nc, 1);
    for (int k = 1; k <= n; ++k)
      if (m.CELL_X(k) > c.length() / 2) sed.CELL_SOIL[static_cast<std::size_t>(k - 1)] = 2;
    const std::vector<int> zone_of = sed.CELL_SOIL;

    sol::nsed_bed_gradation_setup(m, sol::rslice(sol::pool.rs.SCR1));
    sol::nsed_bed_update();

    const sol::Table3<const double> P = sol::cell_layer_class(sed.P_bed);
    const sol::Table3<const double> solid = sol::cell_layer_class(sed.bed_solid_fraction);
    const sol::Table2<const double> thick(sed.lay_thick.data(), n, layers);
    int downstream = 0;
    for (int i = 1; i <= n; ++i) {
      const sol::BedZone& z = zones[static_cast<std::size_t>(zone_of[static_cast<std::size_t>(i - 1)] - 1)];
      downstream += z.nlay == 2 ? 1 : 0;
      for (int k = 1; k <= classes; ++k) {
        double held = sed.thik_al[static_cast<std::size_t>(i - 1)] * P(i, 1, k);
        for (int l = 2; l <= sed.nlay[static_cast<std::size_t>(i - 1)]; ++l)
          held += thick(i, l) / (P(i, l, 1) / solid(i, l, 1) + P(i, l, 2) / solid(i, l, 2)) * P(i, l, k);
        const double given = zone_solids(z, k, phi);
        EXPECT_NEAR(held, given, 1e-12 * given) << "cell " << i << ", class " << k;
      }
      EXPECT_EQ(sed.nlay[static_cast<std::size_t>(i - 1)], z.nlay == 2 ? 1 : 3) << "cell " << i;
    }
    EXPECT_GT(downstream, 0);
    EXPECT_LT(downstream, n);
  }
}

}  // namespace
