// The convection schemes: their weights on a uniform mesh and the limiters' fall-back to
// upwind; the deferred corrections of srchod and srchof on a strip of four squares (a smooth
// field, a local extremum, the face next to the mesh boundary), and which faces and cells
// carry none.
#include <gtest/gtest.h>

#include "solver/flow/convection_schemes.hpp"
#include "solver/flow/equation_kit.hpp"
#include "tests/solver/flow/kit_fixture.hpp"

namespace {

using kittest::KitTest;
using sol::run;

template <int S>
sol::SchemeWeights weights(double t) {
  return sol::nvf_weights<S>(t, 0.5, 0.75);
}

TEST(ConvectionSchemes, WeightsOnAUniformMesh) {
  const struct {
    const char* what;
    sol::SchemeWeights got, expected;
  } rows[] = {
      {"QUICK", weights<4>(0.3), {6.0 / 8, 3.0 / 8}},
      {"QUICK unlimited", weights<4>(-2.0), {6.0 / 8, 3.0 / 8}},
      {"second-order upwind", weights<3>(1.5), {1.5, 0}},
      {"MINMOD below xc", weights<5>(0.4), {1.5, 0}},
      {"MINMOD above xc", weights<5>(0.6), {0.5, 0.5}},
      {"OSHER below xc/xf", weights<6>(0.6), {1.5, 0}},
      {"OSHER above xc/xf", weights<6>(0.7), {0, 1}},
      {"MUSCL below 1/4", weights<7>(0.2), {2, 0}},
      {"MUSCL between 1/4 and 3/4", weights<7>(0.5), {1, 0.25}},
      {"MUSCL above 3/4", weights<7>(0.8), {0, 1}},
      {"SMART below 1/6", weights<8>(0.1), {3, 0}},
      {"SMART between 1/6 and 5/6", weights<8>(0.5), {6.0 / 8, 3.0 / 8}},
      {"SMART above 5/6", weights<8>(0.9), {0, 1}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_DOUBLE_EQ(r.got.wC, r.expected.wC);
    EXPECT_DOUBLE_EQ(r.got.wD, r.expected.wD);
  }
  // the limited schemes fall back to upwind outside 0 < t < 1
  for (double t : {-0.5, 0.0, 1.0, 1.5}) {
    SCOPED_TRACE(t);
    for (const sol::SchemeWeights w : {weights<5>(t), weights<6>(t), weights<7>(t), weights<8>(t)}) {
      EXPECT_EQ(w.wC, 1.0);
      EXPECT_EQ(w.wD, 0.0);
    }
  }
}

// A strip of four unit squares with a flux 1 from west to east through every interior face.
struct CorrectionTest : KitTest {
  int x1 = 0, x2 = 0, x3 = 0;  // the interior faces at x = 1, 2, 3
  std::vector<double> cu, cv, sux, suy, conv;

  void load_scheme(int scheme) {
    run.SCHEME_VAR[static_cast<std::size_t>(run.NVU)] = scheme;
    load_strip(3, true, 4);
    x1 = west;
    x2 = east;
    x3 = face_between(3, 4);
    conv.assign(static_cast<std::size_t>(m.NFACE), 0.0);
    for (int c = 1; c <= 3; ++c) {
      const int f = face_between(c, c + 1);
      conv[static_cast<std::size_t>(f - 1)] = m.LOUT(slot(c, f));
    }
    cu.assign(conv.size(), 0.0);
    cv = cu;
    sux.assign(4, 0.0);
    suy = sux;
  }
  // U and V at the cell centres x = 0.5 .. 3.5
  void srchod(double (*u)(double), double (*v)(double)) {
    std::vector<double> U, V;
    for (int c = 1; c <= 4; ++c) {
      U.push_back(u(c - 0.5));
      V.push_back(v(c - 0.5));
    }
    sol::srchod(m, bt, dryf(), view(cu), view(cv), view(sux), view(suy), cview(U), cview(V), cview(conv));
  }
  // The correction of face f as a flux from west to east.
  double at(const std::vector<double>& face, int f) const {
    return face[static_cast<std::size_t>(f - 1)] * conv[static_cast<std::size_t>(f - 1)];
  }
};

double square(double x) { return x * x; }
double dip(double x) { return (x - 2) * (x - 2); }  // a minimum at the face x = 2
double twice(double x) { return 2 * x; }

// The correction at the face x = 2 is b F (phi_f - phi_C): of x^2 (t = 1/3) and of (x - 2)^2,
// whose upwind cell is a local extremum (t = 1).
TEST_F(CorrectionTest, FaceCorrectionBySchemeAndField) {
  const struct {
    int scheme;
    double smooth, extremum;  // phi_f - phi_C
  } rows[] = {{2, 2.0, 0.0}, {3, 1.0, -1.0}, {4, 1.75, -0.25}, {5, 1.0, 0.0},
              {6, 1.0, 0.0}, {7, 1.5, 0.0},  {8, 1.75, 0.0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.scheme);
    load_scheme(r.scheme);
    run.DAMP_VAR[static_cast<std::size_t>(run.NVU)] = 0.5;
    srchod(square, dip);
    EXPECT_NEAR(at(cu, x2), 0.5 * r.smooth, 1e-14);
    EXPECT_NEAR(at(cv, x2), 0.5 * r.extremum, 1e-14);
    // the acting gate's face carries no momentum correction, the others feed the sources
    EXPECT_EQ(at(cu, x1), 0.0);
    EXPECT_NEAR(sux[2], at(cu, x2) - at(cu, x3), 1e-14);
  }
}

// Next to the mesh boundary the far-upwind cell is the upwind cell itself: QUICK keeps
// 3/8 (phi_D - phi_C), the other schemes above 2 nothing; central differencing does not
// care. A linear V is exact for QUICK everywhere else.
TEST_F(CorrectionTest, FaceNextToTheBoundary) {
  for (int scheme : {2, 3, 4, 5, 8}) {
    SCOPED_TRACE(scheme);
    load_scheme(scheme);
    bt.row(mesh_rows + 1).BD_ID = bt.row(mesh_rows + 2).BD_ID = 0;  // the gate face an ordinary face
    run.DAMP_VAR[static_cast<std::size_t>(run.NVU)] = 0.0;
    srchod(square, twice);
    const double expected = scheme == 2 ? 0.5 * (2.25 - 0.25) : scheme == 4 ? 0.375 * (2.25 - 0.25) : 0.0;
    EXPECT_NEAR(at(cu, x1), expected, 1e-14);
    if (scheme == 4) {
      EXPECT_NEAR(at(cv, x3), 6.0 - 5.0, 1e-14);
    }
  }
}

// No correction: full damping, a uniform field, a face with a wet/dry mark; a scheme outside
// 2 .. 8 stops.
TEST_F(CorrectionTest, FacesWithoutCorrection) {
  load_scheme(4);
  run.DAMP_VAR[static_cast<std::size_t>(run.NVU)] = 1.0;
  srchod(square, twice);
  EXPECT_EQ(cu, std::vector<double>(cu.size(), 0.0));
  run.DAMP_VAR[static_cast<std::size_t>(run.NVU)] = 0.5;
  srchod([](double) { return 3.0; }, [](double) { return -1.0; });
  EXPECT_EQ(cu, std::vector<double>(cu.size(), 0.0));
  EXPECT_EQ(sux, std::vector<double>(4, 0.0));
  dryf()(x2) = -2;  // a wetting face
  srchod(square, twice);
  EXPECT_EQ(at(cu, x2), 0.0);
  EXPECT_NE(at(cu, x3), 0.0);
  for (int scheme : {1, 9}) {
    run.SCHEME_VAR[static_cast<std::size_t>(run.NVU)] = scheme;
    soltest::expect_stop([&] { srchod(square, twice); }, "Not ready in srchod", 1);
  }
}

// srchof: the gate face keeps its correction, a wetting face keeps it for the temperature
// only, and a cell that takes no part gets nothing.
TEST_F(CorrectionTest, ScalarCorrections) {
  load_scheme(2);
  std::vector<double> phi{1, 2, 4, 8}, cf(conv.size()), su(4, 0.0);
  const std::vector<int> cell_type{1, 1, 1, 0};
  dryf()(x2) = -2;
  for (int code : {run.NVT, run.NVK}) {
    SCOPED_TRACE(code);
    run.SCHEME_VAR[static_cast<std::size_t>(code)] = 2;
    run.DAMP_VAR[static_cast<std::size_t>(code)] = 0.0;
    su.assign(4, 0.0);
    sol::srchof(code, m, bt, iview(cell_type), dryf(), cview(phi), view(cf), view(su), cview(conv));
    EXPECT_NEAR(at(cf, x1), 0.5 * (2 - 1), 1e-15);
    EXPECT_EQ(at(cf, x2), code == run.NVT ? 0.5 * (4 - 2) : 0.0);
    EXPECT_NE(at(cf, x3), 0.0);
    EXPECT_NEAR(su[2], at(cf, x2) - at(cf, x3), 1e-15);
    EXPECT_EQ(su[3], 0.0);
  }
}

}  // namespace
