// Sections of the optional modules that the question driver calls: waves, water quality,
// rain, sediment, initial storage, soil and bed, channel network, bank erosion and
// temperature. Each asks its questions through the question protocol and fills the
// module's data.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "preprocessor/core/wordrd.hpp"

namespace pre {

void sec_wave(WordBuf& wb);          // coastal waves (in place of the run type)
void sec_WQ(WordBuf& wb);            // water quality
void sec_rain(WordBuf& wb);          // rain (watershed runs)
// The gauge files of a run of gauge rain, read as the solver reads them once the output
// section has set the units of their intensities: a file that is no rain stops the run naming
// its line; one whose shape suggests the other layout is warned of on the screen and in the
// run summary.
void check_rain_gauge_files();
void sec_sed(WordBuf& wb);           // sediment
void sec_init_storage(WordBuf& wb);  // initial storage
void sec_soil_type(WordBuf& wb);     // soil and bed
void sec_chan(WordBuf& wb);          // channel
void sec_bank_option(WordBuf& wb);   // bank erosion

// The bank set-up that the boundary section runs by bank option: 1 bank_init_user, 2
// bank_init_retreat, 3 to 6 bank_init_segments. `bank_lines` are the BANK nodestrings in
// the order the boundary dialogue met them; the answers name bank lines by nodestring id.
void bank_init_user(WordBuf& wb, std::span<const int> bank_lines);
void bank_init_retreat(WordBuf& wb, std::span<const int> bank_lines);
void bank_init_segments(WordBuf& wb, std::span<const int> bank_lines);
// temperature; a constant initial temperature answered here goes to `zone1_temperature`
// (the temperature of initial-condition zone 1 [deg C])
void sec_tem(WordBuf& wb, double& zone1_temperature);

// Water temperatures [C]: liquid water lies from coldest_water to hottest_water; water of a
// river warmer than warm_water is warned of, as a temperature in Fahrenheit would be.
inline constexpr double coldest_water = -2.0, hottest_water = 100.0, warm_water = 40.0;
// The refusal of a water temperature T [C] given as `what` (the inflow of boundary 2, say)
// at `place` (the answer's line of a script, empty on the keyboard): empty when water holds
// T, else a text that names what, the value and the place.
std::string water_temperature_refusal(double T, std::string_view what, std::string_view place);
// A warning on the screen and in the run log when T lies above warm_water, naming the same.
void warn_warm_water(double T, std::string_view what, std::string_view place);
// Where the answer being read stands: "line 12 of case_SIF.dat" for a script or control
// file, empty on the keyboard.
std::string answer_place();

// The meteorological data question of the temperature and water-quality sections: the file's
// six series become time-value functions (the flow set in a temperature run, the
// water-quality set otherwise) whose numbers go to tem_param.met_tvf.
void rd_meteo_input(WordBuf& wb);

}  // namespace pre
