// Flows with exact solutions through both programs as a modeller runs them: a generated mesh
// and an answer script with the preprocessor's default unsteady settings, zan2d_pre, zan2d,
// and the ZANC map and final summary compared with the exact flow. Dam breaks on a wet bed
// (Stoker) and a dry one (Ritter), a shoreline moving in a parabolic channel (Thacker),
// subcritical and transcritical flow over a bump, a flood over a dry plain; each on a coarse
// and a fine regular mesh and on the fine mesh with jittered inner vertices, so that the face
// weights and the non-orthogonal terms take part. The subcritical bump also runs on squares
// with the second-order settings (TIME_ORDER 2, QUICK) in the parameter list. The depth bounds come from the refinement
// study of docs/verification.md: the error measured there at that mesh with a margin of about
// a fifth, so that a scheme that loses its order fails them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/unformatted.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/program_runs.hpp"
#include "tests/support/work_folder.hpp"

namespace e2etest {
namespace {

using exact::Case;
using exact::Map;
using exact::Rectangle;

// One mesh of a flow: cell size, jitter of the inner vertices, the bound of the mean depth
// error [m], and whether it is the finest of the flow (where the other checks apply).
struct Mesh {
  double dx = 1, jitter = 0, l1_bound = 0;
  bool finest = false;
};

void PrintTo(const Mesh& m, std::ostream* os) { *os << m.dx << " m cells" << (m.jitter > 0 ? ", jittered" : ""); }

std::string mesh_name(const testing::TestParamInfo<Mesh>& p) {
  std::ostringstream s;
  s << "cells_" << p.param.dx << (p.param.jitter > 0 ? "_jittered" : "");
  std::string name = s.str();
  for (char& c : name)
    if (c == '.') c = 'p';
  return name;
}

struct ExactTest : ProgramFolderTest {
  std::string summary;  // the solver's run summary of the last case

  // Both programs on `c`, whose mesh (and initial-level file) are in the folder; the map of
  // the last output time. `solver_status` is the solver's exit status.
  Map run_case(const Case& c, int* solver_status = nullptr, const std::string& dip = "") {
    testsupport::write_file(dir / (c.name + "_SIF.dat"), exact::script(c));
    if (!dip.empty()) testsupport::write_file(dir / (c.name + "_DIP.dat"), "&DATAC\n" + dip + "/\n");
    EXPECT_EQ(run(ZAN2D_PRE, c.name), 0) << output(ZAN2D_PRE, ".out");
    const int status = run(ZAN2D, c.name);
    if (solver_status)
      *solver_status = status;
    else
      EXPECT_EQ(status, 0) << output(ZAN2D, ".out");
    expect_no_sanitizer_report(ZAN2D);
    summary = testsupport::read_file(dir / (c.name + "_OUT.dat"));
    int last = 0;
    while (std::filesystem::exists(dir / (c.name + "_ZANC" + std::to_string(last + 1) + ".dat"))) ++last;
    if (last == 0) return {};
    return exact::read_zanc(dir / (c.name + "_ZANC" + std::to_string(last) + ".dat"));
  }

  // |error| / initial water of the final summary: a closed domain keeps its water.
  double closed_mass_error() const {
    return std::abs(exact::summary_value(summary, " Mass Conservation Error in Volume (m3)")) /
           exact::summary_value(summary, " Initial Water Volume (m3) in Domain");
  }

  // No result file of the run (maps, progress and residual lines, monitor and maxima files)
  // holds a non-number or a field of asterisks.
  void expect_finite_results(const std::string& name) const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      const std::string file = entry.path().filename().string();
      if (!entry.is_regular_file() || file.rfind(name, 0) != 0) continue;
      bool result = false;
      for (const char* kind : {"_ZANC", "_INF", "_RES", "_MAX", "_PT", "_LN"})
        result = result || file.find(kind) != std::string::npos;
      if (!result) continue;
      const std::string text = testsupport::read_file(entry.path());
      for (const char* bad : {"NaN", "nan", "Infinity", "*****"})
        EXPECT_EQ(text.find(bad), std::string::npos) << file << " holds " << bad;
    }
  }
};

struct MeshTest : ExactTest, testing::WithParamInterface<Mesh> {};

// ---- dam breaks ----

// sum h u A over the cells, and its exact value.
std::pair<double, double> momentum(const Map& m, const std::vector<double>& area, const exact::DamBreak& d) {
  double num = 0, ex = 0;
  for (std::size_t k = 0; k < m.size(); ++k) {
    const exact::Flow f = d.at(m.x[k]);
    num += m.h[k] * m.u[k] * area[k];
    ex += f.h * f.u * area[k];
  }
  return {num, ex};
}

// The wet-bed dam break (2 m on 0.5 m in a channel 200 m by 4 m, 10 s) at Courant 1 on
// sqrt(g 2 m): the depths, the water kept, and on the finest meshes the momentum of the
// released water within 1 % and the shock within two cells of the exact one.
using WetDamBreak = MeshTest;
TEST_P(WetDamBreak, FollowsStoker) {
  const Mesh& mesh = GetParam();
  const exact::DamBreak d;
  const Rectangle r = d.channel(mesh.dx, mesh.jitter);
  exact::write_2dm(dir / "dam.2dm", r);
  const Map m = run_case(d.flow_case(mesh.dx));
  ASSERT_GT(m.size(), 0u);
  const std::vector<double> area = exact::cell_areas(r);
  EXPECT_LT(exact::mean_error(area, m.h, [&](std::size_t k) { return d.at(m.x[k]).h; }), mesh.l1_bound);
  EXPECT_LT(closed_mass_error(), 1e-9);
  if (!mesh.finest) return;
  const auto [released, exact_released] = momentum(m, area, d);
  EXPECT_NEAR(released / exact_released, 1.0, 0.01);
  const exact::StokerState st = exact::stoker(d.deep, d.shallow);
  double shock = 0;  // the last cell above the mean of the middle and the downstream depth
  for (std::size_t k = 0; k < m.size(); ++k)
    if (m.h[k] > 0.5 * (st.hm + d.shallow)) shock = std::max(shock, m.x[k]);
  EXPECT_NEAR(shock, d.dam() + st.s * d.seconds, 2 * mesh.dx);
}
INSTANTIATE_TEST_SUITE_P(Meshes, WetDamBreak,
                         testing::Values(Mesh{2.0, 0.0, 0.037, false}, Mesh{1.0, 0.0, 0.022, false},
                                         Mesh{0.5, 0.0, 0.0128, true}, Mesh{0.5, 0.25, 0.0132, true}),
                         mesh_name);

exact::DamBreak dry_dam_break(double courant) {
  exact::DamBreak d;
  d.shallow = 0.0;
  d.courant = courant;
  return d;
}

// The dry-bed dam break at Courant 0.9: the depths, the water kept, and on the finest meshes
// the front (where the fan is 5 cm deep) within a tenth of its advance.
using DryDamBreak = MeshTest;
TEST_P(DryDamBreak, FollowsRitter) {
  const Mesh& mesh = GetParam();
  const exact::DamBreak d = dry_dam_break(0.9);
  const Rectangle r = d.channel(mesh.dx, mesh.jitter);
  exact::write_2dm(dir / "dam.2dm", r);
  const Map m = run_case(d.flow_case(mesh.dx));
  ASSERT_GT(m.size(), 0u);
  EXPECT_LT(exact::mean_error(exact::cell_areas(r), m.h, [&](std::size_t k) { return d.at(m.x[k]).h; }),
            mesh.l1_bound);
  EXPECT_LT(closed_mass_error(), 1e-9);
  if (!mesh.finest) return;
  const double tip_depth = 0.05, exact_front = exact::ritter_front(d.seconds, d.dam(), d.deep, tip_depth);
  double front = 0;
  for (std::size_t k = 0; k < m.size(); ++k)
    if (m.h[k] > tip_depth) front = std::max(front, m.x[k]);
  EXPECT_NEAR(front - d.dam(), exact_front - d.dam(), 0.1 * (exact_front - d.dam()));
}
INSTANTIATE_TEST_SUITE_P(Meshes, DryDamBreak,
                         testing::Values(Mesh{2.0, 0.0, 0.031, false}, Mesh{1.0, 0.0, 0.023, false},
                                         Mesh{0.5, 0.0, 0.0172, true}, Mesh{0.5, 0.25, 0.0179, true}),
                         mesh_name);

// Large steps over a dry bed with the default three outer iterations: at Courant 2 and 4
// the run goes to its end, keeps its water, and its front (where the fan is 5 cm deep) keeps
// up with the exact one, to 0.9 and 0.8 of its advance; no result file holds a non-number.
TEST_F(ExactTest, DryDamBreakAtLargeSteps) {
  for (const auto& [courant, least_advance] : {std::pair{2.0, 0.9}, std::pair{4.0, 0.8}}) {
    SCOPED_TRACE(testing::Message() << "Courant " << courant);
    SetUp();
    const exact::DamBreak d = dry_dam_break(courant);
    exact::write_2dm(dir / "dam.2dm", d.channel(1.0, 0.0));
    int status = 0;
    const Map m = run_case(d.flow_case(1.0), &status);
    EXPECT_EQ(status, 0) << output(ZAN2D, ".out");
    ASSERT_GT(m.size(), 0u);
    EXPECT_LT(closed_mass_error(), 1e-9);
    const double tip_depth = 0.05, exact_front = exact::ritter_front(d.seconds, d.dam(), d.deep, tip_depth);
    double front = 0;
    for (std::size_t k = 0; k < m.size(); ++k)
      if (m.h[k] > tip_depth) front = std::max(front, m.x[k]);
    EXPECT_GE((front - d.dam()) / (exact_front - d.dam()), least_advance);
    expect_finite_results("dam");
    TearDown();
  }
}

// The water-surface solves of the run summary's solver lines (IPRT 1), by step and outer
// iteration.
std::map<std::pair<int, int>, int> surface_solves(const std::string& summary) {
  std::map<std::pair<int, int>, int> solves;
  std::istringstream in(summary);
  for (std::string line; std::getline(in, line);) {
    const std::size_t nv = line.find("Solver: NV="), at = line.find("Iter=");
    if (nv == std::string::npos || at == std::string::npos) continue;
    int code = 0, step = 0, iteration = 0;
    std::istringstream(line.substr(nv + 11)) >> code;
    std::istringstream(line.substr(at + 5)) >> step >> iteration;
    if (code == 1) ++solves[{step, iteration}];
  }
  return solves;
}

// The correction passes on the first steps of the dam break at Courant 1.7 (1 m cells, three
// outer iterations). On the wet bed there is no wet/dry edge and the step is short (a Courant
// number of 2.4 on the triangles): a step solves the correction once in each outer iteration
// but its last, where the levels settle to the water the fluxes bring by passes. On the dry
// bed the front wets cells in every step, and every first outer iteration passes on with it.
TEST_F(ExactTest, CorrectionPassesOnlyWhereTheStepNeedsThem) {
  for (const bool wet : {true, false}) {
    SCOPED_TRACE(wet ? "wet bed" : "dry bed");
    SetUp();
    const exact::DamBreak d = wet ? exact::DamBreak{.courant = 1.7} : dry_dam_break(1.7);
    exact::write_2dm(dir / "dam.2dm", d.channel(1.0, 0.0));
    run_case(d.flow_case(1.0), nullptr, " IPRT = 1 NTSTEP = 3\n");
    const std::map<std::pair<int, int>, int> solves = surface_solves(summary);
    int settling = 0;  // last outer iterations with more than one solve
    for (int step = 1; step <= 3; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      int last = 0;
      while (solves.count({step, last + 1}) > 0) ++last;
      ASSERT_GE(last, 3);
      if (wet) {
        for (int i = 1; i < last; ++i) EXPECT_EQ(solves.at({step, i}), 1) << "outer iteration " << i;
        settling += solves.at({step, last}) > 1;
      } else {
        EXPECT_GT(solves.at({step, 1}), 1);
      }
    }
    if (wet) {
      EXPECT_GT(settling, 0);
    }
    TearDown();
  }
}

// ---- a moving shoreline ----

// One period of the planar surface in the parabolic channel: the depths, both shorelines
// within two cells of the exact ones, and the water kept.
using MovingShoreline = MeshTest;
TEST_P(MovingShoreline, FollowsThacker) {
  const Mesh& mesh = GetParam();
  const exact::Shoreline s;
  const Rectangle r = s.channel(mesh.dx, mesh.jitter);
  exact::write_2dm(dir / "bowl.2dm", r);
  exact::write_2dm(dir / "bowl_wse.2dm", r, s.start());
  const Map m = run_case(s.flow_case(mesh.dx));
  ASSERT_GT(m.size(), 0u);
  const double t = s.th.period();
  EXPECT_LT(exact::mean_error(exact::cell_areas(r), m.h, [&](std::size_t k) { return s.th.at(m.x[k], t).h; }),
            mesh.l1_bound);
  double left = s.L, right = -s.L;
  for (std::size_t k = 0; k < m.size(); ++k)
    if (m.h[k] > 0.01) {
      left = std::min(left, m.x[k]);
      right = std::max(right, m.x[k]);
    }
  const auto [shore_left, shore_right] = s.th.shores(t);
  EXPECT_NEAR(left, shore_left, 2 * mesh.dx);
  EXPECT_NEAR(right, shore_right, 2 * mesh.dx);
  EXPECT_LT(closed_mass_error(), 1e-6);
}
INSTANTIATE_TEST_SUITE_P(Meshes, MovingShoreline,
                         testing::Values(Mesh{10.0, 0.0, 0.026, false}, Mesh{5.0, 0.25, 0.018, true}), mesh_name);

// ---- steady flow over a bump ----

// The mean depth error of the steady flow `b`; the discharge h u of every cell off the bump
// and away from the exit (where a held level meets supercritical flow) within 1 % of q. With
// a parameter list `dip` the mesh is of squares.
double bump_error(ExactTest& t, const Mesh& mesh, const exact::BumpFlow& b, const std::string& dip = "") {
  const Rectangle r = b.channel(mesh.dx, mesh.jitter);
  if (dip.empty())
    exact::write_2dm(t.dir / "bump.2dm", r);
  else
    exact::write_quads_2dm(t.dir / "bump.2dm", r);
  const Map m = t.run_case(b.flow_case(mesh.dx), nullptr, dip);
  if (m.size() == 0) return 1e9;
  for (std::size_t k = 0; k < m.size(); ++k) {
    const bool on_bump = std::abs(m.x[k] - 10) < 2 + mesh.dx, at_exit = m.x[k] > b.L - 1;
    if (!on_bump && !at_exit) {
      EXPECT_NEAR(m.h[k] * m.u[k], b.q, 0.01 * b.q) << "x " << m.x[k];
    }
  }
  const std::vector<double> area = dip.empty() ? exact::cell_areas(r) : exact::square_areas(r);
  return exact::mean_error(area, m.h, [&](std::size_t k) { return b.depth(m.x[k]); });
}

// Subcritical everywhere: the energy of the exit level over the whole channel.
using SubcriticalBump = MeshTest;
TEST_P(SubcriticalBump, KeepsItsEnergy) {
  EXPECT_LT(bump_error(*this, GetParam(), exact::BumpFlow{}), GetParam().l1_bound);
}
INSTANTIATE_TEST_SUITE_P(Meshes, SubcriticalBump,
                         testing::Values(Mesh{0.5, 0.0, 0.0058, false}, Mesh{0.25, 0.0, 0.0029, true},
                                         Mesh{0.25, 0.25, 0.0027, true}),
                         mesh_name);

// The same on squares with the second-order settings (the time scheme of order two and
// QUICK face values in full): the error falls with the square of the cell size.
using SecondOrderBump = MeshTest;
TEST_P(SecondOrderBump, KeepsItsEnergy) {
  EXPECT_LT(bump_error(*this, GetParam(), exact::BumpFlow{}, exact::second_order_dip), GetParam().l1_bound);
}
INSTANTIATE_TEST_SUITE_P(Meshes, SecondOrderBump,
                         testing::Values(Mesh{0.5, 0.0, 0.0019, false}, Mesh{0.25, 0.0, 0.00042, true}), mesh_name);

// Transcritical without a shock: critical on the crest, subcritical above it, supercritical
// below, leaving at the exact downstream depth.
using TranscriticalBump = MeshTest;
TEST_P(TranscriticalBump, PassesCriticalOnTheCrest) {
  EXPECT_LT(bump_error(*this, GetParam(), exact::BumpFlow::transcritical()), GetParam().l1_bound);
}
INSTANTIATE_TEST_SUITE_P(Meshes, TranscriticalBump,
                         testing::Values(Mesh{0.5, 0.0, 0.032, false}, Mesh{0.25, 0.0, 0.0147, true},
                                         Mesh{0.25, 0.25, 0.0144, true}),
                         mesh_name);

// ---- water in = water stored ----

// A flood over a dry plain from a hydrograph on a breach, on an irregular mesh: at the end
// the plain holds the water of the hydrograph as the solver steps it (its discharge at the
// end of every step times the step), and the final summary books it.
TEST_F(ExactTest, FloodOverADryPlainKeepsTheInflow) {
  const double L = 200, breach = 20, dx = 10, dt = 2, hours = 0.2;
  Rectangle r;
  r.LX = r.LY = L;
  r.nx = r.ny = static_cast<int>(L / dx);
  r.jitter = 0.2;
  r.bed = [](double x, double y) { return 0.001 * (x + y); };
  r.strings.emplace_back();
  for (int i = static_cast<int>((L - breach) / 2 / dx); i <= static_cast<int>((L + breach) / 2 / dx); ++i)
    r.strings[0].push_back({i, 0});
  exact::write_2dm(dir / "plain.2dm", r);
  // up to 5 m3/s in the first tenth of the run, down to 1 m3/s at its end [h, m3/s]
  const std::vector<std::pair<double, double>> hydrograph{{0.0, 0.0}, {0.1 * hours, 5.0}, {hours, 1.0}};
  std::string table = "// Breach hydrograph: time (hours) and discharge (m3/s)\n";
  for (const auto& [t, q] : hydrograph) table += std::to_string(t) + " " + std::to_string(q) + "\n";
  testsupport::write_file(dir / "plain_inflow.dat", table);
  Case c;
  c.name = "plain";
  c.mesh = "plain.2dm";
  c.dt = dt;
  c.hours = hours;
  c.manning = 0.05;
  c.boundaries = {{"INLET-Q", "plain_inflow.dat SI"}};
  const Map m = run_case(c);
  ASSERT_GT(m.size(), 0u);
  const auto discharge = [&](double seconds) {
    const double t = seconds / 3600;
    for (std::size_t k = 1; k < hydrograph.size(); ++k)
      if (t <= hydrograph[k].first)
        return hydrograph[k - 1].second + (hydrograph[k].second - hydrograph[k - 1].second) *
                                              (t - hydrograph[k - 1].first) /
                                              (hydrograph[k].first - hydrograph[k - 1].first);
    return hydrograph.back().second;
  };
  double inflow = 0;
  for (int n = 1; n * dt <= hours * 3600 + 1e-9; ++n) inflow += discharge(n * dt) * dt;
  EXPECT_NEAR(exact::summary_value(summary, " Total Water Volume into   domain at boundaries (m3)") / inflow, 1.0,
              1e-4);  // the summary's four digits
  EXPECT_LT(std::abs(exact::summary_value(summary, " Mass Conservation Error in Volume (m3)")) / inflow, 1e-6);
  EXPECT_NE(summary.find("(InputVolume+FinalInDomain) =   0.00%"), std::string::npos);
  // the water in the domain to the full digits of the restart file (record 3: the stored
  // volume, its two values before, then the initial volume): the hydrograph's to 1e-6
  std::ifstream rst(dir / "plain_RST1.dat", std::ios::binary);
  zan::URecord record;
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(zan::read_record(rst, record));
  const double stored = zan::take_f64(record);
  for (int k = 0; k < 3; ++k) zan::take_f64(record);
  const double initial = zan::take_f64(record);
  EXPECT_NEAR((stored - initial) / inflow, 1.0, 1e-6);
  EXPECT_GT(m.size(), 0u);
}

}  // namespace
}  // namespace e2etest
