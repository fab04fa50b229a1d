// Unit-conversion factors of both programs. Values are SI inside the programs (metres,
// seconds, cubic metres per second); English answers and file values are divided by these
// factors on entry, English output is multiplied by them. Each factor is the exact double the
// case files and result files are written with: a factor written as a product or quotient of
// others gives that same double, which the static_asserts at the end hold.
#pragma once

namespace zan {

// Lengths. The foot is the US survey foot (1 m = 39.37 in = 39.37/12 ft) throughout.
inline constexpr double inches_per_metre = 39.37;                   // US survey inch [in/m]; mesh unit INCHES
inline constexpr double feet_per_metre = inches_per_metre / 12.0;   // US survey foot [ft/m]; every EN length
inline constexpr double metres_per_foot = 1.0 / feet_per_metre;     // [m/ft]; EN weir values, the one-foot bank height
inline constexpr double miles_per_metre = feet_per_metre / 5280.0;  // US survey mile [mi/m]; mesh unit MILES
inline constexpr double metres_per_inch = 0.0254;                   // international inch [m/in]; rain files in inches
inline constexpr double millimetres_per_metre = 1000.0;             // [mm/m]; mesh unit MM, rain intensities in mm/h
inline constexpr double metres_per_millimetre = 1.0 / millimetres_per_metre;  // [m/mm]; roughness heights, grain sizes
inline constexpr double kilometres_per_metre = 0.001;                // [km/m]; mesh unit KM
inline constexpr double metres_per_centimetre = 0.01;                // [m/cm]; the soils of a watershed run

// Areas and volumes.
inline constexpr double square_feet_per_square_metre = feet_per_metre * feet_per_metre;  // [ft2/m2]; EN k, e, viscosity
// [ft3/m3]; EN discharges and volumes. The cube of feet_per_metre, rounded once: the product
// feet_per_metre * feet_per_metre * feet_per_metre rounds twice and gives 35.31445483391203.
inline constexpr double cubic_feet_per_cubic_metre = 35.31445483391204;

// Times.
inline constexpr double seconds_per_hour = 3600.0;  // [s/h]; times are answered in hours, run in seconds
inline constexpr double hours_per_day = 24.0;       // [h/d]; time series given in days (SIDAY, ENDAY)

// Mass, stress, temperature: the factors of the EN result headers.
inline constexpr double pounds_per_kilogram = 2.205;  // [lb/kg], the system's rounded value
// [lb/(ft s)] per [kg/(m s)]; sediment transport capacity per unit width
inline constexpr double mass_flux_en_per_si = pounds_per_kilogram / feet_per_metre;
// [lb/ft2] per [N/m2]; bed shear stress, the system's value
inline constexpr double shear_stress_en_per_si = 0.020886216916731568;
// [lb/ft2] per [N/m2]; bed shear stress of the maxima file, that file's own value
inline constexpr double shear_stress_en_per_si_max_file = 0.02088621774532139;
// Sediment answers in English units, to SI: the system's own values. The size classes and the
// cohesive types use two densities that part in the ninth digit.
inline constexpr double bulk_density_si_per_en = 16.0186367126625;       // [kg/m3] per [lb/ft3]; size classes
inline constexpr double cohesive_density_si_per_en = 16.01863633883128;  // [kg/m3] per [lb/ft3]; cohesive types
inline constexpr double shear_stress_si_per_en = 47.882581734645;        // [N/m2] per [lb/ft2]; cohesive types
inline constexpr double erosion_rate_si_per_en = 0.0013562472874999998;  // [kg/(m2 s)] per [lb/(ft2 h)]
inline constexpr double fahrenheit_per_celsius = 1.8;  // [degF/degC]; temperature differences
inline constexpr double fahrenheit_at_zero_celsius = 32.0;  // [degF]; the offset of the Fahrenheit scale
inline constexpr double joules_per_kilocalorie = 4184.0;    // [J/kcal]; solar flux files in kcal/m2/hr

// [degC] of a temperature in degF: EN temperatures of inflow boundaries and their files.
inline constexpr double celsius_of_fahrenheit(double t) { return (t - fahrenheit_at_zero_celsius) * 5.0 / 9.0; }

static_assert(feet_per_metre == 3.2808333333333333);
static_assert(metres_per_foot == 0.3048006096012192);
static_assert(miles_per_metre == 0.0006213699494949494);
static_assert(metres_per_millimetre == 0.001);
static_assert(square_feet_per_square_metre == 10.76386736111111);
static_assert(mass_flux_en_per_si == 0.6720853441706883);
static_assert(feet_per_metre * feet_per_metre * feet_per_metre == 35.31445483391203);

}  // namespace zan
