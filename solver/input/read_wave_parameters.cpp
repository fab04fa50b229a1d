// read_wave_parameters: records R16a and R16b of <case>.DAT, the coastal waves, each group
// after its label:
//   "// Wave Module Parameters: ..." dt_wave [s] n_theta n_sigma; Ang_Mean Ang_Min Ang_Max
//   [deg] S_Para; Freq_Peak Freq_Min Freq_Max [Hz]; freq_type (0 NO_WAVE, 1 GAUSSIAN, 2
//   JONSWAP, 10 USER) angle_type (0 HAT, 1 COS2S); Freq_STD [Hz] Wave_Height [m]; the
//   spectrum file alone on its line in 300 columns (all blank, or NO_USE, without one);
//   "// Wave Module Sources: ..." src_wind U10 [m/s] wind_dir [deg]; src_whitecap WC_COEF
//   WC_Del WC_p WC_n; src_quad src_triad; src_break BREAK_C1 BREAK_C2; src_friction
//   FRIC_COEF [m2/s3];
//   [when its label is next] "// COASTAL-TERMS-ON-or-OFF-Selection: ..." WIND_SHEAR CORIOLIS
//   A_PRESSURE RADIATION (1 ON, 0 OFF); without it every coastal term is off.
// Each record stands on its own line and holds exactly its values. The wind direction is kept
// in radians. Values the wave model cannot start from are refused here, each naming its
// record and value: among them a peak frequency outside the frequency grid (the spectrum
// would hold no energy on it), a direction grid wider than the circle, a wave height above
// any sea's (zan::largest_wave_height), a breaker index not above 0 (breaking has its own
// switch), a wave step so short that a flow step would take a million sub-steps, and
// switches of the coastal terms other than 0 and 1. A coastal case whose maps are not
// Tecplot's is told that the wave fields go to those maps alone.
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/wave_spectrum.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/input/read_input1.hpp"
#include "solver/input/record_reader.hpp"

namespace sol {

namespace {

constexpr const char* coastal_terms_label = "// COASTAL-TERMS-ON-or-OFF-Selection:";
constexpr int gaussian = 1, jonswap = 2;
constexpr int cos2s = 1;
constexpr int tecplot_maps = 2;  // IGRAPH of the Tecplot maps

[[noreturn]] void refuse(std::string_view name, double value, std::string_view unit, std::string_view why,
                         long code = 1) {
  error_stop("Stopped in read_input1.f90: " + record_value(name, value, unit, case_data.label) + " " +
                 std::string(why),
             code);
}

// The wave grids, the spectrum and the switches that choose what the model needs of them.
void check_wave_parameters() {
  const WaveParams& w = case_data.wave;
  if (!(w.dt_wave > 0.0)) refuse("dt_wave", w.dt_wave, " s", "is not above 0");
  if (run.DT / w.dt_wave + static_cast<double>(0.6f) > max_wave_sub_steps)
    refuse("dt_wave", w.dt_wave, " s",
           fmt::format("is below DT/{} = {} s: a flow step of DT = {} s would take a million wave sub-steps",
                       max_wave_sub_steps, run.DT / max_wave_sub_steps, run.DT));
  if (w.n_theta < 1) refuse("n_theta", w.n_theta, "", "is below 1", w.n_theta);
  if (w.n_sigma < 1) refuse("n_sigma", w.n_sigma, "", "is below 1", w.n_sigma);
  // several directions span Ang_Min to Ang_Max, several frequencies Freq_Min to Freq_Max on a
  // logarithmic grid; a single frequency is the peak frequency
  if (w.n_theta > 1 && !(w.Ang_Min < w.Ang_Max))
    refuse("Ang_Min", w.Ang_Min, " deg", fmt::format("is not below Ang_Max = {} deg", w.Ang_Max));
  if (w.n_theta > 1 && w.Ang_Max - w.Ang_Min > 360.0)
    refuse("Ang_Max", w.Ang_Max, " deg",
           fmt::format("lies more than the whole circle above Ang_Min = {} deg", w.Ang_Min));
  if (w.n_sigma > 1 && !(w.Freq_Min > 0.0)) refuse("Freq_Min", w.Freq_Min, " Hz", "is not above 0");
  if (w.n_sigma > 1 && !(w.Freq_Min < w.Freq_Max))
    refuse("Freq_Min", w.Freq_Min, " Hz", fmt::format("is not below Freq_Max = {} Hz", w.Freq_Max));
  const bool peak_used = w.freq_type == gaussian || w.freq_type == jonswap || w.n_sigma == 1;
  if (peak_used && !(w.Freq_Peak > 0.0)) refuse("Freq_Peak", w.Freq_Peak, " Hz", "is not above 0");
  if (peak_used && w.n_sigma > 1 && (w.Freq_Peak < w.Freq_Min || w.Freq_Peak > w.Freq_Max))
    refuse("Freq_Peak", w.Freq_Peak, " Hz",
           fmt::format("lies outside the frequency grid Freq_Min = {} Hz to Freq_Max = {} Hz", w.Freq_Min, w.Freq_Max));
  if (w.freq_type == gaussian && !(w.Freq_STD > 0.0)) refuse("Freq_STD", w.Freq_STD, " Hz", "is not above 0");
  if (w.Wave_Height < 0.0) refuse("Wave_Height", w.Wave_Height, " m", "is negative");
  if (w.Wave_Height > zan::largest_wave_height)
    refuse("Wave_Height", w.Wave_Height, " m", fmt::format("is above the {} m no sea holds", zan::largest_wave_height));
  if (w.angle_type == cos2s && w.S_Para < 0.0) refuse("S_Para", w.S_Para, "", "is negative");
}

void check_source_terms() {
  const WaveParams& w = case_data.wave;
  if (w.src_wind > 0 && w.U10 < 0.0) refuse("U10", w.U10, " m/s", "is negative");
  if (w.src_whitecap > 0)
    for (const auto& [name, v] : {std::pair{"WC_COEF", w.WC_COEF}, std::pair{"WC_Del", w.WC_Del},
                                  std::pair{"WC_p", w.WC_p}, std::pair{"WC_n", w.WC_n}})
      if (v < 0.0) refuse(name, v, "", "is negative");
  if (w.src_break > 0 && !(w.BREAK_C1 > 0.0))
    refuse("BREAK_C1", w.BREAK_C1, "",
           "is not above 0: the breaker index is the highest wave over the depth (breaking is switched off by its "
           "own switch)");
  if (w.src_break > 0 && w.BREAK_C2 < 0.0) refuse("BREAK_C2", w.BREAK_C2, "", "is negative");
  if (w.src_friction > 0 && w.FRIC_COEF < 0.0) refuse("FRIC_COEF", w.FRIC_COEF, " m2/s3", "is negative");
  // the quadruplet term extends the logarithmic frequency grid past its end, the triad term
  // works between directions
  if (w.src_quad > 0 && w.n_sigma < 4)
    refuse("src_quad", w.src_quad, "", fmt::format("needs 4 or more frequencies: n_sigma = {}", w.n_sigma),
           w.n_sigma);
  if (w.src_triad > 0 && w.n_theta < 2)
    refuse("src_triad", w.src_triad, "", fmt::format("needs 2 or more directions: n_theta = {}", w.n_theta),
           w.n_theta);
}

void read_coastal_terms() {
  WaveParams& w = case_data.wave;
  w.coastal_terms_read = next_label_is(coastal_terms_label);
  run.WIND_SHEAR = run.CORIOLIS = run.A_PRESSURE = run.RADIATION = 0;
  if (!w.coastal_terms_read) return;
  read_label();
  read_line_values({&run.WIND_SHEAR, &run.CORIOLIS, &run.A_PRESSURE, &run.RADIATION},
                   "WIND_SHEAR CORIOLIS A_PRESSURE RADIATION");
  for (const auto& [name, v] : {std::pair{"WIND_SHEAR", run.WIND_SHEAR}, std::pair{"CORIOLIS", run.CORIOLIS},
                                std::pair{"A_PRESSURE", run.A_PRESSURE}, std::pair{"RADIATION", run.RADIATION}})
    if (v != 0 && v != 1) refuse(name, v, "", "is neither 0 (OFF) nor 1 (ON)", v);
  w.coastal_wind_shear = run.WIND_SHEAR;
  // the flow's momentum equations have neither term
  if (run.CORIOLIS > 0) error_stop("Stopped in src_uv.f90 Coriolis Term is not ready", run.CORIOLIS);
  if (run.A_PRESSURE > 0)
    error_stop("Stopped in src_uv.f90 Atmospheric Pressure Gradient Term is not ready", run.A_PRESSURE);
}

// The wave fields are columns of the Tecplot maps alone: a coastal case whose maps are of
// another format is told so at the start, and runs on.
void warn_maps_without_waves() {
  if (run.IGRAPH == tecplot_maps) return;
  std::string format = "IGRAPH = " + std::to_string(run.IGRAPH);
  for (const auto& [igraph, name] : {std::pair{1, "ZANC"}, std::pair{3, "ZANN"}, std::pair{4, "XMDF"},
                                     std::pair{5, "XMDFC"}, std::pair{6, "PARAVIEW"}})
    if (run.IGRAPH == igraph) format = name;
  zan::say("", zan::To::both);
  zan::say(" *** WARNING: the wave fields (WAVE_H, WAVE_Ang, WAVE_Fr) go only to the Tecplot maps (TEC);\n"
           "     the " + format + " maps of this coastal case hold the flow alone",
           zan::To::both);
}

}  // namespace

void read_wave_parameters() {
  WaveParams& w = case_data.wave;
  read_label();
  read_line_values({&w.dt_wave, &w.n_theta, &w.n_sigma}, "dt_wave n_theta n_sigma");
  read_line_values({&w.Ang_Mean, &w.Ang_Min, &w.Ang_Max, &w.S_Para}, "Ang_Mean Ang_Min Ang_Max S_Para");
  read_line_values({&w.Freq_Peak, &w.Freq_Min, &w.Freq_Max}, "Freq_Peak Freq_Min Freq_Max");
  read_line_values({&w.freq_type, &w.angle_type}, "freq_type angle_type");
  read_line_values({&w.Freq_STD, &w.Wave_Height}, "Freq_STD Wave_Height");
  w.spectrum_file = unquoted(read_text_line());
  check_wave_parameters();
  read_label();
  read_line_values({&w.src_wind, &w.U10, &w.wind_dir}, "src_wind U10 wind_dir");
  read_line_values({&w.src_whitecap, &w.WC_COEF, &w.WC_Del, &w.WC_p, &w.WC_n}, "src_whitecap WC_COEF WC_Del WC_p WC_n");
  read_line_values({&w.src_quad, &w.src_triad}, "src_quad src_triad");
  read_line_values({&w.src_break, &w.BREAK_C1, &w.BREAK_C2}, "src_break BREAK_C1 BREAK_C2");
  read_line_values({&w.src_friction, &w.FRIC_COEF}, "src_friction FRIC_COEF");
  check_source_terms();
  w.wind_dir *= run.PI / 180.0;
  read_coastal_terms();
  warn_maps_without_waves();
}

}  // namespace sol
