// The example reach as a morphological case: the case file the preprocessor writes for it,
// turned to MOD_EROSION 1 with two bed types (cells 1 to 80 of the first, the others of the
// second), the critical grain size, the Shields number, Yang's critical velocity and the bed
// d50 selected for the maps (and the transport capacity when asked for), and the sediment
// block written by hand after it: a reference diameter of 0.5 mm, two classes of 0.25-0.5
// and 0.5-1 mm, specific gravity 2.65, water at 20 C.
#pragma once
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "tests/e2e/case_edits.hpp"

namespace e2etest {

// The d50 [mm] of the two bed types: 0.4 and 0.6 of the classes, 0.1 into the second; 0.8
// and 0.2, 0.3 below the top of the first.
inline const double morphology_d50_type1 = std::pow(0.5, 0.5 / 0.6);
inline const double morphology_d50_type2 = std::pow(0.25, 0.375) * std::pow(0.5, 0.625);

// The example's case file `text` as a morphological case; throws when a record to edit is
// not where the example has it.
inline std::string example_as_morphological(std::string text, bool capacity) {
  const auto replace = [&](const std::string& from, const std::string& to) { replace_record(text, from, to); };
  replace("MOD_BANK_ERO\n   1   3   0   0   0   0\n", "MOD_BANK_ERO\n   1   3   1   0   0   0\n");
  replace("// Soil Type: soil_ntype\n   0\n", "// Soil Type: soil_ntype\n   2\n");
  replace("  1 1 1 1 1 1 1 1 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n  0 0 0 0 0 0 0 0 0 0\n",
          std::string("  1 1 1 1 1 1 1 1 1 1 0 0 0 0 0 0 0 0 0 0 ") + (capacity ? "1" : "0") +
              " 1 1 1 0 0 0 0 0 0\n  1 0 0 0 0 0 0 0 0 0\n");
  replace("      10       5\n", capacity ? "      15       5\n" : "      14       5\n");
  replace("          Froude B_Stress_n_p_m2\n", std::string("          Froude B_Stress_n_p_m2") +
                                                    (capacity ? "   CAP_Q_kg_p_ms" : "") +
                                                    "      D50_Cri_mm    Shields_Para Vcri_Yang_m_p_s          D50_mm\n");
  const std::string one = "  1.00000000E+00";
  replace(one + "\n// Maximum Variable", one + one + one + one + one + (capacity ? one : "") + "\n// Maximum Variable");
  std::string types;
  for (int c = 1; c <= 160; ++c) types += zan::fmt_I(c <= 80 ? 1 : 2, 8) + (c % 10 == 0 ? "\n" : "");
  return text +
         "// =====================================\n"
         "// = Start Sediment Related Parameters =\n"
         "// =====================================\n"
         "// Sediment Reference Diamater: dmethod diam_ref dmm\n"
         "           0  0.50000000000000000        50.000000000000000     \n"
         "// mod_sed_cap sed_nfract nlay_max\n"
         "   1   2   2\n"
         "// spec_grav\n"
         "   2.65000000E+00\n"
         "// DIAM_low(meter) DIAM_upp(meter) DEN_Bulk(kg/m3) for each size fraction\n"
         "   2.50000000E-04   5.00000000E-04   1.59000000E+03\n"
         "   5.00000000E-04   1.00000000E-03   1.59000000E+03\n"
         "// Water temperature (C) for viscosity and fall velocity calculation\n"
         "   2.00000000E+01\n"
         "// FOUR special Capacity-Eq related Parameters\n"
         "   0.00000000E+00   0.00000000E+00   0.00000000E+00   0.00000000E+00\n"
         "// Number of Bed Gradation Zones for spatial distribution: bed_ntype\n"
         "   2\n"
         "// Properties for Bed Zone =   1\n"
         "// Composition for each bed layer:\n"
         "   4.00000000E-01   6.00000000E-01\n"
         "// Properties for Bed Zone =   2\n"
         "// Composition for each bed layer:\n"
         "   8.00000000E-01   2.00000000E-01\n"
         "// CELL_BEDTYPE() array if more than one is used\n" +
         types;
}

}  // namespace e2etest
