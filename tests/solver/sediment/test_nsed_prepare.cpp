// The preparation of a sediment step on six squares 1 m wide (three along x, two along y):
// the suspended share by transport mode with its two stops, the switches of the bed-load
// direction, the bed-slope factor of the capacity, the velocity ratio and the bed-load face
// fluxes (normal component, dry cells, a moved mesh), and the overbank faces made once per
// run start, also after a hot start.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/nsed_prepare.hpp"
#include "solver/sediment/sed_direction.hpp"
#include "solver/sediment/sed_mode_split.hpp"
#include "solver/sediment/sed_velocity_ratio.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

using sol::case_data;
using sol::run;
using sol::sed;

constexpr int classes = 3;

struct PrepareTest : meshtest::MeshTest {
  std::vector<int> wet;
  std::vector<double> WSE, WD, U, V, N_MANN, SLP_BEDX, SLP_BEDY, ustar, inv_radius, FACE_U, FACE_V, SWEPT, work;

  void SetUp() override {
    MeshTest::SetUp();
    load(meshtest::grid(3, 2, false, 1.0));
    prepare();
    sol::nsed_allocate(m.NCELL, m.NFACE, run.NBDF, 1, classes, 0, 0, 0, 0, 0, 0);
    sed.DIAM_medium = {0.0002, 0.001, 0.008};  // 0.2, 1 and 8 mm
    sed.SPEC_GRAV = 2.65;
    sed.sed_water_temp = 20.0;
    sed.class_transport_mode = {0, 1, 2};
    run.MOD_EROSION = 2;
    run.mod_transport_mode = 0;
    run.mod_secondary_flow = 0;
    run.mod_gravity_effect = 0;
    run.mod_sed_velocity = 0;
    run.C_GRAV1 = 0.75;
    run.C_GRAV2 = 0.03;
    run.C_SPIR = 1.0;
    run.MIN_RADIUS = 1.0;
    run.sed_step_count = 0;
    const std::size_t cells = static_cast<std::size_t>(m.NCELL), faces = static_cast<std::size_t>(m.NFACE);
    wet.assign(cells, 1);
    WD.assign(cells, 1.0);
    WSE.assign(cells, 1.0);
    U.assign(cells, 1.0);
    V.assign(cells, 0.0);
    N_MANN.assign(cells, 0.03);
    SLP_BEDX.assign(cells, 0.0);
    SLP_BEDY.assign(cells, 0.0);
    ustar.assign(cells, 0.06);
    inv_radius.assign(cells, 0.0);
    FACE_U.assign(faces, 1.0);
    FACE_V.assign(faces, 0.0);
    SWEPT.assign(faces, 0.0);
    work.assign(faces, 0.0);
  }
  template <class T>
  static sol::OneBased<const T> view(const std::vector<T>& v) {
    return std::span<const T>(v);
  }
  sol::TransportFlow flow() {
    return {view(wet),      view(WSE),      view(WD),         view(U),      view(V),
            view(N_MANN),   view(SLP_BEDX), view(SLP_BEDY),   view(ustar),  view(inv_radius),
            view(FACE_U),   view(FACE_V),   view(SWEPT),      std::span<double>(work)};
  }
  void prepare_step(int mesh_moved = 0) { sol::nsed_prepare(m, flow(), mesh_moved, 100); }
  sol::Table2<double> susp() const { return sol::cell_class(sed.susp_frac); }
  sol::Table2<double> qs() const { return {sed.qs_face.data(), m.NFACE, classes}; }
  sol::Table2<double> angle() const { return {sed.bedload_dir.data(), m.NFACE, classes}; }
  // The Rouse share of class k in cell c as the mixed mode gives it.
  double rouse(int c, int k) const {
    return sol::suspended_share(wet[static_cast<std::size_t>(c - 1)], sed.DIAM_medium[static_cast<std::size_t>(k - 1)],
                                sol::cell_class(sed.fall_vel)(c, k), ustar[static_cast<std::size_t>(c - 1)]);
  }
};

TEST_F(PrepareTest, SuspendedShareByTransportMode) {
  wet[4] = 0;  // a dry cell is all suspended under the Rouse split
  struct Case {
    int mode;
    std::vector<int> class_modes;
    // expected share of class k: -1 the Rouse share, else the value
    std::vector<double> share;
  };
  const Case cases[] = {
      {-1, {0, 1, 2}, {-1, 0, 1}},
      {-1, {2, 0, 1}, {1, -1, 0}},
      {0, {0, 1, 2}, {-1, -1, -1}},
      {1, {0, 1, 2}, {0, 0, 0}},
      {2, {0, 1, 2}, {1, 1, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << k.mode << ", classes " << k.class_modes[0] << k.class_modes[1]
                                    << k.class_modes[2]);
    run.mod_transport_mode = k.mode;
    sed.class_transport_mode = k.class_modes;
    sed.susp_frac.assign(sed.susp_frac.size(), -7.0);
    prepare_step();
    for (int n = 1; n <= classes; ++n)
      for (int c = 1; c <= m.NCELL; ++c) {
        const double e = k.share[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(susp()(c, n), e < 0 ? rouse(c, n) : e) << "cell " << c << ", class " << n;
      }
  }
  // the three classes split differently: 0.2 mm largely suspended, 8 mm not at all
  EXPECT_GT(rouse(1, 1), 0.1);
  EXPECT_LT(rouse(1, 3), 1e-6);
  EXPECT_EQ(rouse(5, 3), 1.0) << "dry cell";
}

TEST_F(PrepareTest, BadTransportModesStopBeforeFillingAnything) {
  struct Case {
    int mode;
    std::vector<int> class_modes;
    const char* message;
    long code;
  };
  const Case cases[] = {
      {3, {0, 1, 2}, "Stopped in nsed_solver mod_transport_mode #1", 1},
      {-1, {0, 1, 3}, "Stopped in nsed_solver mod_transport_mode #2", 2},
      {-1, {1, -1, 2}, "Stopped in nsed_solver mod_transport_mode #2", 2},
      {-2, {}, "Stopped in nsed_solver mod_transport_mode #2", 2},  // no class codes read
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    run.mod_transport_mode = k.mode;
    sed.class_transport_mode = k.class_modes;
    sed.susp_frac.assign(sed.susp_frac.size(), -7.0);
    soltest::expect_stop([this] { prepare_step(); }, k.message, k.code);
    for (const double s : sed.susp_frac) EXPECT_EQ(s, -7.0);
  }
}

// A bend (1/Rc 0.05) over a bed that rises in y: secondary flow on with the bed-slope term
// off ends with the term on and both turns in the angles; the Wu form stops, with or
// without secondary flow.
TEST_F(PrepareTest, DirectionSwitches) {
  inv_radius.assign(inv_radius.size(), 0.05);
  SLP_BEDY.assign(SLP_BEDY.size(), 0.05);
  run.mod_transport_mode = 1;
  run.mod_secondary_flow = 1;
  run.mod_gravity_effect = 0;
  prepare_step();
  EXPECT_EQ(run.mod_gravity_effect, 1) << "the switch stays raised";
  // the same stages by hand
  std::vector<double> expected(sed.bedload_dir.size());
  const sol::Table2<double> e(expected.data(), m.NFACE, classes);
  sol::sed_direction_init(view(FACE_U), view(FACE_V), e);
  sol::sed_secondary_flow(m, view(wet), view(N_MANN), view(WD), view(inv_radius), susp(), sol::cell_class(sed.Ve), e);
  std::vector<double> after_secondary = expected;
  sol::sed_gravity_struiksma(m, view(wet), view(ustar), view(SLP_BEDX), view(SLP_BEDY), susp(), sol::cell_class(sed.Ve),
                             sol::cell_class(sed.Vd), e);
  EXPECT_EQ(sed.bedload_dir, expected);
  EXPECT_NE(expected, after_secondary) << "the bed-slope turn is applied";
  int turned = 0;
  for (const double t : after_secondary) turned += t != 0.0;
  EXPECT_GT(turned, 0) << "the secondary flow turns the inner faces";

  for (const int secondary : {0, 1}) {
    run.mod_secondary_flow = secondary;
    run.mod_gravity_effect = 2;
    soltest::expect_stop([this] { prepare_step(); }, "Not ready for Wu nsed_solver", 1);
  }
}

// s = -0.01 down the bed, C_GRAV2 0.03, 1 m deep, n 0.03: 1 + 0.01 0.03 / (9.808 0.0009).
TEST_F(PrepareTest, BedSlopeFactor) {
  struct Case {
    const char* what;
    int wet;
    double slx, sly, u, v, h, n, ratio, tolerance;
  };
  const Case cases[] = {
      {"downhill along x", 1, 0.01, 0.0, -1.0, 0.0, 1.0, 0.03, 1.033986, 5e-7},
      {"downhill along -y, 2 m/s", 1, 0.0, 0.01, 0.0, -2.0, 1.0, 0.03, 1.033986, 5e-7},
      {"downhill diagonal, 8 m deep", 1, 0.01, 0.0, -0.6, 0.8, 8.0, 0.03, 1.0 + 0.006 * 0.03 * 2.0 / (9.808 * 0.0009),
       1e-15},
      {"uphill", 1, 0.01, 0.0, 1.0, 0.0, 1.0, 0.03, 1.0, 0.0},
      {"across the slope", 1, 0.01, 0.0, 0.0, 1.0, 1.0, 0.03, 1.0, 0.0},
      {"still water", 1, 0.01, 0.0, 0.0, 0.0, 1.0, 0.03, 1.0, 0.0},
      {"dry, downhill", 0, 0.01, 0.0, -1.0, 0.0, 1.0, 0.03, 1.0, 0.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    wet[2] = k.wet;
    SLP_BEDX[2] = k.slx;
    SLP_BEDY[2] = k.sly;
    U[2] = k.u;
    V[2] = k.v;
    WD[2] = k.h;
    N_MANN[2] = k.n;
    prepare_step();
    EXPECT_NEAR(sed.slope_ratio[2], k.ratio, k.tolerance);
    EXPECT_EQ(sed.slope_ratio[0], 1.0) << "a level cell";
  }
}

TEST_F(PrepareTest, VelocityRatio) {
  run.mod_transport_mode = 1;
  sed.sed_vel_ratio.assign(sed.sed_vel_ratio.size(), -1.0);
  prepare_step();
  for (const double r : sed.sed_vel_ratio) EXPECT_EQ(r, 1.0);
  run.mod_sed_velocity = 1;
  prepare_step();
  std::vector<double> expected(sed.sed_vel_ratio.size());
  sol::sed_velocity_ratio(sol::cell_class(expected), view(ustar), view(U), view(V), view(wet), 100);
  EXPECT_EQ(sed.sed_vel_ratio, expected);
  EXPECT_LT(expected[0], 1.0);
}

// Face fluxes of all bed load (no direction turns) with the ratio 1: AREA |V_f| cos(theta -
// normal angle) at every face, 0 across the faces parallel to the flow, the faces of a dry
// cell included; a moved mesh subtracts the swept flux of each face from every class.
TEST_F(PrepareTest, FaceFluxes) {
  run.mod_transport_mode = 1;
  struct Flow {
    double u, v;
  };
  wet[1] = 0;
  for (const Flow q : {Flow{1.0, 0.0}, Flow{-0.6, 0.8}, Flow{0.0, -2.0}}) {
    SCOPED_TRACE(testing::Message() << "(" << q.u << ", " << q.v << ")");
    FACE_U.assign(FACE_U.size(), q.u);
    FACE_V.assign(FACE_V.size(), q.v);
    prepare_step();
    const double speed = std::hypot(q.u, q.v);
    int across = 0, along = 0;
    for (int f = 1; f <= m.NFACE; ++f) {
      const double t = sol::guarded_angle(q.u, q.v);
      const double expected = m.AREA(f) * speed * std::cos(t - std::atan2(m.UNY(f), m.UNX(f)));
      for (int k = 1; k <= classes; ++k) EXPECT_NEAR(qs()(f, k), expected, 1e-14) << "face " << f;
      // on the flow (u, v) = (1, 0) the faces normal to y carry nothing
      if (q.v == 0.0 && m.UNX(f) == 0.0) {
        EXPECT_EQ(qs()(f, 1), 0.0) << "face " << f;
      }
      if (m.cell1(f) == 2 || m.cell2(f) == 2) across += std::abs(qs()(f, 1)) > 0.5 * m.AREA(f) * speed ? 1 : 0;
      along += qs()(f, 1) == 0.0;
    }
    EXPECT_GT(across, 0) << "the faces of the dry cell 2 carry bed load";
    if (q.v == 0.0) {
      EXPECT_GT(along, 0);
    }
  }
  const auto fixed = sed.qs_face;
  for (int f = 1; f <= m.NFACE; ++f) SWEPT[static_cast<std::size_t>(f - 1)] = 0.01 * f;
  prepare_step(0);
  EXPECT_EQ(sed.qs_face, fixed) << "mesh not moved";
  prepare_step(1);
  for (int f = 1; f <= m.NFACE; ++f)
    for (int k = 1; k <= classes; ++k) EXPECT_DOUBLE_EQ(qs()(f, k), fixed[static_cast<std::size_t>(f - 1)] - 0.01 * f);
}

// Each class moves along its own angle: classes 1 and 3 of a face share one, class 2 has
// another, and the flux of every class is that of its own angle (the face's shared cosine
// and sine are taken again where the angle changes).
TEST_F(PrepareTest, FaceFluxesOfClassesThatTurnApart) {
  run.mod_transport_mode = 1;
  FACE_U.assign(FACE_U.size(), 1.0);
  FACE_V.assign(FACE_V.size(), 0.0);
  sed.sed_vel_ratio.assign(sed.sed_vel_ratio.size(), 1.0);
  const sol::Table2<double> angle(sed.bedload_dir.data(), m.NFACE, classes);
  for (int f = 1; f <= m.NFACE; ++f) {
    angle(f, 1) = angle(f, 3) = 0.1 * f;
    angle(f, 2) = 0.0;
  }
  sol::bedload_face_fluxes(m, flow());
  for (int f = 1; f <= m.NFACE; ++f)
    for (int k = 1; k <= classes; ++k) {
      const double t = k == 2 ? 0.0 : 0.1 * f;
      EXPECT_NEAR(qs()(f, k), m.AREA(f) * (std::cos(t) * m.UNX(f) + std::sin(t) * m.UNY(f)), 1e-14)
          << "face " << f << ", class " << k;
    }
}

// With the velocity ratio on, a face takes the ratio of its first cell plus WTF of the
// difference to its second.
TEST_F(PrepareTest, FaceRatioInterpolated) {
  run.mod_transport_mode = 1;
  run.mod_sed_velocity = 1;
  FACE_U.assign(FACE_U.size(), 0.8);
  FACE_V.assign(FACE_V.size(), 0.6);
  for (int c = 1; c <= m.NCELL; ++c) ustar[static_cast<std::size_t>(c - 1)] = 0.03 + 0.01 * c;
  // weights as an uneven mesh has them
  for (int f = 1; f <= m.NFACE; ++f)
    if (m.cell1(f) != m.cell2(f)) m.WTF(f) = 0.2 + 0.1 * (f % 4);
  prepare_step();
  const sol::Table2<const double> r = sol::cell_class(std::as_const(sed.sed_vel_ratio));
  for (int f = 1; f <= m.NFACE; ++f)
    for (int k = 1; k <= classes; ++k) {
      const int c1 = m.cell1(f), c2 = m.cell2(f);
      const double ratio = r(c1, k) + (r(c2, k) - r(c1, k)) * m.WTF(f);
      const double expected = ratio * m.AREA(f) * (0.8 * m.UNX(f) + 0.6 * m.UNY(f));
      EXPECT_NEAR(qs()(f, k), expected, 1e-14) << "face " << f << ", class " << k;
    }
}

// Overbank cell 3 on a level bed: its faces are listed once per run start and every face's
// flux is the plain one (no face is steep enough to cut); qs_face_y is made at that start
// and kept after it. A hot start makes it at its first step.
TEST_F(PrepareTest, OverbankFacesOncePerRunStart) {
  run.mod_transport_mode = 1;
  FACE_U.assign(FACE_U.size(), 0.8);
  FACE_V.assign(FACE_V.size(), 0.6);
  prepare_step();
  const auto plain = sed.qs_face;

  struct Case {
    const char* what;
    int IREST, count, count_rst;
  };
  for (const Case k : {Case{"cold start", 0, 0, 1}, Case{"hot start", 1, 250, 250}}) {
    SCOPED_TRACE(k.what);
    case_data.overbank = {3};
    run.N_OVERBANK = 1;
    run.IREST = k.IREST;
    run.sed_step_count = k.count;
    sed.sed_step_count_rst = k.count_rst;
    sed.qs_face_y.clear();
    sed.qs_face_y.shrink_to_fit();
    prepare_step();
    EXPECT_EQ(run.N_OVERBANK, 4) << "the four faces of cell 3";
    EXPECT_EQ(case_data.overbank.size(), 4u);
    ASSERT_EQ(sed.qs_face_y.size(), sed.qs_face.size());
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_NEAR(sed.qs_face[i], plain[i], 1e-14) << i;
    const double* made = sed.qs_face_y.data();
    const std::vector<int> faces = case_data.overbank;
    run.sed_step_count = k.count + 1;
    prepare_step();
    EXPECT_EQ(sed.qs_face_y.data(), made) << "made once";
    EXPECT_EQ(case_data.overbank, faces) << "the face list is not taken for a cell list again";
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_NEAR(sed.qs_face[i], plain[i], 1e-14) << i;
  }
}

}  // namespace
