// Fixture of the result-writer tests: one small state that every writer's golden file is
// made from. A strip of four unit squares (cell k spans x = k-1 .. k, y = 0 .. 1; bed 0.5 at
// x = 2, so cells 2 and 3 lie at 0.25) of the full 2-D solver with temperature and k-epsilon:
//   cell 1 wet, 1.25 m deep, velocity (0.6, -0.8)
//   cell 2 wet, 0.04 m deep, velocity (0.3, 0.4)
//   cell 3 dry at WD = WD_MIN exactly, with a velocity left over (0.2, 0.1)
//   cell 4 inactive (cell_type 0)
// two boundary patches (an inlet and an exit) with their budgets, the volumes of the mass
// balance, the case name "case" with the run summary open, and the output-variable table of
// a chosen selection in SI or English units.
#pragma once
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "tests/solver/flow/strip_fixture.hpp"

namespace resultstest {

using sol::case_data;
using sol::run;

// Output positions of the preprocessor's tables: SI and English headers and the English unit
// factor; every SI factor is 1. The case file carries a header right-adjusted in 16 columns.
struct PositionDefaults {
  int position;
  const char* si;
  const char* en;
  double en_factor;
};

inline constexpr double ft = zan::feet_per_metre;
inline constexpr double ft2 = zan::square_feet_per_square_metre;

inline const std::vector<PositionDefaults> position_defaults = {
    {1, "X_meter", "X_ft", ft},
    {2, "Y_meter", "Y_ft", ft},
    {3, "Bed_Elev_meter", "Bed_Elev_ft", ft},
    {4, "Water_Elev_m", "Water_Elev_ft", ft},
    {5, "Water_Depth_m", "Water_Depth_ft", ft},
    {6, "Vel_X_m_p_s", "Vel_X_ft_p_s", ft},
    {7, "Vel_Y_m_p_s", "Vel_Y_ft_p_s", ft},
    {8, "Vel_Mag_m_p_s", "Vel_Mag_ft_p_s", ft},
    {9, "Froude", "Froude", 1.0},
    {10, "B_Stress_n_p_m2", "B_Stres_lb_p_ft2", zan::shear_stress_en_per_si},
    {11, "Temperature_C", "Temperature_F", zan::fahrenheit_per_celsius},
    {12, "Tot_Infil_Dep_m", "Tot_Infil_Dep_ft", ft},
    {13, "", "", ft},
    {18, "T_KE_m2_p_s2", "T_KE_ft2_p_s2", ft2},
    {19, "T_DR_m2_p_s3", "T_DR_ft2_p_s3", ft2},
    {20, "T_VIS_m2_p_s", "T_VIS_ft2_p_s", ft2},
    {21, "CAP_Q_kg_p_ms", "CAP_Q_lb_p_ft-s", zan::mass_flux_en_per_si},
    {22, "D50_Cri_mm", "D50_Cri_mm", 1.0},
    {23, "Shields_Para", "Shields_Para", 1.0},
    {24, "Vcri_Yang_m_p_s", "Vcr_Yang_ft_p_s", ft},
    {31, "D50_mm", "D50_mm", 1.0},
    {32, "ERO_DEP_meter", "ERO_DEP_ft", ft},
    {33, "CONC_T_ppm", "CONC_T_ppm", 1.0},
    {34, "THIK_AL_meter", "THIK_AL_ft", ft},
};

// Positions 1 to 11 and 18 to 20: the default selection of a flow run with temperature and
// k-epsilon.
inline const std::vector<int> flow_selection = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 18, 19, 20};

// The table as the case-file reader leaves it for `selected` (ascending positions).
inline void set_output_table(const std::vector<int>& selected, bool english) {
  case_data.output_variable_table.assign(sol::n_output_positions, sol::OutputVariable{});
  int m = 0;
  for (int k : selected) {
    const PositionDefaults* d = nullptr;
    for (const PositionDefaults& p : position_defaults)
      if (p.position == k) d = &p;
    EXPECT_NE(d, nullptr) << "no defaults for position " << k;
    if (d == nullptr) continue;
    case_data.output_variable_table[sol::entry_of(k)].select = 1;
    sol::OutputVariable& entry = case_data.output_variable_table[static_cast<std::size_t>(m++)];
    const std::string name = english ? d->en : d->si;
    entry.header = std::string(16 - name.size(), ' ') + name;
    entry.factor = english ? d->en_factor : 1.0;
  }
  case_data.n_output_variables = m;
  run.UNIT = english ? 2 : 0;
}

struct ResultsTest : meshtest::StripTest {
  void SetUp() override {
    StripTest::SetUp();
    run.MOD_TEMPERATURE = 2;
    run.MOD_TURB = 3;
    run.ITRANS = 1;
    configure();
    load_strip(4, 2.0, 0.5);
    case_data.casename = "case";
    case_data.casename_len = 4;
    open_summary();
    fill_state();
    set_output_table(flow_selection, false);
  }

  // Run settings of a test that size the pools (N_PRESS, MOD_INFIL, ...), made before loading.
  virtual void configure() {}

  void fill_state() {
    const sol::RealSlices& rs = sol::pool.rs;
    set(rs.WD, {1.25, 0.04, 0.001, 0.0});
    set(rs.WSE, {1.25, 0.29, 0.251, 0.0});
    set(rs.U, {0.6, 0.3, 0.2, 0.0});
    set(rs.V, {-0.8, 0.4, 0.1, 0.0});
    set(rs.N_MANN, {0.025, 0.03, 0.03, 0.02});
    set(rs.TT, {20.0, 15.0, 18.0, 0.0});
    set(rs.TK, {0.01, 0.002, 0.001, 0.0});
    set(rs.ED, {0.002, 0.0005, 0.0001, 0.0});
    set(rs.VIS, {0.05, 0.004, 0.001, 0.0});
    const sol::OneBased<int> type = cell_type();
    type(1) = type(2) = 1;
    type(3) = -2;
    type(4) = 0;

    case_data.bd_budget = {{-1.0, -3600.0}, {0.98, 3500.5}};
    run.Nbound = 2;
    run.ITAPE_real[sol::tape_in_volume] = 3600.0;  // what crossed the boundaries, by direction
    run.ITAPE_real[sol::tape_out_volume] = 3500.5;
    run.vol_init = 10.0;
    run.vol_total = 109.0;
    run.vol_total_prev = 108.9;
  }
};

}  // namespace resultstest
