// Fixture of the case-file tests: module data filled directly as the sections leave it, on
// a mesh of one quadrilateral and one triangle, and the case file out_form writes from it;
// the settings of a watershed run, one structure of every kind, and the labels of a run
// without optional modules, which the case-file and the round-trip tests share.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/fatal.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/watershed_data.hpp"
#include "preprocessor/modules/wave_data.hpp"
#include "preprocessor/structures/structure_data.hpp"
#include "tests/preprocessor/pre_fixture.hpp"
#include "tests/preprocessor/structures/structure_fixture.hpp"

namespace casefiletest {

using pre::bnd;
using pre::msh;
using pre::pd;
using structuretest::structure_link;
using structuretest::structure_pair;

// The path of a file below tests/data.
inline std::string data_file(const std::string& relative) { return std::string(ZAN_TEST_DATA) + "/" + relative; }

// The wave parameters of a coastal run: a Gaussian spectrum and every source term on.
// The message of the stop that `write` ends with, empty when it ends without one; the file
// units are reset either way.
inline std::string stop_message(const std::function<void()>& write) {
  std::string stopped;
  try {
    write();
  } catch (const zan::Stop& stop) {
    stopped = stop.what();
  }
  zan::units_reset();
  return stopped;
}

inline void coastal_wave_parameters() {
  pre::WaveParam& w = pre::wave_param;
  w.dt_wave = 60.0;
  w.n_theta = 36;
  w.n_sigma = 25;
  w.Ang_Mean = 270.0;
  w.ang_min = 240.0;
  w.ang_max = 300.0;
  w.S_Para = 10.0;
  w.freq_type = w.ang_type = 1;
  w.Freq_Peak = 0.1;
  w.Freq_Min = 0.05;
  w.Freq_Max = 0.5;
  w.Freq_STD = 0.02;
  w.Wave_Height = 1.5;
  w.wind_on = 1;
  w.WIND_SPEED = 10.0;
  w.WIND_DIRECTION = 45.0;
  w.wc_on = 1;
  w.WC_COEF = 2.36e-5;
  w.WC_Del = 4.0;
  w.WC_p = 1.0;
  w.WC_n = 0.0;
  w.triad_on = 1;
  w.break_on = 1;
  w.BREAK_C1 = 1.0;
  w.BREAK_C2 = 0.73;
  w.fric_on = 1;
  w.FRIC_COEF = 0.067;
}

// An implicit diffusive watershed run with erosion on the two-cell mesh: rain from 1 h to
// 3 h (its kind and values left to the caller), two land-use classes, two soil zones, two
// channel links (the second without nodes), a gauge, the exit cell and storage.
inline void watershed_run() {
  pd.MOD_MODULE = 2;
  pd.MOD_SOLVER = 2;
  pd.MOD_EROSION = 2;
  pd.sed_nfract = 1;
  pd.nvar_bd = 2;
  pd.MOD_CHAN = pd.MOD_COUP = 1;
  pd.MOD_STORAGE = pd.MOD_INFIL = 1;
  pre::rain.RAIN_START = 1.0;
  pre::rain.RAIN_END = 3.0;
  pre::rough.NCLASS = 2;
  pre::rough.landuse_prop.push_back({0.03, 0.001, 0.5, 1.0});
  pre::rough.landuse_prop.push_back({0.05, 0.002, 0.2, 0.8});
  pre::soil.soil_ntype = 2;
  pre::soil.bed_zone_list.resize(3);
  pre::soil.bed_zone_list[1] = {1e-6, 0.1, 0.3, 24.0, 3, 0.2, 0, {}};
  pre::soil.bed_zone_list[2] = {2e-6, 0.2, 0.25, 12.0, 4, 0.3, 0, {}};
  pd.prt = {-1, zan::seconds_per_hour, 0, 1, 2, 0};  // results every hour
  pd.gauge_info = {{2, 0, 0, 1.5}};
  pre::chan.CHAN_NLINK = 2;
  pre::chan.chan_link.push_back({2, 0});
  pre::chan.chan_link.push_back({0, 2});
  pre::chan.CHAN_NODE_PROP.push_back({1, 1, 2.0, 0.5, 1.5, 0.035, 1.1, -9999.0});
  pre::chan.CHAN_NODE_PROP.push_back({2, 1, 3.0, 0.6, 2.0, 0.04, 1.2, 10.5});
  pre::chan.cell_chan_link = {0, 1, 1};
  pre::chan.cell_chan_node = {0, 1, 2};
  bnd.exit.ij = 2;
  msh.CELL_SOIL = {0, 1, 2};
  msh.CELL_LAND = {0, 2, 1};
  msh.CELL_STORAGE = {0, 0.1, 0.0};
}

// One structure of every kind on the nodes of the two-cell mesh, as the structures section
// leaves them: a pressure zone (without nodestrings), a weir link with a two-point crest and
// an HY-8 link, a weir, a gate without upstream nodes, a culvert with a one-point crest, an
// HY-8 crossing of the table file, a cylinder and a four-sided block.
inline void every_structure_kind() {
  pre::StructureData& st = pre::struc;
  st.N_PRESS = 1;
  pre::PressRecord press;
  press.TYPE = 2;
  press.HEAD = 1;
  press.ZC1 = 10.0;
  press.ZC2 = 11.0;
  press.Manning = 0.02;
  press.Ztop = 12.5;
  press.LW = 10.0;
  press.CW = 1.7;
  press.a = 1.0;
  press.b = 1.5;
  press.VX = 1.0;
  st.press_list.push_back(press);

  st.N_LINKS = 2;
  pre::LinkRecord weir_link = structure_link(3, {4, 5}, {3});
  weir_link.HEAD = 1;
  weir_link.ZC = 2.5;
  weir_link.LW = 3.0;
  weir_link.CW = 0.5;
  weir_link.a = 1.0;
  weir_link.b = 1.5;
  weir_link.Time_lag = 60.0;
  weir_link.Multiplier = 1.0;
  weir_link.VY = 1.0;
  weir_link.bcdata = {1, 0, {0, 2}, {0}};
  weir_link.crest = {2, {0, 0.0, 5.0}, {0, 2.5, 2.6}};
  st.link_list.push_back(weir_link);
  pre::LinkRecord hy8_link = structure_link(5, {1}, {2});
  hy8_link.crossing_name = "Main St";
  st.link_list.push_back(hy8_link);

  st.N_WEIR = 1;
  pre::WeirRecord weir;
  weir.pair = structure_pair({1, 2}, {3});
  weir.Zc = 1.5;
  weir.Lw = 4.0;
  weir.Cw = 1.7;
  weir.a = 1.0;
  weir.b = 1.5;
  weir.ZD = 0.5;
  weir.VX = 1.0;
  weir.crest = {1, {0, 0.0}, {0, 1.5}};
  st.weir_list.push_back(weir);

  st.N_GATE = 1;
  pre::GateRecord gate;
  gate.pair = structure_pair({}, {5});
  gate.HEAD = 1;
  gate.ID_FUNC = 2;
  gate.ZC = 1.0;
  gate.ZH = 0.5;
  gate.Cgc = 0.6;
  gate.CW = 1.7;
  gate.a = 1.0;
  gate.b = 1.5;
  gate.LW = 2.0;
  gate.ZD = 0.2;
  gate.bcdata = {0, 2, {0}, {0, 4, 5}};
  st.gate_list.push_back(gate);

  st.N_CULV = 1;
  pre::CulvertRecord culvert;
  culvert.pair = structure_pair({1}, {2});
  culvert.Nc = 1.0;
  culvert.Ac = 0.785;
  culvert.ZI = 1.0;
  culvert.Dc = 1.0;
  culvert.Slp = 0.01;
  culvert.m_in = 0.5;
  culvert.K_p = 0.0098;
  culvert.M = 2.0;
  culvert.C_p = 0.0398;
  culvert.Y = 0.67;
  culvert.Ke = 0.5;
  culvert.nc = 0.012;
  culvert.Lc = 20.0;
  culvert.Rc = 0.25;
  culvert.ZD = 0.8;
  culvert.Ztop = 3.0;
  culvert.LW = 5.0;
  culvert.CW = 1.7;
  culvert.a = 1.0;
  culvert.b = 1.5;
  culvert.crest = {1, {0, 0.0}, {0, 3.0}};  // one point: a culvert's crest needs two
  st.culvert_list.push_back(culvert);

  st.N_HY8 = 1;
  pre::Hy8Record hy8;
  hy8.pair = structure_pair({1}, {2});
  hy8.WSE_DN = 1.25;
  hy8.UNIT = "SI";
  hy8.crossing_name = "Culvert A   ";
  st.hy8_list.push_back(hy8);
  st.hy8_file = "tables.table";

  st.N_OBSTR = 2;
  pre::ObstructionRecord cylinder;
  cylinder.type = 1;
  cylinder.POROSITY = 0.3;
  cylinder.Xc = 5.0;
  cylinder.Yc = 5.0;
  cylinder.Radius = 0.5;
  cylinder.Height = 2.0;
  cylinder.CD = 1.2;
  pre::ObstructionRecord block;
  block.type = 2;
  block.X1 = 1;
  block.Y1 = 2;
  block.X2 = 3;
  block.Y2 = 4;
  block.X3 = 5;
  block.Y3 = 6;
  block.X4 = 7;
  block.Y4 = 8;
  block.Height = 1.0;
  block.CD = 2.0;
  st.obstr_list.insert(st.obstr_list.end(), {cylinder, block});
}

// The labels of <case>.DAT for a run without optional modules, in their order.
inline const std::vector<std::string>& no_module_labels() {
  static const std::vector<std::string> labels = {
      "// TWOD IOUTP IGFORM PRT_FaceV(0/1)",
      "// NCELLT NVERTT NFACET NBDF NCLVT",
      "// MOD_MODULE MOD_SOLVER MOD_EROSION MOD_TURBIDITY MOD_TEMPERATURE MOD_BANK_ERO",
      "// MOD_CHAN MOD_COUP MOD_RAIN MOD_STORAGE MOD_INFIL",
      "// MOD_VIS MOD_TURB",
      "// NBLOCK NVPL3D NFPL3D",
      "// In-Stream Structures: N_WEIR N_GATE N_CULV N_HY8 N_PRESS N_OBSTR N_INTERNAL",
      "// NZTB N_OVERBANK MOD_MANNING MOD_Manning_Veg",
      "// ITRANS NTSTEP NITER IREST IGRAPH UNIT",
      "// Nbound N_inletQ N_Qbdf N_tdbc NCUT init_nzone init_method Nrough",
      "// TSTART(s) DT(s) DT_CHAN(s) TOTAL_SIMU_TIME(hr) GSCALE A_TURB",
      "// n_EXIT_CR & n_EXIT_NORMAL; then more info on IDBD MONITOR BEDSLOPE etc",
      "// Initial Condition Field: WSE U V TK ED Temperature [Conci]",
      "// NTVF NTVFTB NTVFSZ:",
      "// N_FUNC POINTER_FUNC",
      "// Rainfall: RAIN_START RAIN_END CONST_INTENSITY",
      "// Landuse: NCLASS",
      "// Soil Type: soil_ntype",
      "// Intermediate Result Output Control: prt%interval prt%time_int(s) prt%user_for_print",
      "// Watershed Exit Q Qs Printout at Gages: prt%nhydrog",
      "// Monitoring Point Output Info: NPOINT=number of points",
      "// Number of MONITOR LINES + EXITs; output to _LNi.dat & _LN_EXITi.dat files",
      "// Momemtumless Mass Sources: nmass=number of mesh zones",
      "// New Modeling Options: n_Drawdown,n_exitQ_special",
      "// LCLVT1",
      "// LCLVT2",
      "// LFCVT2",
      "// MESH: X Y Bed_Elev from non-raster mesh",
      "// LBND : Itype Iface Icell BD_ID",
      "// RBND: WSE U V K E ...",
      "// MANNING Roughness Coefficeint",
      "// cell_init array",
      "// CELL_TYPE",
      "// HY8 TABLE FILE is used? N_HY8_TABLE + Table_Filename",
      "// Output Variable Selection: PRT_VSELECT",
      "// Number of Output Variables; N_max; and then Variable Headers + Units",
  };
  return labels;
}

struct CaseFileTest : pretest::PreTest {
  void SetUp() override {
    PreTest::SetUp();
    pd.case_name = "case";
    pd.JobName = "Quadrilateral and triangle";
    two_cell_mesh();
  }

  // The quadrilateral (1, 2, 4, 5) and the triangle (2, 3, 4) of a 2DM mesh in metres; the
  // five outer faces are boundary faces: an inlet on face 1, walls elsewhere.
  static void two_cell_mesh() {
    msh.NCELLT = 2;
    msh.NVERTT = 5;
    msh.NCLVT = 7;
    msh.NFACET = 6;
    pre::allocate_single_block();
    msh.X = {0, 0, 10, 20, 10, 0};
    msh.Y = {0, 0, 0, 0, 10, 10};
    msh.ELEV = {0, 2, 3, 4, 5, 1};
    msh.vertex_order = {0, 1, 2, 3, 4, 5};
    msh.LCLVT1 = {0, 0, 4, 7};
    msh.LCLVT2 = {0, 1, 2, 4, 5, 2, 3, 4};
    msh.LFCVT2 = {0, 1, 2, 2, 4, 4, 5, 5, 1, 2, 3, 3, 4};
    msh.MANNING = {0, 0.03, 0.035};
    msh.cell_init = {0, 1, 1};
    msh.CELL_TYPE = {0, 1, 2};
    msh.CELL_SOIL = msh.CELL_LAND = {0, 0, 0};
    msh.CELL_STORAGE = {0, 0, 0};
    msh.Nbound = 1;
    pd.nvar_bd = 5;
    pd.RBND.assign(5 * 5, 0.0);
    const int faces[] = {1, 3, 4, 5, 6}, cells[] = {1, 1, 1, 2, 2};
    for (int ib = 1; ib <= 5; ++ib)
      pre::add_boundary_row({ib == 1 ? 4 : 9, faces[ib - 1], cells[ib - 1], ib == 1 ? 1 : 0, 0}, {}, "test");
    pre::row_values(1)[0] = 1.5;
  }

  // out_form on the module data as it stands; the case file it wrote (closed here when it is
  // left open for an appended block).
  std::string write_case() {
    pre::out_form();
    zan::units_close_all();
    zan::units_reset();
    return pretest::read_file(dir / "case.DAT");
  }

  // The stop out_form ends with (the file as far as written, under its temporary name, is
  // left in `partial`).
  zan::Stop stop_writing() {
    try {
      pre::out_form();
      ADD_FAILURE() << "no stop";
    } catch (const zan::Stop& stop) {
      zan::units_reset();
      partial = pretest::read_file(zan::part_path(dir / "case.DAT"));
      return stop;
    }
    return zan::Stop(zan::Stop::plain, "");
  }
  std::string partial;

  // The lines of a text.
  static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The label lines after the three header lines.
  static std::vector<std::string> labels(const std::string& text) {
    std::vector<std::string> found;
    const std::vector<std::string> lines = lines_of(text);
    for (std::size_t i = 3; i < lines.size(); ++i)
      if (lines[i].rfind("//", 0) == 0) found.push_back(lines[i]);
    return found;
  }
  // The lines after the first line equal to `label`, up to the next label line.
  static std::vector<std::string> record(const std::string& text, const std::string& label) {
    const std::vector<std::string> lines = lines_of(text);
    std::vector<std::string> data;
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != label) ++i;
    EXPECT_LT(i, lines.size()) << "no record " << label;
    for (++i; i < lines.size() && lines[i].rfind("//", 0) != 0; ++i) data.push_back(lines[i]);
    return data;
  }
};

}  // namespace casefiletest
