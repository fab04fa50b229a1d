// Tests of the last records of <case>.DAT: the output-variable selection with its headers
// and unit factors, the maxima window, the water-quality and wind records, and the
// sediment section of a morphological run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/sediment_data.hpp"
#include "preprocessor/modules/wq_data.hpp"
#include "tests/preprocessor/casefile/casefile_fixture.hpp"

namespace casefiletest {
namespace {

using Lines = std::vector<std::string>;

// The same selection is written with all 40 positions and then with ten, and single records are
// looked up by their label text. The width of the header line follows the count: 40 x 16 = 640
// columns, 10 x 16 = 160.
TEST_F(CaseFileTest, OutputVariableSelection) {
  pd.var_header = pd.var_header_si;  // all 40 positions, as the output section packs them
  pd.var_factor = pd.var_factor_si;
  // One factor differs from the SI set, so the factor line shows whether values stay under their
  // headers: Y_meter fills the second 16 columns, and 3.28083333E+00 must do the same.
  pd.var_factor[1] = zan::feet_per_metre;
  const Lines lines = record(write_case(), "// Output Variable Selection: PRT_VSELECT");
  // 30 flags, then 10 on a line of their own
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "  1 1 1 1 1 1 1 1 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(lines[1], "  0 0 0 0 0 0 0 0 0 0");
  const Lines vars = record(write_case(), "// Number of Output Variables; N_max; and then Variable Headers + Units");
  ASSERT_EQ(vars.size(), 3u);
  EXPECT_EQ(vars[0], "      40       0");
  // every header right-adjusted in 16 columns; a position without a header is blank
  EXPECT_EQ(vars[1].size(), 640u);
  EXPECT_EQ(vars[1].substr(0, 48), "         X_meter         Y_meter  Bed_Elev_meter");
  // Index 12 counts from 0, so this is the thirteenth column, characters 192 to 207. The blanks
  // keep later headers from sliding left.
  EXPECT_EQ(vars[1].substr(12 * 16, 16), std::string(16, ' '));
  EXPECT_EQ(vars[2].size(), 640u);
  EXPECT_EQ(vars[2].substr(0, 32), "  1.00000000E+00  3.28083333E+00");

  // the packed selection of a run: ten variables
  SetUp();
  pd.n_outvar = 10;
  for (int k = 0; k < 10; ++k) pd.var_header[k] = pd.var_header_si[k];
  const Lines packed = record(write_case(), "// Number of Output Variables; N_max; and then Variable Headers + Units");
  EXPECT_EQ(packed[0], "      10       0");
  EXPECT_EQ(packed[1].size(), 160u);
  // Nine columns of 16 make 144, so this is the tenth and last header; its 15 characters leave one
  // leading blank.
  EXPECT_EQ(packed[1].substr(144), " B_Stress_n_p_m2");
}

TEST_F(CaseFileTest, MaximaWaterQualityAndWindRecords) {
  // N_max and WIND_SHEAR have no field in the records checked here: the maxima record holds the
  // two times, and the wind record starts at NP.
  pd.N_max = 5;
  pd.Time_start = 1.5;
  pd.Time_end = 2.0;
  pd.mod_WQ = 1;
  pre::wq.TIME_PERIOD = 0.5;
  pre::spo.WIND_SHEAR = 1;
  pre::spo.NP = 2;
  pre::spo.CD = 0.0013;
  pre::spo.WSpeed = 10.0;
  pre::spo.Angle = 90.0;
  pre::spo.File_Name = "wind.dat";
  const std::string dat = write_case();
  const Lines found = labels(dat);
  // Counting from the end checks the order as well as the text, so a record added behind the wind
  // record breaks this test.
  const Lines last(found.end() - 3, found.end());
  // The blank that ends the water-quality label belongs to it and counts in the comparison.
  EXPECT_EQ(last, (Lines{"// Maximum Variable Value file _MAX.DAT parameters: Time_start Time_end",
                         "// WQ Parameter: mod_WQ wq_time_duration(hr) ",
                         "// Coastal extra Flow/Current Wind_Shear parameters: NP CD WSpeed Angle File_Name"}));
  EXPECT_EQ(record(dat, last[0]), Lines{"    1.50000000E+00    2.00000000E+00"});
  EXPECT_EQ(record(dat, last[1]), Lines{"         1    5.00000000E-01"});
  EXPECT_EQ(record(dat, last[2]),
            (Lines{"       2    1.30000000E-03    1.00000000E+01    9.00000000E+01", "wind.dat"}));
}

// Morphological output (MOD_EROSION 1) ends the file with its sediment section.
TEST_F(CaseFileTest, SedimentSectionOfMorphologicalOutput) {
  // The sediment and bed arrays are used from index 1. Slot 0 must exist but is not written: the
  // five entries of cap_params give four numbers in the file.
  pd.MOD_EROSION = 1;
  pd.sed_nfract = 2;
  pre::sed.dmethod = 1;
  pre::sed.diam_ref = 0.5;
  pre::sed.dmm = 2.0;
  pre::sed.mod_sed_cap[1] = 4;
  // Size limits are held in millimetres and written in metres, so 0.5 becomes 5.00000000E-04.
  // diam_ref and dmm go out unconverted, as 0.5 and 2.0.
  pre::sed.DIAM_low[1] = 0.5;
  pre::sed.DIAM_upp[1] = 1.0;
  pre::sed.DIAM_low[2] = 1.0;
  pre::sed.DIAM_upp[2] = 2.0;
  pre::sed.DEN_Bulk[1] = pre::sed.DEN_Bulk[2] = 1590.0;
  pre::sed.cap_params = {0, 0.6, 0.047, 0, 0};
  pre::soil.soil_ntype = 2;
  pre::soil.bed_zone_list.resize(3);
  pre::soil.bed_zone_list[1].nlay = 1;
  pre::soil.bed_zone_list[1].Composition = {{}, {0, 1.0, 0.0}};
  pre::soil.bed_zone_list[2].nlay = 3;
  // Layer 1 is not written: the three layers of zone 2 give two lines, and zone 1 with its single
  // layer gives labels alone. After the unused first entry, each row has one share per size
  // fraction, adding up to 1.
  pre::soil.bed_zone_list[2].Composition = {{}, {0, 0.5, 0.5}, {0, 0.25, 0.75}, {0, 0.0, 1.0}};
  msh.CELL_SOIL = {0, 1, 2};
  const std::string dat = write_case();
  // The section runs to the end of the file, so anything written after it also fails the
  // comparison. Without the banner, find returns npos and substr throws std::out_of_range.
  const std::string section = dat.substr(dat.find("// ====="));
  EXPECT_EQ(section,
            "// =====================================\n"
            "// = Start Sediment Related Parameters =\n"
            "// =====================================\n"
            "// Sediment Reference Diamater: dmethod diam_ref dmm\n"
            "           1  0.50000000000000000        2.0000000000000000     \n"
            "// mod_sed_cap sed_nfract nlay_max\n"
            "   4   2   1\n"
            "// spec_grav\n"
            "   2.65000000E+00\n"
            "// DIAM_low(meter) DIAM_upp(meter) DEN_Bulk(kg/m3) for each size fraction\n"
            "   5.00000000E-04   1.00000000E-03   1.59000000E+03\n"
            "   1.00000000E-03   2.00000000E-03   1.59000000E+03\n"
            "// Water temperature (C) for viscosity and fall velocity calculation\n"
            "   2.50000000E+01\n"
            "// FOUR special Capacity-Eq related Parameters\n"
            "   6.00000000E-01   4.70000000E-02   0.00000000E+00   0.00000000E+00\n"
            "// Number of Bed Gradation Zones for spatial distribution: bed_ntype\n"
            "   2\n"
            "// Properties for Bed Zone =   1\n"
            "// Composition for each bed layer:\n"
            "// Properties for Bed Zone =   2\n"
            "// Composition for each bed layer:\n"
            "   2.50000000E-01   7.50000000E-01\n"
            "   0.00000000E+00   1.00000000E+00\n"
            "// CELL_BEDTYPE() array if more than one is used\n"
            "       1       2\n");
}

}  // namespace
}  // namespace casefiletest
