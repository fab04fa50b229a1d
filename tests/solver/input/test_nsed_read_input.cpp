// The sediment block of a mobile-bed run (and of a watershed erosion run) after both passes
// of a small case: a block with every optional record read field by field, its summary line
// by line, the defaults that the parameter list replaces, the refusals, and the addition
// zones with their rate files.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/nsed_read_input.hpp"
#include "solver/input/read_dip.hpp"
#include "solver/input/record_reader.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using sol::sed;
using soltest::SolverTest;
using soltest::write_file;
namespace fs = std::filesystem;

// Fills a name with blanks to the fixed width of its field. The text must not be longer than `n`:
// the difference is unsigned and would wrap to a huge count.
std::string padded(const std::string& text, std::size_t n) { return text + std::string(n - text.size(), ' '); }

// Two classes (the first cohesive, both given bulk density 0), per-class modes and fall
// velocities, two cohesive types, consolidation, the stream-power rock model, three zones
// (nlay -1, 1 and 3, layer files with a folder and with no name), a thickness file, ZEROing,
// two monitor points and the zone of each of the two cells.
const std::string full_block =
    "// =====================================\n"
    "// = Start Sediment Related Parameters =\n"
    "// =====================================\n"
    "// mod_transport_mode(-1;>=0),mod_fall_velocity(0;1) mod_cohesive mod_consolidation mod_bedrock sed_nfract nlay_max\n"
    "  -1   1   2   1   2   2   3\n"
    "// mod_sed_cap(sed_nfract): transport capacity for each size class; (1)<0 if each size class has its own CAPACITY specified by users\n"
    "   1   1\n"
    "// Transport_Mode(sed_nfract): user given Transport Mode (0=mix 1=bed 2=sys) for each size class\n"
    "   2   1\n"
    "// Fall_Velocity(sed_nfract): user given fall velocity in meter/s for each size class; -999=AUTO\n"
    "   1.00000000E-03  -9.99000000E+02\n"
    "// quasi_uns_time_interval(s) dt_sed(s) [interval=0 means Fully Unsteady]\n"
    "   3.60000000E+03   1.00000000E+01\n"
    "// SPEC_GRAV, bank_dt_multiple, Rp_Grain\n"
    "   2.65000000E+00  -2.00000000E+00  -4.99999989E-01\n"
    "// n_bank_segment,n_toe_node,n_bank_deposition,n_bank_type1,n_moving_mesh, n_sediment_addition,size_sediment_addition\n"
    "         0         0         0         0         0         0         0\n"
    "// n_tvf size_tvf n_func size_func\n"
    "         0         0         0         0\n"
    "// qs_nbd qs_nbdf prt_npoint \n"
    "         0         0         2\n"
    "// time_start_sed (s)\n"
    "   7.20000000E+03\n"
    "// DIAM_low(meter) DIAM_upp(meter) DIAM_medium(meter) DEN_Bulk(kg/m3) for each size fraction\n"
    "   1.00000000E-06   4.00000000E-06   0.00000000E+00\n"
    "   5.00000000E-04   1.00000000E-03   0.00000000E+00\n"
    "// Water temperature (C) for viscosity and fall velocity calculation\n"
    "   2.00000000E+01\n"
    "// FOUR special Capacity-Eq related Parameters\n"
    "   1.00000000E+00   2.00000000E+00   3.00000000E+00   4.00000000E+00\n"
    "// alphad alphas\n"
    "   2.50000000E-01   1.00000000E+00\n"
    "// mod_adap_lng lb_const\n"
    "   0   0.00000000E+00\n"
    "// Number of Bed Gradation Zones for spatial distribution: bed_ntype\n"
    "   3\n"
    "// Properties for Bed Gradation Zone =   1\n"
    "// Number of Subsurface Bed Layers including active layer\n"
    "  -1\n"
    "// Layer Composition\n"
    "   3.00000000E-01   7.00000000E-01\n"
    "// Properties for Bed Gradation Zone =   2\n"
    "// Number of Subsurface Bed Layers including active layer\n"
    "   1\n"
    "// Properties for Bed Gradation Zone =   3\n"
    "// Number of Subsurface Bed Layers including active layer\n"
    "   3\n"
    "// Layer 2_to_nlay properties #1/2: Thickness(meter) Cohesive_TypeID Filename\n"
    "   5.00000000E-01     1  " + padded("data/bed 1.dat", 300) + "\n"
    "   1.00000000E+00     2  " + padded("", 300) + "\n"
    "// Lay 2_to_nlay Properties #2/2: Composition\n"
    "   2.00000000E-01   8.00000000E-01\n"
    "   6.00000000E-01   4.00000000E-01\n"
    "// Special Bed Property Setup: Varying_Thickness_from_2DM(Number_of_ID_Zone/ID_Layer); ZEROing(0/1/2); ZERO_NLayer\n"
    "     1     2     3\n"
    "// nsed_thickness_number; and then fname zone_id layer_id option for each one:)\n"
    "   " + padded("thick/layer 2.2dm", 80) + "   3   2   1   1.00000000E+02\n"
    "// Special Surface Layer Gradation Zeroing using an RST File:\n"
    "   " + padded("old run/case_RST1.dat", 300) + "\n"
    "// Number of Erodilbe Rocks\n"
    "   1\n"
    "   1.00000000E-01   2.00000000E-05   1.50000000E+00   1.00000000E+00  " + padded("rock/kh 1.2dm", 80) + "\n"
    "//Active Layer Thickness Method & Parameter: mod_alayer nalt: thickness=nalt or nalt*D90\n"
    "     1   5.00000000E-02\n"
    "// Consolidation parameters: C_den_f C_den_e time_e\n"
    "   1.60000000E+03   1.20000000E+03   3.60000000E+03\n"
    "// Dry bulk density in kg/m3 for the cohesive type = 1\n"
    "   5.00000000E+02\n"
    "// Cohesive Sediment Fall Velocity Data for Type = 1; Func_ID_FV + 4 pairs of FV_conc FV_Vel\n"
    "   0\n"
    "   1.00000000E+00   2.00000000E+00   3.00000000E+00   4.00000000E+00   1.00000000E-01   2.00000000E-01   3.00000000E-01   4.00000000E-01\n"
    "// Cohesive Sediment Erosion-Depositon Data for Type = 1; Func_ID_Ero + 7 parameters\n"
    "   0\n"
    "   1.00000000E-01   2.00000000E-01   1.00000000E-05   2.00000000E-05   5.00000000E-02   6.00000000E-02   2.65000000E+00\n"
    "// Dry bulk density in kg/m3 for the cohesive type = 2\n"
    "   6.00000000E+02\n"
    "// Cohesive Sediment Fall Velocity Data for Type = 2; Func_ID_FV + 4 pairs of FV_conc FV_Vel\n"
    "  -1\n"
    "   5.00000000E+00   6.00000000E+00   7.00000000E+00   8.00000000E+00   5.00000000E-01   6.00000000E-01   7.00000000E-01   8.00000000E-01\n"
    "// Cohesive Sediment Erosion-Depositon Data for Type = 2; Func_ID_Ero + 7 parameters\n"
    "   3\n"
    "   1.00000000E+00   2.00000000E+00   3.00000000E+00   4.00000000E+00   5.00000000E+00   6.00000000E+00   5.30000000E+00\n"
    "// Unit used for all output data 1=SI 2=English\n"
    " 2\n"
    "// Cs_tot P_bed() OUTPUT at Points: Icell(..)\n"
    "         2         1\n"
    "// CELL_SOIL() array: bed soil type ID in all cells\n"
    "       3       1\n";

// One class, one zone of two layers, nothing optional.
const std::string minimal_block =
    "// =====================================\n"
    "// = Start Sediment Related Parameters =\n"
    "// =====================================\n"
    "// mod_transport_mode(-1;>=0),mod_fall_velocity(0;1) mod_cohesive mod_consolidation mod_bedrock sed_nfract nlay_max\n"
    "   0   0   0   0   0   1   2\n"
    "// mod_sed_cap(sed_nfract): transport capacity for each size class; (1)<0 if each size class has its own CAPACITY specified by users\n"
    "   4\n"
    "// quasi_uns_time_interval(s) dt_sed(s) [interval=0 means Fully Unsteady]\n"
    "   0.00000000E+00   0.00000000E+00\n"
    "// SPEC_GRAV, bank_dt_multiple, Rp_Grain\n"
    "   2.65000000E+00   3.00000000E+00   3.00000000E+00\n"
    "// n_bank_segment,n_toe_node,n_bank_deposition,n_bank_type1,n_moving_mesh, n_sediment_addition,size_sediment_addition\n"
    "         0         0         0         0         0         0         0\n"
    "// n_tvf size_tvf n_func size_func\n"
    "         0         0         0         0\n"
    "// qs_nbd qs_nbdf prt_npoint \n"
    "         0         0         0\n"
    "// time_start_sed (s)\n"
    "   0.00000000E+00\n"
    "// DIAM_low(meter) DIAM_upp(meter) DEN_Bulk(kg/m3) for each size fraction\n"
    "   5.00000000E-04   1.00000000E-03   1.60000000E+03\n"
    "// Water temperature (C) for viscosity and fall velocity calculation\n"
    "   2.50000000E+01\n"
    "// FOUR special Capacity-Eq related Parameters\n"
    "   0.00000000E+00   0.00000000E+00   0.00000000E+00   0.00000000E+00\n"
    "// alphad alphas\n"
    "   2.50000000E-01   1.00000000E+00\n"
    "// mod_adap_lng lb_const\n"
    "   1   2.00000000E+00\n"
    "// Number of Bed Gradation Zones for spatial distribution: bed_ntype\n"
    "   1\n"
    "// Properties for Bed Gradation Zone =   1\n"
    "// Number of Subsurface Bed Layers including active layer\n"
    "   2\n"
    "// Layer 2_to_nlay properties #1/2: Thickness(meter) Cohesive_TypeID Filename\n"
    "   1.00000000E+00     0  " + padded("", 300) + "\n"
    "// Lay 2_to_nlay Properties #2/2: Composition\n"
    "   1.00000000E+00\n"
    "// Special Bed Property Setup: Varying_Thickness_from_2DM(Number_of_ID_Zone/ID_Layer); ZEROing(0/1/2); ZERO_NLayer\n"
    "     0     0     0\n"
    "//Active Layer Thickness Method & Parameter: mod_alayer nalt: thickness=nalt or nalt*D90\n"
    "     2   3.00000000E+00\n"
    "// Unit used for all output data 1=SI 2=English\n"
    " 1\n";

struct NsedReadInputTest : SolverTest {
  // Both passes of the two-triangle case as a mobile-bed run with `soil_ntype` zones, then
  // the block; false when a stop ended them.
  bool read(const std::string& block, int soil_ntype) {
    // The block needs a case that expects it, so the two lines of the basic fixture that switch on
    // the mobile bed and give the number of soil zones are edited first. That number must agree
    // with the zone count in the block.
    const std::string text =
        soltest::edited_fixture("basic.DAT", {{"   1   3   0   0   0   0\n", "   1   3   2   0   0   0\n"},
                                              {"// Soil Type: soil_ntype\n   0\n",
                                               "// Soil Type: soil_ntype\n   " + std::to_string(soil_ntype) + "\n"}});
    // The block stands directly behind the case text in the same file, since its reader goes on
    // where the second pass stopped.
    soltest::write_file(dir / "case.DAT", text + block);
    // Both passes and the block reader run inside one call, because the block depends on the sizes
    // and the open case file that the passes leave behind.
    return runs([] {
      soltest::read_both_passes("case");
      sol::nsed_read_input();
    });
  }
  // The full block describes three gradation zones, so the case has to announce three as well.
  bool read_full(const std::string& block = full_block) { return read(block, 3); }
};

TEST_F(NsedReadInputTest, EveryOptionalRecordFieldByField) {
  ASSERT_TRUE(read_full()) << stop_message;
  // The -1 asks for a mode per size class, which is why the block has a Transport_Mode record. In
  // the minimal block the value is 0 and class_transport_mode stays empty.
  EXPECT_EQ(run.mod_transport_mode, -1);
  EXPECT_EQ(sed.mod_fall_velocity, 1);
  EXPECT_EQ(sed.mod_cohesive, 2);
  EXPECT_EQ(sed.mod_consolidation, 1);
  EXPECT_EQ(sed.mod_bedrock, 2);
  EXPECT_EQ(sed.sed_nfract, 2);
  EXPECT_EQ(sed.nlay_max, 3);
  EXPECT_EQ(sed.mod_sed_cap, (std::vector<int>{1, 1}));
  EXPECT_EQ(sed.class_transport_mode, (std::vector<int>{2, 1}));
  // The -999 for an automatic fall velocity is stored as read; it is not yet replaced at this
  // stage.
  EXPECT_EQ(sed.user_fall_vel, (std::vector<double>{1e-3, -999.0}));
  EXPECT_EQ(run.quasi_uns_time_interval, 3600.0);
  EXPECT_EQ(sed.dt_sed, 10.0);
  // The sediment clock begins at the start of the run, even though the sediment itself starts only
  // at 7200 s.
  EXPECT_EQ(sed.sed_time, run.TSTART);
  EXPECT_EQ(sed.SPEC_GRAV, 2.65);
  EXPECT_EQ(sed.spec_grav_copy, 2.65);
  // Specific gravity less 1, times gravity. The subtraction 2.65 - 1 is rounded, so the comparison
  // allows for the last bit.
  EXPECT_DOUBLE_EQ(sed.sed_reduced_gravity, 1.65 * 9.807);
  EXPECT_EQ(sed.bank_dt_mode, 2);  // -2: the bank step by inflow volume
  // The sign of the value read chooses the mode and its size is the multiple: -2 gives mode 2,
  // multiple 2 and no fixed step, while the 3 of the minimal block gives mode 1 and a step of 3 *
  // DT.
  EXPECT_EQ(sed.bank_dt_multiple, 2.0);
  EXPECT_EQ(sed.bank_dt, 0.0);
  EXPECT_EQ(sed.Rp_Grain, -4.99999989e-01);
  EXPECT_EQ(sed.prt_npoint, 2);
  EXPECT_EQ(run.itime_freq_sed, 100);
  EXPECT_EQ(sed.time_start_sed, 7200.0);
  EXPECT_EQ(sed.DIAM_low, (std::vector<double>{1e-6, 5e-4}));
  EXPECT_EQ(sed.DIAM_upp, (std::vector<double>{4e-6, 1e-3}));
  // The medium diameter is the geometric mean of the bounds, for instance sqrt(1e-6 * 4e-6) = 2e-6
  // m. The label names four columns, but the rows have three, the last being the bulk density.
  EXPECT_EQ(sed.DIAM_medium, (std::vector<double>{std::sqrt(1e-6 * 4e-6), std::sqrt(5e-4 * 1e-3)}));
  // A density of 0 asks for a default. The cohesive class gets 503.5 kg/m3 and the other 1590,
  // which equal 0.19 and 0.6 of the grain density 2650.
  EXPECT_EQ(sed.DEN_Bulk, (std::vector<double>{503.5, 1590.0}));  // the cohesive class 1, then the default
  EXPECT_EQ(sed.ncls_cohesive, 1);
  EXPECT_EQ(sed.sed_water_temp, 20.0);
  EXPECT_EQ(sed.cap_params, (std::array<double, 4>{1.0, 2.0, 3.0, 4.0}));
  // The block gives one pair of coefficients, which is copied to every size class.
  EXPECT_EQ(sed.alphad, (std::vector<double>{0.25, 0.25}));
  EXPECT_EQ(sed.alphas, (std::vector<double>{1.0, 1.0}));
  EXPECT_EQ(sed.mod_adap_lng, 0);
  // The length has one entry per cell and not per class: the minimal block has a single class and
  // still gives two entries for the two cells.
  EXPECT_EQ(sed.adapt_length, (std::vector<double>{1e-6, 1e-6}));  // 0 raised for the constant length

  ASSERT_EQ(sed.bed_zone.size(), 3u);
  EXPECT_EQ(sed.bed_zone[0].nlay, -1);
  // Layers are counted from 1 in the messages and from 0 in the arrays, so layer 1 is
  // composition[0].
  EXPECT_EQ(sed.bed_zone[0].composition[0][0], 0.3);  // the one composition, as layer 1
  EXPECT_EQ(sed.bed_zone[0].composition[0][1], 0.7);
  EXPECT_EQ(sed.bed_zone[1].nlay, 1);
  const sol::BedZone& z = sed.bed_zone[2];
  EXPECT_EQ(z.nlay, 3);
  // The layer records begin with layer 2, because the first layer is the active one; their first
  // row goes to index 1 and the second to index 2.
  EXPECT_EQ(z.thickness[1], 0.5);
  EXPECT_EQ(z.thickness[2], 1.0);
  EXPECT_EQ(z.cohesive_type_id[1], 1);
  EXPECT_EQ(z.cohesive_type_id[2], 2);
  // The field in the record is 300 columns wide, so the trailing blanks have to go while the one
  // inside the name stays. A field of blanks gives an empty name.
  EXPECT_EQ(z.file_name[1], "data/bed 1.dat");  // the folder and the blank survive
  EXPECT_EQ(z.file_name[2], "");
  EXPECT_EQ(z.composition[1][0], 0.2);
  EXPECT_EQ(z.composition[1][1], 0.8);
  EXPECT_EQ(z.composition[2][0], 0.6);
  EXPECT_EQ(z.composition[2][1], 0.4);
  // One zone number per cell: cell 1 lies in zone 3 and cell 2 in zone 1, so zone 2 is described
  // but used by no cell.
  EXPECT_EQ(sed.CELL_SOIL, (std::vector<int>{3, 1}));

  EXPECT_EQ(sed.nsed_thickness_number, 1);
  // The three values of the special setup record go to different places: the number of thickness
  // files, the zeroing mode, which is kept with the run data, and the number of layers to zero.
  EXPECT_EQ(run.bed_zeroing, 2);
  EXPECT_EQ(sed.ZERO_NLayer, 3);
  ASSERT_EQ(sed.thick_dataset.size(), 1u);
  EXPECT_EQ(sed.thick_dataset[0].file_name, "thick/layer 2.2dm");
  EXPECT_EQ(sed.thick_dataset[0].zone_id, 3);
  EXPECT_EQ(sed.thick_dataset[0].layer_id, 2);
  EXPECT_EQ(sed.thick_dataset[0].option, 1);
  EXPECT_EQ(sed.thick_dataset[0].GSCALE, 100.0);
  EXPECT_EQ(sed.zero_rst_name, "old run/case_RST1.dat");
  // The restart name is kept twice, and both copies must agree.
  EXPECT_EQ(case_data.zero_file, sed.zero_rst_name);  // the file ZEROing opens
  ASSERT_EQ(sed.rock_prop.size(), 1u);
  EXPECT_EQ(sed.rock_prop[0].d_cover, 0.1);
  EXPECT_EQ(sed.rock_prop[0].Kh, 2e-5);  // Eh of the stream-power model
  EXPECT_EQ(sed.rock_prop[0].Alpha, 1.5);
  EXPECT_EQ(sed.rock_prop[0].Beta, 1.0);
  EXPECT_EQ(sed.rock_prop[0].Kh_file, "rock/kh 1.2dm");

  EXPECT_EQ(sed.mod_alayer, 1);
  // One thickness is read and both entries are filled with it. Under mod_alayer 1 it is a length
  // in metres; under 2 it multiplies d90.
  EXPECT_EQ(sed.nalt, (std::vector<double>{0.05, 0.05}));
  EXPECT_EQ(sed.C_den_f, 1600.0);
  EXPECT_EQ(sed.C_den_e, 1200.0);
  EXPECT_EQ(sed.time_e, 3600.0);
  // The rate uses the default density of the cohesive class, so the densities must be settled
  // first: log10((1600 - 503.5) / (1600 - 1200)) / 3600 is about 1.22e-4 per second. The refusals
  // below keep the quotient above 1 and the time above 0.
  EXPECT_DOUBLE_EQ(sed.consol_rate, std::log10((1600.0 - 503.5) / (1600.0 - 1200.0)) / 3600.0);
  ASSERT_EQ(sed.cohesive_prop.size(), 2u);
  const sol::CohesiveProp& c1 = sed.cohesive_prop[0];
  EXPECT_EQ(c1.DEN_dry, 500.0);
  EXPECT_EQ(c1.Func_ID_FV, 0);
  // The record gives all four concentrations and then all four velocities, not pairs as its label
  // suggests.
  EXPECT_EQ(c1.FV_conc, (std::array<double, 4>{1, 2, 3, 4}));  // the concentrations first
  EXPECT_EQ(c1.FV_Vel, (std::array<double, 4>{0.1, 0.2, 0.3, 0.4}));
  EXPECT_EQ(c1.Func_ID_Ero, 0);
  EXPECT_EQ(c1.ss_es, 0.1);
  EXPECT_EQ(c1.ss_em, 0.2);
  EXPECT_EQ(c1.slope_s, 1e-5);
  EXPECT_EQ(c1.slope_m, 2e-5);
  EXPECT_EQ(c1.ss_df, 0.05);
  EXPECT_EQ(c1.ss_dp, 0.06);
  // The value read is divided by the grain density 1000 * 2.65 = 2650 kg/m3: 2.65 becomes 0.001
  // for the first type and 5.3 becomes 0.002 for the second.
  EXPECT_DOUBLE_EQ(c1.conc_eql, 2.65 / (1000.0 * 2.65));  // kg/m3 as a volume fraction
  const sol::CohesiveProp& c2 = sed.cohesive_prop[1];
  EXPECT_EQ(c2.DEN_dry, 600.0);
  EXPECT_EQ(c2.Func_ID_FV, -1);
  EXPECT_EQ(c2.FV_Vel[3], 0.8);
  EXPECT_EQ(c2.Func_ID_Ero, 3);
  EXPECT_DOUBLE_EQ(c2.conc_eql, 5.3 / 2650.0);

  EXPECT_EQ(sed.sed_out_unit, 2);
  EXPECT_EQ(sed.prt_point, (std::vector<int>{2, 1}));
  EXPECT_EQ(sed.bdf_sed, std::vector<double>(sed.bdf_sed.size(), 0.0));
  // Two cells by three layers by two classes. Every cell gets room for nlay_max layers, even where
  // its zone has fewer.
  EXPECT_EQ(sed.P_bed.size(), 2u * 3u * 2u);  // the arrays of the mobile bed, to nlay_max
  // The block is the last thing in the case file, and its reader leaves the unit closed.
  EXPECT_FALSE(zan::unit_is_open(sol::unit_case));
}

// The counterpart of the full block: with every switch at 0 the optional records are absent from
// the text, so a reader that still expected one would stop at the next label.
TEST_F(NsedReadInputTest, MethodsOtherThanTheConstantsKeepTheirValues) {
  ASSERT_TRUE(read(minimal_block, 1)) << stop_message;
  EXPECT_EQ(sed.bank_dt_mode, 1);
  // A positive multiple is turned at once into a step in seconds, which needs the DT that the
  // passes over the case have read.
  EXPECT_EQ(sed.bank_dt, 3.0 * run.DT);
  EXPECT_EQ(sed.Rp_Grain, 3.0);  // a d90 multiplier
  EXPECT_EQ(sed.mod_adap_lng, 1);
  // Under adaptation method 1 the value 2 is kept as read; only the constant length of method 0 is
  // raised when it is too small.
  EXPECT_EQ(sed.adapt_length, (std::vector<double>{2.0, 2.0}));
  EXPECT_EQ(sed.DEN_Bulk, (std::vector<double>{1600.0}));
  EXPECT_EQ(sed.CELL_SOIL, (std::vector<int>{1, 1}));  // one zone: no record, every cell in it
  // Without consolidation there is no record to read, so these two densities are fixed starting
  // values, and the rate of 0 means no consolidation.
  EXPECT_EQ(sed.C_den_f, 2.0);
  EXPECT_EQ(sed.C_den_e, 1.0);
  EXPECT_EQ(sed.consol_rate, 0.0);
  EXPECT_TRUE(sed.cohesive_prop.empty());
  EXPECT_TRUE(sed.rock_prop.empty());
  EXPECT_TRUE(sed.class_transport_mode.empty());
}

TEST_F(NsedReadInputTest, SummaryLineByLine) {
  ASSERT_TRUE(read_full()) << stop_message;
  // Values appear in the units of the printout: diameters in mm, so that 7.07107E-01 is the
  // geometric mean of 0.5 and 1 mm, and the start time in hours. Layer file names take 320 columns
  // here, though the record gives them 300.
  const std::string expected =
      "\n\n"
      " ************************************************************\n"
      " * Summary of Sediment Input Parameters and Variables       *\n"
      " ************************************************************\n"
      "\n\n"
      " -> Sediment Transport Mode: Each size class has its own mode specified by users\n"
      " -> Fall Velocity of each Size Class: Specified by Users\n"
      " -> Cohesive Sediment?  YES; the number of choesive sediment types =  2\n"
      " -> Erodible rock present?  YES\n"
      " -> Number of Sediment Size Classes:  2\n"
      " -> Number of Bed Layers including Active Layer - Maximum :  3\n"
      " -> Sediment Transport Capacity Formula for all size classes: Engelund-Hansen\n"
      " -> Specific Gravity of Sediments:    2.6500E+00\n"
      "\n"
      " -> Start Time of Sediment Computation (hr):      2.000\n"
      "\n"
      " -> Sediment Size and Bulk Density for Each Class\n"
      "    DIAM_low(mm) DIAM_high(mm) DIAM_medium(mm) Bulk_Density(kg/m3)\n"
      "       1.00000E-03   4.00000E-03   2.00000E-03   5.03500E+02\n"
      "       5.00000E-01   1.00000E+00   7.07107E-01   1.59000E+03\n"
      "\n"
      " -> Water Temperature (Celsius):   20.00\n"
      "\n"
      " -> Non-Equilibrium Coefficient for Suspended Load: A_DEP A_ERO=  0.250 1.000\n"
      "\n"
      " -> Non-Equilibrium Adaptation Length Method:  0\n"
      "    Constant Lb is used; Lb(m)=    1.0000E-06\n"
      "\n"
      " -> Number of Soil Types; each type has separate Spatial Distribution of Bed Gradation:  3\n"
      "\n   For Bed Gradation Soil Type =  1:\n\n"
      "    Number of subsurface bed layers: -1\n"
      "\n   For Bed Gradation Soil Type =  2:\n\n"
      "    Number of subsurface bed layers:  1\n"
      "\n   For Bed Gradation Soil Type =  3:\n\n"
      "    Number of subsurface bed layers:  3\n"
      "    BedLayerID Thickness(meter) Cohesive_Type File_name for each Bed Layer\n"
      "     2   5.0000E-01    1  " + padded("data/bed 1.dat", 320) + "\n"
      "     3   1.0000E+00    2  " + padded("", 320) + "\n"
      "    Volume Composition for each Bed Layer:\n"
      "    Layer= 2:   2.000E-01   8.000E-01\n"
      "    Layer= 3:   6.000E-01   4.000E-01\n"
      "\n"
      " -> Active Layer Thickness: mod_alayer=1 --> thickness=NALT(m); 2 --> NALT*D90\n"
      "    Mod_ALayer Nalt =    1   0.050\n"
      "\n"
      " -> Boundary Condition Info: Sediment Rate Qs at Inlets\n"
      "    No Boundary Segments are specified having Qs condition\n"
      "\n"
      " -> Unit Used for Output = 2 (1=SI 2=English)\n"
      "\n"
      " -> Spatial Distribution of Bed Type:\n"
      "\n"
      "    Spatially Distributed with array CELL_BTYPE\n"
      "\n\n"
      " ************************************************************\n"
      " *       End of Input Parameters and Variables Summary      *\n"
      " ************************************************************\n";
  const std::string text = summary();
  // The summary also holds what the passes over the case wrote earlier, so only its last part, as
  // long as the expected text, is compared. The length check keeps the subtraction from going
  // below zero.
  ASSERT_GE(text.size(), expected.size());
  const std::string tail = text.substr(text.size() - expected.size());
  // Each text has its own position. They stay in step because ASSERT_EQ ends the test at the first
  // line that differs.
  std::size_t from = 0, from_e = 0;
  for (int line = 1; from_e < expected.size(); ++line) {  // line by line, to name the first that differs
    const std::size_t end = tail.find('\n', from), end_e = expected.find('\n', from_e);
    ASSERT_EQ(tail.substr(from, end - from), expected.substr(from_e, end_e - from_e)) << "line " << line;
    from = end + 1;
    from_e = end_e + 1;
  }
}

TEST_F(NsedReadInputTest, ParameterListReadAfterwardsReplacesTheDefaults) {
  // The parameter list has to be in place before the passes, so that its values are really read
  // and then lost to the defaults of the block reader.
  soltest::write_file(dir / "case_DIP.dat", " &DATAC\n  SIGS = 5.0, MIN_RADIUS = 2.5, C_GRAV1 = 0.5 /\n");
  ASSERT_TRUE(read(minimal_block, 1)) << stop_message;
  // SIGS goes from 5 to the default 1000. A maintainer who moves the defaults to another place in
  // the sequence changes which of the two values the run uses.
  EXPECT_EQ(run.SIGS, 1000.0);  // the parameter list read before the block is overridden...
  EXPECT_EQ(run.MIN_RADIUS, 1.0);
  EXPECT_EQ(run.C_GRAV1, 0.75);
  EXPECT_EQ(run.C_GRAV2, 0.03);
  EXPECT_EQ(run.C_SPIR, 1.0);
  EXPECT_EQ(run.mod_secondary_flow, 1);
  EXPECT_EQ(run.mod_gravity_effect, 1);
  EXPECT_EQ(run.mod_sed_velocity, 0);
  EXPECT_EQ(run.EQUILIBRIUM_SED_MODEL, 0);
  sol::read_dip();  // ...until the time loop reads it again
  // The second read brings back the three values that the list names. C_GRAV2 is not among them
  // and keeps the 0.03 set by the block reader.
  EXPECT_EQ(run.SIGS, 5.0);
  EXPECT_EQ(run.MIN_RADIUS, 2.5);
  EXPECT_EQ(run.C_GRAV1, 0.5);
  EXPECT_EQ(run.C_GRAV2, 0.03);
}

TEST_F(NsedReadInputTest, Refusals) {
  // An empty `from` leaves the block as it is; the fault then lies in soil_ntype alone, as in the
  // case of 2 zones against the 3 of the block.
  struct Case {
    std::string from, to;  // an edit of the full block
    int soil_ntype;
    std::string message;
    long code;
  };
  // The label that follows belongs to the search text, which ties the edit to the temperature
  // record.
  const std::string temperature = "   2.00000000E+01\n// FOUR";
  const std::string fall_label =
      "// Fall_Velocity(sed_nfract): user given fall velocity in meter/s for each size class; -999=AUTO";
  // The message quotes the label that the reader expects, with three columns, and not the one in
  // the block, which also names DIAM_medium. The closing quote and bracket are included, since the
  // cases append this text to their messages.
  const std::string classes_label = "\"// DIAM_low(meter) DIAM_upp(meter) DEN_Bulk(kg/m3) for each size fraction\")";
  const std::string composition_label = "\"// Lay 2_to_nlay Properties #2/2: Composition\")";
  const std::string layer_label =
      "\"//Active Layer Thickness Method & Parameter: mod_alayer nalt: thickness=nalt or nalt*D90\")";
  // Three edits test the three conditions in turn. With C_den_e at 400 it lies below the class
  // density 503.5; with C_den_f at 1200 it equals C_den_e; with time_e at 0 the rate would divide
  // by zero.
  const std::string consolidation = "   1.60000000E+03   1.20000000E+03   3.60000000E+03\n";
  const Case cases[] = {
      {"         0         0         2\n", "         1         0         2\n", 3, "Stopped in nsed_read_input QS_", 1},
      {"", "", 2, "Stopped in nsed_inbput", 2},
      {"   1.00000000E+00     2  ", "   1.00000000E+00     3  ", 3, "Stopped in nsed_input", 3},
      {consolidation, "   1.60000000E+03   4.00000000E+02   3.60000000E+03\n", 3,
       "den_bulk(1) should be smaller than den_clay_e", 1},
      {consolidation, "   1.20000000E+03   1.20000000E+03   3.60000000E+03\n", 3,
       "den_clay_e should be smaller than den_clay_f", 2},
      {consolidation, "   1.60000000E+03   1.20000000E+03   0.00000000E+00\n", 3,
       "Stopped in nsed_read_input: the consolidation time constant is not above 0: time_e = 0 (record \"// "
       "Consolidation parameters: C_den_f C_den_e time_e\")",
       3},
      {"  -1   1   2   1   2   2   3\n", "  -1   1   2   1   2  21   3\n", 3,
       "Stopped in nsed_read_input: sed_nfract = 21 size classes; the block takes 1 to 20", 21},
      {"  -1   1   2   1   2   2   3\n", "  -1   1   2   1   2   2  11\n", 3,
       "Stopped in nsed_read_input: nlay_max = 11 bed layers; the block takes at most 10", 11},
      {"  -1   1   2   1   2   2   3\n", "  -1   1   2   1   2   2   2\n", 3,
       "Stopped in nsed_read_input: bed gradation zone 3 has 3 layers; nlay_max of the block is 2 and at most 10", 3},
      {temperature, "   4.05000000E+01\n// FOUR", 3,
       "Stopped in nsed_read_input: water temperature outside 0 to 40 C: sed_water_temp = 40.5 C (record \"// Water "
       "temperature (C) for viscosity and fall velocity calculation\")",
       40},
      {temperature, "  -1.00000000E+00\n// FOUR", 3,
       "Stopped in nsed_read_input: water temperature outside 0 to 40 C: sed_water_temp = -1 C (record \"// Water "
       "temperature (C) for viscosity and fall velocity calculation\")",
       -1},
      {"       3       1\n", "       3       4\n", 3,
       "Stopped in nsed_read_input: bed zone 4 of cell 2 is not one of the 3 bed gradation zones", 2},
      // a record left out: the next record's data stands where a label belongs
      {"// Layer Composition\n", "", 3,
       "Stopped in nsed_read_input: line 132 of case.DAT is not a \"//\" label line; the record expected there is \"// "
       "Layer Composition\"",
       132},
      {"// alphad alphas\n", "", 3,
       "Stopped in nsed_read_input: line 123 of case.DAT is not a \"//\" label line; the record expected there is \"// "
       "alphad alphas\"",
       123},
      // values the model cannot take, each named with its record
      {"   2.65000000E+00  -2.00000000E+00", "   1.00000000E+00  -2.00000000E+00", 3,
       "Stopped in nsed_read_input: the specific gravity of the sediment is not above 1: SPEC_GRAV = 1 (record \"// "
       "SPEC_GRAV, bank_dt_multiple, Rp_Grain\")",
       1},
      {"   1.00000000E-03  -9.99000000E+02\n", "   0.00000000E+00  -9.99000000E+02\n", 3,
       "Stopped in nsed_read_input: the fall velocity of size class 1 is neither above 0 nor -999 (automatic): "
       "Fall_Velocity(1) = 0 m/s (record \"" + fall_label + "\")",
       1},
      {"   1.00000000E-06   4.00000000E-06", "  -1.00000000E-06   4.00000000E-06", 3,
       "Stopped in nsed_read_input: the lower bound of size class 1 is not above 0: DIAM_low(1) = -1e-06 m (record " +
           classes_label,
       1},
      {"   5.00000000E-04   1.00000000E-03", "   1.00000000E-03   5.00000000E-04", 3,
       "Stopped in nsed_read_input: the upper bound of size class 2 is not above its lower bound 0.001 m: DIAM_upp(2) "
       "= 0.0005 m (record " + classes_label,
       2},
      {"   5.00000000E-04   1.00000000E-03", "   2.00000000E-06   1.00000000E-03", 3,
       "Stopped in nsed_read_input: size class 2 begins below the upper bound 4e-06 m of class 1; the classes run "
       "from fine to coarse: DIAM_low(2) = 2e-06 m (record " + classes_label,
       2},
      {"   1.00000000E-03   0.00000000E+00\n", "   1.00000000E-03   2.70000000E+03\n", 3,
       "Stopped in nsed_read_input: the dry bulk density of size class 2 is not below the grain density 2650 kg/m3 "
       "(SPEC_GRAV x 1000), which leaves the bed no pores: DEN_Bulk(2) = 2700 kg/m3 (record " + classes_label,
       2},
      {"   2.50000000E-01   1.00000000E+00\n// mod", "  -2.50000000E-01   1.00000000E+00\n// mod", 3,
       "Stopped in nsed_read_input: the deposition coefficient is not above 0: alphad = -0.25 (record \"// alphad "
       "alphas\")",
       1},
      {"   2.00000000E-01   8.00000000E-01\n", "   6.00000000E-01   6.00000000E-01\n", 3,
       "Stopped in nsed_read_input: the fractions of bed zone 3, layer 2 do not sum to 1 (within 1e-3): sum = 1.2 "
       "(record " + composition_label,
       3},
      {"   2.00000000E-01   8.00000000E-01\n", "   3.00000000E-01   3.00000000E-01\n", 3,
       "Stopped in nsed_read_input: the fractions of bed zone 3, layer 2 do not sum to 1 (within 1e-3): sum = 0.6 "
       "(record " + composition_label,
       3},
      {"   2.00000000E-01   8.00000000E-01\n", "  -4.00000000E-01   1.40000000E+00\n", 3,
       "Stopped in nsed_read_input: the fraction of size class 1 in bed zone 3, layer 2 is not from 0 to 1: "
       "fraction(1) = -0.4 (record " + composition_label,
       3},
      {"   2.00000000E-01   8.00000000E-01\n", "   1.40000000E+00  -4.00000000E-01\n", 3,
       "Stopped in nsed_read_input: the fraction of size class 1 in bed zone 3, layer 2 is not from 0 to 1: "
       "fraction(1) = 1.4 (record " + composition_label,
       3},
      {"   1.00000000E+00     2  ", "  -1.00000000E+00     2  ", 3,
       "Stopped in nsed_read_input: the thickness of bed zone 3, layer 3 is not above 0 and the layer names no "
       "gradation file: Thickness = -1 m (record \"// Layer 2_to_nlay properties #1/2: Thickness(meter) "
       "Cohesive_TypeID Filename\")",
       3},
      {"     1   5.00000000E-02\n", "     1   0.00000000E+00\n", 3,
       "Stopped in nsed_read_input: the active-layer thickness is not above 0: nalt = 0 m (record " + layer_label, 1},
      {"     1   5.00000000E-02\n", "     2  -1.00000000E+01\n", 3,
       "Stopped in nsed_read_input: the active-layer multiple of d90 is not above 0: nalt = -10 (record " +
           layer_label,
       2},
  };
  // Every case starts from a new SetUp() and an unedited copy of the block, so one fault cannot
  // hide another.
  for (const Case& c : cases) {
    SetUp();
    const std::string block = c.from.empty() ? full_block : soltest::edited(full_block, c.from, c.to);
    EXPECT_FALSE(read(block, c.soil_ntype)) << c.message;
    // Comparing the full text also shows which check comes first when an edit breaks more than one
    // rule: fractions of -0.4 and 1.4 sum to 1 and are refused for the first fraction.
    EXPECT_EQ(stop_message, c.message);
    EXPECT_EQ(stop_code, c.code) << c.message;
  }
  // the last column of the temperature tables
  SetUp();
  // 40 degrees itself is still accepted, which together with the refusal of 40.5 fixes the upper
  // limit as inclusive.
  EXPECT_TRUE(read_full(soltest::edited(full_block, temperature, "   4.00000000E+01\n// FOUR"))) << stop_message;

  // a sediment start after the end of a time-accurate run; at its end the start is taken
  const std::string start = "// time_start_sed (s)\n   0.00000000E+00\n";
  SetUp();
  // The minimal block serves here because its interval of 0 makes the run fully unsteady. The run
  // ends at 7200 s, so 7201 is refused.
  EXPECT_FALSE(read(soltest::edited(minimal_block, start, "// time_start_sed (s)\n   7.20100000E+03\n"), 1));
  EXPECT_EQ(stop_message,
            "Stopped in nsed_read_input: the sediment starts after the end of the run, TOTAL_SIMU_TIME = 7200 s: "
            "time_start_sed = 7201 s (record \"// time_start_sed (s)\")");
  SetUp();
  // A start at exactly 7200 s, the end of the run, passes: the comparison is "after", not "at or
  // after".
  EXPECT_TRUE(read(soltest::edited(minimal_block, start, "// time_start_sed (s)\n   7.20000000E+03\n"), 1))
      << stop_message;
}

// Fractions of a layer that miss a sum of 1 by no more than 1e-3 are divided by their sum,
// with a warning that names it; a sum of exactly 1 is taken as it is, without a word.
TEST_F(NsedReadInputTest, FractionsNearOneAreNormalisedWithAWarning) {
  // The edit makes the sum 0.2005 + 0.8 = 1.0005, which misses 1 by 5e-4 and so stays within the
  // tolerance of 1e-3. The refusals have sums of 1.2 and 0.6.
  ASSERT_TRUE(read_full(soltest::edited(full_block, "   2.00000000E-01   8.00000000E-01\n",
                                        "   2.00500000E-01   8.00000000E-01\n")))
      << stop_message;
  const std::array<double, 20>& f = sed.bed_zone[2].composition[1];
  // Each fraction is divided by the sum, so that they add up to 1 again: 0.2005 / 1.0005 is about
  // 0.2004.
  EXPECT_DOUBLE_EQ(f[0], 0.2005 / 1.0005);
  EXPECT_DOUBLE_EQ(f[1], 0.8 / 1.0005);
  const std::string warning = " *** Warning: the fractions of bed zone 3, layer 2 sum to 1.0005; each is divided by the sum";
  EXPECT_NE(summary().find(warning), std::string::npos) << summary();
  EXPECT_NE(screen.str().find(warning), std::string::npos);
  // The first and the last occurrence are the same, so there is a single warning. Layer 3 with 0.6
  // and 0.4, and zone 1 with 0.3 and 0.7, pass without one.
  EXPECT_EQ(summary().find("Warning: the fractions"), summary().rfind("Warning: the fractions"));
}

// Two addition zones (2 and 0 cells of the two-cell mesh): their files named in the count
// section are read to size the tables, then again, with the cells, from the zone records.
struct AdditionZoneTest : NsedReadInputTest {
  // The line of seven zeros in the full block; its sixth number becomes the zone count and its
  // seventh the total number of cells.
  const std::string counts = "         0         0         0         0         0         0         0\n";
  // The parameters are what the refusals vary: the name of the second file in the zone record, the
  // cell lists and the announced number of cells. The first record always names "zone2.dat", so
  // another second_name makes the two disagree.
  std::string block(const std::string& second_name, const std::string& cells, int size = 2) {
    // The size is right-aligned in 10 columns like its neighbours: nine blanks and the digit for
    // 2.
    std::string b = soltest::edited(full_block, counts,
                                    "         0         0         0         0         0         2" +
                                        std::string(10 - std::to_string(size).size(), ' ') + std::to_string(size) +
                                        "\n");
    // The file names belong between the table sizes and the inlet counts. The label after the
    // zeros is part of the search text, because the full block contains other rows of zeros.
    b = soltest::edited(b, "         0         0         0         0\n// qs_nbd",
                        "         0         0         0         0\n"
                        "// File Names of sediment rates in each Sediment Addition mesh zones\n"
                        "add/zone 1.dat\n"
                        "zone2.dat\n"
                        "// qs_nbd");
    // The zone records come after the last record of the full block. `cells` holds a line per
    // zone, each with its own line end; the zone without cells has an empty line.
    return b +
           "// Sediment Dropping Modeling: Number of mesh cells & filename of data in each zone\n"
           "     2  add/zone 1.dat\n"
           "     0  " + second_name + "\n"
           "// Sediment Dropping Modeling: list of cell IDs\n" + cells;
  }
  // The files differ on purpose: a name with a folder and a blank against a plain one, one curve
  // point against two, cms against CFS, and a comment on top of the second. The curves give
  // diameters in mm and percent finer; below the unit stand hours and rates.
  void files() {
    fs::create_directory(dir / "add");
    write_file(dir / "add" / "zone 1.dat", "1\n1.0\n100\ncms\n1 0.5\n2 0.25\n3 0\n");
    write_file(dir / "zone2.dat", "// zone 2\n2\n0.001 1\n50 100\nCFS\n0 0\n10 35.31445483391204\n");
  }
};

TEST_F(AdditionZoneTest, ZonesCellsAndTheirFunctions) {
  files();
  // The empty second line stands for zone 2, which has no cells but still reads its file and owns
  // a function.
  ASSERT_TRUE(read_full(block("zone2.dat", "         2         1\n\n"))) << stop_message;
  EXPECT_EQ(sed.n_sediment_addition, 2);
  // The cells of all zones lie one after the other in a single list, and n_cells tells how many
  // belong to each zone.
  EXPECT_EQ(sed.sed_add_cells, (std::vector<int>{2, 1}));
  ASSERT_EQ(sed.sed_add_zone.size(), 2u);
  const sol::SedAddZone& z1 = sed.sed_add_zone[0];
  const sol::SedAddZone& z2 = sed.sed_add_zone[1];
  EXPECT_EQ(z1.n_cells, 2);
  EXPECT_EQ(z2.n_cells, 0);
  EXPECT_EQ(z1.ID_TVF, 1);
  EXPECT_EQ(z2.ID_TVF, 2);
  // Begin and end are the first and last times of the rate file in seconds: 1 h to 3 h gives 3600
  // to 10800, and 0 to 10 h gives 0 to 36000.
  EXPECT_EQ(z1.time_begin, 3600.0);
  EXPECT_EQ(z1.time_end, 10800.0);
  EXPECT_EQ(z2.time_begin, 0.0);
  EXPECT_EQ(z2.time_end, 36000.0);
  // the tables sized by the count, filled zone after zone
  EXPECT_EQ(sed.n_tvf, 2);
  // Three points of the first file and two of the second. An addition zone needs one function for
  // the total rate, not one per class as an inlet does.
  EXPECT_EQ(sed.size_tvf, 5);
  EXPECT_EQ(sed.LTVF, (std::vector<int>{1, 3, 1, 4, 2, 1}));
  EXPECT_EQ(sed.TVFT, (std::vector<double>{3600, 7200, 10800, 0, 36000}));
  // The last value is 35.31445483391204 cubic feet per second, which is 1 m3/s.
  EXPECT_EQ(sed.TVFY, (std::vector<double>{0.5, 0.25, 0, 0, 1}));
  // classes of 4 um and 1 mm: one curve point at 1 mm gives the fine class all of it; the
  // other curve puts half below 1 mm
  EXPECT_EQ(z1.frac[0], 1.0);
  EXPECT_EQ(z1.frac[1], 0.0);
  // The upper bound of class 1 is 4e-3 mm. Between 0.001 mm (50 percent) and 1 mm (100 percent)
  // lie three decades, so its share is 0.5 + 0.5 * 0.602 / 3, about 0.600. The logarithm is the
  // reason for the tolerance.
  EXPECT_NEAR(z2.frac[0], 0.5 + 0.5 * std::log10(4e-3 / 1e-3) / 3.0, 1e-15);
}

TEST_F(AdditionZoneTest, RecordsThatDoNotAgree) {
  // The three cases break what ties the records together: the name "zone 2.dat" differs from
  // "zone2.dat" by one blank, cell 3 does not exist in a mesh of two cells, and two cells exceed
  // an announced size of 1.
  const struct {
    const char* what;
    std::string second_name, cells;
    int size;
    std::string message;
    long code;
  } rows[] = {
      {"another file in the zone record", "zone 2.dat", "         2         1\n\n", 2,
       "Stopped in nsed_read_input: addition zone 2 names the rate file zone 2.dat, but zone2.dat was counted "
       "before; the two records must name the same file",
       2},
      {"a cell outside the mesh", "zone2.dat", "         2         3\n\n", 2,
       "Stopped in nsed_read_input: cell 3 of addition zone 1 is not a cell of the mesh", 1},
      {"more cells than size_sediment_addition", "zone2.dat", "         2\n\n", 1,
       "Stopped in nsed_read_input: the addition zones 1 to 1 hold 2 cells, more than size_sediment_addition = 1", 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    // The rate files are made anew after each SetUp(), since the count reads them before the zone
    // records are reached.
    files();
    EXPECT_FALSE(read_full(block(r.second_name, r.cells, r.size)));
    EXPECT_EQ(stop_message, r.message);
    EXPECT_EQ(stop_code, r.code);
  }
}

struct LandSedimentTest : SolverTest {
  // The watershed fixture (two soil zones, a channel network) as a watershed erosion run,
  // then `block`.
  bool read(const std::string& block) {
    // The edits reduce the watershed fixture to one rain gauge and take out the names of the other
    // two files, so gauge1.dat is the only one the test has to supply.
    const std::string text = soltest::edited_fixture(
        "watershed.DAT",
        {{"   0   9\n// NBLOCK", "   0   0\n// NBLOCK"},
         {"   3   3\n// Rain Gage Info: (X", "   3   1\n// Rain Gage Info: (X"},
         {"gauge 2.dat                             \ngauge3.dat                              \n", ""}});
    soltest::write_file(dir / "case.DAT", text + block);
    // Written before the run, because the passes over the case need the gauge data.
    soltest::write_file(dir / "gauge1.dat", "1.0 0.5 0\n2.0 0.5 0\n");
    return runs([] {
      soltest::read_both_passes("case");
      sol::nsed_read_input();
    });
  }
};

// `text` without the lines from the one that begins with `from` up to the one that begins
// with `to` (which stays).
std::string without(std::string text, const std::string& from, const std::string& to) {
  // The end is searched from the start that was found, so an earlier line with the same beginning
  // does not count.
  const std::size_t a = text.find(from), b = text.find(to, a);
  // EXPECT only reports a missing label and goes on; the next line therefore returns the text
  // unchanged in that case instead of erasing from an invalid position.
  EXPECT_TRUE(a != std::string::npos && b != std::string::npos) << from;
  return a == std::string::npos || b == std::string::npos ? text : text.erase(a, b - a);
}

// The full block turned into one of the land-surface kind: three classes are what the
// fixture's boundary rows carry, two zones what its soil records give.
std::string land_block() {
  std::string b = full_block;
  // All switches go to 0 and the class count to 3. The edits below make the remaining records fit,
  // by adding a third value or class and removing the records of the options now switched off.
  b = soltest::edited(b, "  -1   1   2   1   2   2   3\n", "   0   0   0   0   0   3   3\n");
  // This comes before the next removal, because its search text includes the Transport_Mode label
  // that is about to go.
  b = soltest::edited(b, "   1   1\n// Transport_Mode", "   1   1   1\n// Transport_Mode");
  // Takes out the modes and the fall velocities per class together; neither is read when the first
  // two switches are 0.
  b = without(b, "// Transport_Mode(sed_nfract)", "// quasi_uns_time_interval");
  // The new class begins at 1e-3 m, where class 2 ends, as the order from fine to coarse demands.
  // Its density of 1700 shows that a given value is not replaced by the default.
  b = soltest::edited(b, "   5.00000000E-04   1.00000000E-03   0.00000000E+00\n",
                      "   5.00000000E-04   1.00000000E-03   0.00000000E+00\n"
                      "   1.00000000E-03   2.00000000E-03   1.70000000E+03\n");
  // The number 3 alone on a line also occurs elsewhere in the block, so the label that follows is
  // needed to pick the zone count.
  b = soltest::edited(b, "   3\n// Properties for Bed Gradation Zone =   1", "   2\n// Properties for Bed Gradation Zone =   1");
  b = without(b, "// Properties for Bed Gradation Zone =   3", "// Special Bed Property Setup");
  // A third fraction of 0 gives the new class its column and leaves the sum of the layer at 1.
  b = soltest::edited(b, "   3.00000000E-01   7.00000000E-01\n", "   3.00000000E-01   7.00000000E-01   0.00000000E+00\n");
  // With these counts at 0 the records of thickness files and of zeroing are not expected, and the
  // next step removes them, together with the rock record. The order matters, since this search
  // text ends in the label removed there.
  b = soltest::edited(b, "     1     2     3\n// nsed", "     0     0     0\n// nsed");
  b = without(b, "// nsed_thickness_number;", "//Active Layer");
  // Removes the consolidation record and all records of the two cohesive types in one piece.
  b = without(b, "// Consolidation", "// Unit used");
  // Zone 3 no longer exists, so cell 1 moves to zone 2.
  b = soltest::edited(b, "       3       1\n", "       2       1\n");
  return b;
}

TEST_F(LandSedimentTest, SkipsTheMobileBedRecordsAndMakesItsOwnArrays) {
  ASSERT_TRUE(read(land_block())) << stop_message;
  EXPECT_EQ(sed.sed_nfract, 3);
  // The header of the block still says 3; the land surface overrules it.
  EXPECT_EQ(sed.nlay_max, 1);  // a bed of one layer
  // The fine class gets 1590 here and not 503.5 as in the full block, because cohesive sediment is
  // switched off.
  EXPECT_EQ(sed.DEN_Bulk, (std::vector<double>{1590.0, 1590.0, 1700.0}));
  EXPECT_EQ(sed.mod_alayer, 1);
  // land_block() leaves those two records in the text, so the reader has to step over them to find
  // the next label, but stores nothing from them.
  EXPECT_TRUE(sed.alphad.empty());  // the two adaptation records are skipped
  EXPECT_EQ(sed.mod_adap_lng, 0);
  // Two cells by three classes, without a factor for layers.
  EXPECT_EQ(sed.P_bed.size(), 2u * 3u);
  EXPECT_EQ(sed.sed_conc.size(), 2u * 3u);
  EXPECT_EQ(sed.sed_load_old.size(), 2u * 3u);
  EXPECT_EQ(sed.sed_dep, std::vector<double>(6, 0.0));
  EXPECT_EQ(sed.sed_ero, std::vector<double>(6, 0.0));
  EXPECT_EQ(sed.conc_tot, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(sed.cell_d50.size(), 2u);
  // The channel arrays run over the channel nodes instead of the cells, with three classes at
  // each.
  EXPECT_EQ(sed.chan_sed_conc.size(), 3u * static_cast<std::size_t>(run.CHAN_NNODET));
  EXPECT_EQ(sed.prt_point, (std::vector<int>{2, 1}));
  EXPECT_EQ(sed.CELL_SOIL, (std::vector<int>{2, 1}));
  // the sediment the boundary rows bring, by class, as the case gives them: the exit's values
  std::vector<double> inflow(15, 0.0);
  // Three classes per row: positions 12 to 14 are the fifth group of three, and the other groups
  // stay 0.
  inflow[12] = 0.1, inflow[13] = 0.2, inflow[14] = 0.3;
  EXPECT_EQ(sol::case_data.sediment_inflow, inflow);
  EXPECT_TRUE(sed.qs_bc.empty());
  EXPECT_FALSE(zan::unit_is_open(sol::unit_case));
  const std::string text = summary();
  // The summary must not report the records that were passed over, neither the adaptation nor the
  // active layer.
  EXPECT_EQ(text.find("Non-Equilibrium"), std::string::npos);
  EXPECT_EQ(text.find("Mod_ALayer"), std::string::npos);
}

TEST_F(LandSedimentTest, Refusals) {
  // The same row of zeros as in the mobile-bed block; each edit sets one count that this kind of
  // run does not accept.
  const std::string counts = "         0         0         0         0         0         0         0\n";
  // For a refused count the code is the count itself, 1 or 2; for a temperature it is the value
  // cut to a whole number, and for the classes it is 4.
  const struct {
    std::string from, to, message;
    long code;
  } cases[] = {
      {"         0         0         2\n", "         1         1         2\n",
       "Stopped in nsed_read_input: qs_nbd = 1: a watershed erosion run (MOD_EROSION 20) takes none", 1},
      {counts, "         0         0         0         2         0         0         0\n",
       "Stopped in nsed_read_input: n_bank_type1 = 2: a watershed erosion run (MOD_EROSION 20) takes none", 2},
      {counts, "         0         0         0         0         0         1         4\n",
       "Stopped in nsed_read_input: n_sediment_addition = 1: a watershed erosion run (MOD_EROSION 20) takes none", 1},
      {"   2.00000000E+01\n// FOUR", "   4.05000000E+01\n// FOUR",
       "Stopped in nsed_read_input: water temperature outside 0 to 40 C: sed_water_temp = 40.5 C (record \"// Water "
       "temperature (C) for viscosity and fall velocity calculation\")",
       40},
      {"   2.00000000E+01\n// FOUR", "  -1.00000000E+00\n// FOUR",
       "Stopped in nsed_read_input: water temperature outside 0 to 40 C: sed_water_temp = -1 C (record \"// Water "
       "temperature (C) for viscosity and fall velocity calculation\")",
       -1},
      // the fixture runs the implicit overland solver, whose equations take three classes
      {"   0   0   0   0   0   3   3\n", "   0   0   0   0   0   4   3\n",
       "Stopped in nsed_read_input: sed_nfract = 4 size classes; watershed erosion with the implicit overland solver "
       "(MOD_SOLVER 2) takes at most 3",
       4},
  };
  for (const auto& c : cases) {
    SetUp();
    // In the last case only the header is changed to four classes while the records still carry
    // three, so the refusal has to come before those records are read.
    EXPECT_FALSE(read(soltest::edited(land_block(), c.from, c.to))) << c.message;
    EXPECT_EQ(stop_message, c.message);
    EXPECT_EQ(stop_code, c.code) << c.message;
  }
}

}  // namespace
