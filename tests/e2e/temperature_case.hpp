// The example reach as a temperature case: the case file the preprocessor writes for it,
// turned to the unsteady temperature module with an inflow at 18 C, three more series (air
// and dew-point temperature, solar radiation), the temperature selected for the maps, and a
// temperature block written by hand after it (the sun of a June day, a shade point, two bed
// layers, two initial points).
#pragma once
#include <string>

#include "tests/e2e/case_edits.hpp"

namespace e2etest {

// The example's case file `text` with the temperature module; throws when a record to edit
// is not where the example has it.
inline std::string example_with_temperature(std::string text) {
  const auto replace = [&](const std::string& from, const std::string& to) { replace_record(text, from, to); };
  replace("MOD_BANK_ERO\n   1   3   0   0   0   0\n", "MOD_BANK_ERO\n   1   3   0   0   2   0\n");
  replace("// NTVF NTVFTB NTVFSZ:\n       1       1       5\n", "// NTVF NTVFTB NTVFSZ:\n       4       1      11\n");
  replace("         1         4         1\n  0.00000000E+00\n",
          "         1         4         1\n         5         2         1\n         7         2         1\n"
          "         9         2         1\n  0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n");
  replace("    7.20000000E+03  2.00000000E+01\n",
          "    7.20000000E+03  2.00000000E+01\n"
          "  0.0 24.0 7200.0 28.0\n  0.0 12.0 7200.0 14.0\n  0.0 600.0 7200.0 800.0\n");
  replace("    1    0    0    0    3    0\n  0.00000000E+00  0.00000000E+00",
          "    1    0    0    0    3    0\n  0.00000000E+00  1.80000000E+01");
  replace("  1 1 1 1 1 1 1 1 1 1 0 0", "  1 1 1 1 1 1 1 1 1 1 1 0");
  replace("      10       5\n", "      11       5\n");
  replace("          Froude B_Stress_n_p_m2\n", "          Froude B_Stress_n_p_m2   Temperature_C\n");
  replace("  1.00000000E+00\n// Maximum Variable", "  1.00000000E+00  1.00000000E+00\n// Maximum Variable");
  return text +
         "// =======================================\n"
         "// = Start Temperature Module Parameters =\n"
         "// =======================================\n"
         "// Start Day of Temperature Module\n"
         "   1.72000000E+02\n"
         "// Latitude(deg) Longitude(deg) Time_Fog_Lift(hr)\n"
         "   4.00000000E+01  -1.05000000E+02   0.00000000E+00\n"
         "// N_point & X(m) Y(m) Azi(deg) Shade_Height(m) Distance(m) river_width(m)\n"
         "       1\n"
         "   1.00000000E+02   4.50000000E+01   9.00000000E+01   1.50000000E+01   2.00000000E+00   4.00000000E+01\n"
         "// Shaded Water Para: Shade_solar Shade_air_temperature\n"
         "   2.00000000E-01   0.00000000E+00\n"
         "// Bed Conduction Para: bed_top_sol,bed_albedo,bed_extinc(1/m)\n"
         "   4.00000000E-01   2.50000000E-01   5.00000000E-02\n"
         "// Bed Conduction Effective Length: bed_thk_top(cm),bed_thk_deep(cm)\n"
         "   1.00000000E+01   5.00000000E+01\n"
         "// Wind Coefficients: AA + BB*Cloud_Cover\n"
         "   1.50000000E-09   1.00000000E-09\n"
         "// 6 TVF IDs for Meterological Data: CC Tair(C) TDew(C) Pair(mb) WS(m/s) Solar(J/m2/s)\n"
         "   0   2   3   0   0   4\n"
         "// Initial Temperature along river: np X(m) Y(m) TEM(C)\n"
         "   2\n"
         "   0.00000000E+00   2.00000000E+01   1.40000000E+01\n"
         "   2.00000000E+02   2.00000000E+01   1.60000000E+01\n";
}

}  // namespace e2etest
