// Boundary-face set-up (face beds from the vertices or, on raster meshes, the cell, below it
// by the slope of an overland exit; exit levels of a dry start; overland depths made levels
// once), mass sources (rates per area, sources wetting dry cells, sinks never, rain) and the
// celerity of the cells.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/core/case_data.hpp"
#include "solver/flow/bc_face_init.hpp"
#include "solver/flow/mass_source.hpp"
#include "solver/flow/speed.hpp"
#include "solver/flow/wet_dry.hpp"
#include "tests/solver/flow/strip_fixture.hpp"

namespace {

using meshtest::StripTest;
using sol::run;

// Two cells, bed 1 at x = 1: the faces along the top and bottom of cell 1 rise from 0 to 1.
TEST_F(StripTest, FaceBedFromTheVerticesOrOnRasterMeshesFromTheCell) {
  load_strip(2, 1.0, 1.0);
  const int left = end_row(1, 0.0);
  int side = 0;  // the bottom face of cell 1
  for (int b = 1; b <= bt.NBDF; ++b) {
    const int f = bt.row(b).IFACE;
    if (bt.row(b).cell() == 1 && m.Y(m.vertex1(f)) == 0.0 && m.Y(m.vertex2(f)) == 0.0) side = b;
  }
  sol::bc_face_init(m, bt);
  EXPECT_EQ(bt.RBND(run.NVZB, left), 0.0);
  EXPECT_EQ(bt.RBND(run.NVZB, side), 0.5);
  run.IGFORM = 0;
  sol::bc_face_init(m, bt);
  EXPECT_EQ(bt.RBND(run.NVZB, left), m.CELL_ELEV(1));
  EXPECT_EQ(bt.RBND(run.NVZB, side), m.CELL_ELEV(1));
  // an overland free exit of a raster lies below its cell by its slope over the distance from
  // the centre to the face, again at every call; the full 2-D solver keeps the cell's bed
  const int f = bt.row(left).IFACE;
  const double to_face = std::hypot(0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f))) - m.CELL_X(1),
                                    0.5 * (m.Y(m.vertex1(f)) + m.Y(m.vertex2(f))) - m.CELL_Y(1));
  ASSERT_GT(to_face, 0.1);
  bt.row(left).ITYPE = sol::EXIT_EX;
  bt.RBND(run.NVH, left) = 0.02;
  for (const int solver : {1, 1, 3}) {
    run.MOD_SOLVER = solver;
    sol::bc_face_init(m, bt);
    EXPECT_DOUBLE_EQ(bt.RBND(run.NVZB, left), m.CELL_ELEV(1) - (solver == 3 ? 0.0 : 0.02 * to_face)) << solver;
    EXPECT_EQ(bt.RBND(run.NVZB, side), m.CELL_ELEV(1));
  }
}

TEST_F(StripTest, ExitLevelOfADryStartIsSavedAndUnset) {
  load_strip(2);
  const int exit = set_end(2, 2.0, sol::EXIT_H);
  const int closed = set_end(1, 0.0, sol::closed_exit);
  const struct {
    int init_method, user7;
    double level;
  } rows[] = {{1, 1, sol::free_exit_level}, {1, 0, 2.5}, {0, 1, 2.5}};
  for (const auto& r : rows) {
    run.init_method = r.init_method;
    run.USER[7] = r.user7;
    bt.RBND(run.NVH, exit) = 2.5;
    bt.RBND(run.NVH, closed) = sol::free_exit_level;
    bt.RBND(run.NVHB, closed) = 4.0;
    sol::bc_face_init(m, bt);
    EXPECT_EQ(bt.RBND(run.NVHB, exit), 2.5);
    EXPECT_EQ(bt.RBND(run.NVH, exit), r.level) << r.init_method << " " << r.user7;
    EXPECT_EQ(bt.RBND(run.NVHB, closed), 4.0);  // a closed exit keeps its saved level
  }
}

TEST_F(StripTest, OverlandDepthBecomesALevelOnce) {
  load_strip(1, 0.0, 10.0, 2);
  for (int iv = 1; iv <= m.NVERT; ++iv) m.ELEV(iv) = 10.0;
  const int fixed = set_end(1, 0.0, -sol::FIX_H);
  bt.RBND(run.NVH, fixed) = 0.5;
  sol::bc_face_init(m, bt);
  sol::bc_face_init(m, bt);
  EXPECT_EQ(bt.row(fixed).ITYPE, sol::FIX_H);
  EXPECT_EQ(bt.RBND(run.NVH, fixed), 10.5);
}

// Four cells: a source zone of 0.3 m3/s on cells 1 (wet), 2 (dry) and 4 (no part in the flow),
// a sink of 0.05 m3/s on the dry cell 3, and a zone without cells; rain 1 mm/s everywhere.
TEST_F(StripTest, SourcesAndSinks) {
  run.NMASS = 3;
  run.MOD_RAIN = 1;
  sol::case_data.mass_zone = {{3, 0.3, 0.0}, {1, -0.05, 0.0}, {0, 1.0, 0.0}};
  load_strip(4);
  const sol::OneBased<int> lmass = sol::int_view(sol::pool.is.LMASS);
  const int cells[] = {1, 2, 4, 3};
  for (int k = 1; k <= 4; ++k) lmass(k) = cells[k - 1];
  sol::mass_source_total(lmass, m.VOL);
  EXPECT_DOUBLE_EQ(sol::case_data.mass_zone[0].rate, 0.1);
  EXPECT_DOUBLE_EQ(sol::case_data.mass_zone[1].rate, -0.05);
  EXPECT_EQ(sol::case_data.mass_zone[2].rate, 0.0);

  const sol::OneBased<int> type = sol::int_view(sol::pool.is.cell_type);
  type(2) = type(3) = sol::cell_dry;
  type(4) = 0;
  set(sol::pool.rs.CELL_RAIN_INT, {0.001, 0.001, 0.001, 0.001});
  set(sol::pool.rs.WSE, {0.5, 0.0, 0.0, 0.0});
  set(sol::pool.rs.WD, {0.5, 0.0, 0.0, 0.0});
  for (int iv = 1; iv <= m.NVERT; ++iv) m.ELEV(iv) += 2.0;
  for (int c = 1; c <= m.NCELL; ++c) m.CELL_ELEV(c) += 2.0;
  const sol::RealSlices& rs = sol::pool.rs;
  sol::mass_source(type, lmass, field(rs.S_MASS), field(rs.WD), field(rs.WSE), m.CELL_ELEV, field(rs.CELL_RAIN_INT));
  EXPECT_EQ(ints(sol::pool.is.cell_type), (std::vector<int>{1, 1, sol::cell_dry, 0}));
  EXPECT_EQ(reals(rs.WD), (std::vector<double>{0.5, 1.1 * run.WD_MIN, 0, 0}));
  EXPECT_EQ(reals(rs.WSE), (std::vector<double>{0.5, 2.0 + 1.1 * run.WD_MIN, 0, 0}));
  const std::vector<double> s = reals(rs.S_MASS);
  EXPECT_DOUBLE_EQ(s[0], 0.101);
  EXPECT_DOUBLE_EQ(s[1], 0.101);
  EXPECT_DOUBLE_EQ(s[2], -0.049);
  EXPECT_DOUBLE_EQ(s[3], 0.101);
}

TEST_F(StripTest, NoSourceSliceNoSources) {
  load_strip(1);
  ASSERT_TRUE(sol::rslice(sol::pool.rs.S_MASS).empty());
  const sol::RealSlices& rs = sol::pool.rs;
  sol::mass_source(sol::int_view(sol::pool.is.cell_type), {}, field(rs.S_MASS), field(rs.WD), field(rs.WSE),
                   m.CELL_ELEV, {});
  EXPECT_EQ(ints(sol::pool.is.cell_type), (std::vector<int>{1}));
}

TEST_F(StripTest, CelerityOfExitCellsOrOfEveryCell) {
  load_strip(2);
  set_end(2, 2.0, sol::EXIT_AD);
  set(sol::pool.rs.WD, {1.0, 4.0});
  std::vector<double> c{-1.0, -1.0};
  sol::speed(1, bt, field(sol::pool.rs.WD), std::span<double>(c));
  EXPECT_EQ(c, (std::vector<double>{-1.0, std::sqrt(run.GRAV * 4.0) + 1e-20}));
  sol::speed(2, bt, field(sol::pool.rs.WD), std::span<double>(c));
  EXPECT_EQ(c[0], std::sqrt(run.GRAV * 1.0) + 1e-20);

  run.MOD_TURBIDITY = 1;  // reduced gravity of the suspended sediment, at least 1e-10
  const std::vector<double> conc{0.01, 0.0};
  sol::speed(2, bt, field(sol::pool.rs.WD), std::span<double>(c), {std::span<const double>(conc), 16.0});
  EXPECT_EQ(c, (std::vector<double>{std::sqrt(0.16) + 1e-20, std::sqrt(1e-10 * 4.0) + 1e-20}));
}

}  // namespace
