// Start-up values of the preprocessor module data: a fresh PreData that keeps the mode,
// case name, control file, input unit and the --all-options switch; the output-variable
// table with its SI and EN headers and factors (positions 1 to 10 selected). The naming of
// the run's files.
#include "preprocessor/core/pre_data.hpp"

#include "common/conversions.hpp"

namespace pre {

namespace {

struct OutputPosition {
  int pos;
  const char* header_si;
  const char* header_en;
  double factor_en;
};

// Positions with a header; every other position keeps a blank header and the length factor.
constexpr OutputPosition output_positions[] = {
    {1, "X_meter", "X_ft", zan::feet_per_metre},
    {2, "Y_meter", "Y_ft", zan::feet_per_metre},
    {3, "Bed_Elev_meter", "Bed_Elev_ft", zan::feet_per_metre},
    {4, "Water_Elev_m", "Water_Elev_ft", zan::feet_per_metre},
    {5, "Water_Depth_m", "Water_Depth_ft", zan::feet_per_metre},
    {6, "Vel_X_m_p_s", "Vel_X_ft_p_s", zan::feet_per_metre},
    {7, "Vel_Y_m_p_s", "Vel_Y_ft_p_s", zan::feet_per_metre},
    {8, "Vel_Mag_m_p_s", "Vel_Mag_ft_p_s", zan::feet_per_metre},
    {9, "Froude", "Froude", 1.0},
    {10, "B_Stress_n_p_m2", "B_Stres_lb_p_ft2", zan::shear_stress_en_per_si},
    {11, "Temperature_C", "Temperature_F", zan::fahrenheit_per_celsius},
    {12, "Tot_Infil_Dep_m", "Tot_Infil_Dep_ft", zan::feet_per_metre},
    {18, "T_KE_m2_p_s2", "T_KE_ft2_p_s2", zan::square_feet_per_square_metre},
    {19, "T_DR_m2_p_s3", "T_DR_ft2_p_s3", zan::square_feet_per_square_metre},
    {20, "T_VIS_m2_p_s", "T_VIS_ft2_p_s", zan::square_feet_per_square_metre},
    {21, "CAP_Q_kg_p_ms", "CAP_Q_lb_p_ft-s", zan::mass_flux_en_per_si},
    {22, "D50_Cri_mm", "D50_Cri_mm", 1.0},
    {23, "Shields_Para", "Shields_Para", 1.0},
    {24, "Vcri_Yang_m_p_s", "Vcr_Yang_ft_p_s", zan::feet_per_metre},
    {31, "D50_mm", "D50_mm", 1.0},
    {32, "ERO_DEP_meter", "ERO_DEP_ft", zan::feet_per_metre},
    {33, "CONC_T_ppm", "CONC_T_ppm", 1.0},
    {34, "THIK_AL_meter", "THIK_AL_ft", zan::feet_per_metre},
};

}  // namespace

void set_pre_data_defaults() {
  PreData fresh;
  fresh.MODE_TYPE = pd.MODE_TYPE;
  fresh.case_name = pd.case_name;
  fresh.hydro_file = pd.hydro_file;
  fresh.unit_in = pd.unit_in;
  fresh.all_options = pd.all_options;
  pd = std::move(fresh);

  pd.n_outvar = n_out_positions;
  pd.PRT_VSELECT.assign(n_out_positions, 0);
  for (int p = 1; p <= 10; ++p) pd.PRT_VSELECT[entry_of(p)] = 1;
  pd.var_header_si.assign(n_out_positions, std::string{});
  pd.var_header_en.assign(n_out_positions, std::string{});
  pd.var_header.assign(n_out_positions, std::string{});
  pd.var_factor_si.assign(n_out_positions, 1.0);
  pd.var_factor_en.assign(n_out_positions, zan::feet_per_metre);
  pd.var_factor.assign(n_out_positions, 1.0);
  for (const OutputPosition& p : output_positions) {
    pd.var_header_si[entry_of(p.pos)] = p.header_si;
    pd.var_header_en[entry_of(p.pos)] = p.header_en;
    pd.var_factor_en[entry_of(p.pos)] = p.factor_en;
  }
  pd.line_buf.clear();
}

std::string case_file(std::string_view suffix) { return pd.case_name + std::string(suffix); }

void set_start_flags() {
  pd.IOUTP = 0;
  pd.hide_flag = pd.all_options ? 0 : 2;
}

}  // namespace pre
