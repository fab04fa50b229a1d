// nsed_input_summary: "Summary of Sediment Input Parameters and Variables" in the run
// summary, from the sediment module as nsed_read_input leaves it (bulk densities after their
// defaults). Numbers in exponent form have one digit before the point.
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/nsed_read_input.hpp"

namespace sol {

namespace {

// Width that zone_lines pads each layer's file name to, so it sets how long those rows are, not a
// limit on the name.
constexpr std::size_t summary_name_length = 320;  // characters of a file name as stored

// Every line of the report passes through here and goes to the run summary alone, not to both
// outputs.
void put(const std::string& line) { zan::say(line, zan::To::summary); }

const char* stars = " ************************************************************";

// A mode outside -1 to 2 gives nullptr, which the caller tests, so an unknown mode leaves its line
// out instead of stopping the run.
const char* transport_mode_line(int mode) {
  switch (mode) {
    case 0: return " -> Sediment Transport Mode: All Size Classes are MIXED mode";
    case 1: return " -> Sediment Transport Mode: All Size Classes are Bedload";
    case 2: return " -> Sediment Transport Mode: All Size Classes are Suspended Load";
    case -1: return " -> Sediment Transport Mode: Each size class has its own mode specified by users";
    default: return nullptr;
  }
}

// The test before the switch takes 0 and every negative code as "chosen class by class"; codes
// above 4 give nullptr and print nothing.
const char* capacity_line(int code) {
  if (code < 1) return " -> Sediment Transport Capacity Formula: Different equations are specified by users for different size classes";
  switch (code) {
    case 1: return " -> Sediment Transport Capacity Formula for all size classes: Engelund-Hansen";
    case 2: return " -> Sediment Transport Capacity Formula for all size classes: Parker(1990)";
    case 3: return " -> Sediment Transport Capacity Formula for all size classes: Wilcock-Crowe(2003)";
    case 4: return " -> Sediment Transport Capacity Formula for all size classes: Meyer-Peter-Muller";
    default: return nullptr;
  }
}

// Zones, layers and classes are counted from 1 as in the printed report; entry_of turns each
// number into its vector index.
void zone_lines(const SedimentData& s) {
  const int bed_ntype = static_cast<int>(s.bed_zone.size());
  put("");
  put(zan::ffmt("(A,I2)", " -> Number of Soil Types; each type has separate Spatial Distribution of Bed Gradation: ",
                bed_ntype));
  for (int z = 1; z <= bed_ntype; ++z) {
    const BedZone& zone = s.bed_zone[entry_of(z)];
    put("");
    put(zan::ffmt("(A,I2,A)", "   For Bed Gradation Soil Type = ", z, ":"));
    put("");
    put(zan::ffmt("(A,I2)", "    Number of subsurface bed layers: ", zone.nlay));
    // Both tables start at layer 2, so a zone with fewer than two layers would print headings with
    // no rows under them.
    if (zone.nlay < 2) continue;
    put("    BedLayerID Thickness(meter) Cohesive_Type File_name for each Bed Layer");
    for (int l = 2; l <= zone.nlay; ++l) {
      const std::size_t i = entry_of(l);
      std::string name = zone.file_name[i];
      // Pads with blanks but never cuts: a 12-character name gets 308 blanks, one of 400
      // characters stays whole. It works on a copy, so the zone keeps its own name.
      name.resize(std::max(name.size(), summary_name_length), ' ');
      put(zan::ffmt("(4X,I2,1PE13.4,2X,I3,2X,A)", l, zone.thickness[i], zone.cohesive_type_id[i], name));
    }
    put("    Volume Composition for each Bed Layer:");
    for (int l = 2; l <= zone.nlay; ++l) {
      // The items must follow the order of the format: text, layer number and colon for A,I2,A,
      // then one fraction per class for the E12.3 fields.
      std::vector<zan::FArg> items{zan::farg("Layer="), zan::farg(l), zan::farg(":")};
      for (int k = 1; k <= s.sed_nfract; ++k) items.push_back(zan::farg(zone.composition[entry_of(l)][entry_of(k)]));
      std::string line;
      zan::fortran_write(line, "(4X,A,I2,A,1P20E12.3)", items);
      put(line);
    }
  }
}

}  // namespace

// Only reads the module, so it must run once the sediment input is complete. The size-class
// vectors need sed_nfract entries each.
void nsed_input_summary() {
  const SedimentData& s = sed;
  // With MOD_EROSION 20 the adaptation and active-layer parts are left out, and with them the
  // front() calls on alphad, alphas and nalt, which need at least one entry.
  const bool mobile_bed = run.MOD_EROSION != 20;
  for (const char* line : {"", "", stars, " * Summary of Sediment Input Parameters and Variables       *", stars, "", ""})
    put(line);
  if (const char* line = transport_mode_line(run.mod_transport_mode)) put(line);
  if (s.mod_fall_velocity == 0) put(" -> Fall Velocity of each Size Class: Computed automatically by ZAN-2D if non-cohesive");
  if (s.mod_fall_velocity == 1) put(" -> Fall Velocity of each Size Class: Specified by Users");
  // The count of cohesive types is also the switch: 0 prints NO, 2 prints YES and the number 2.
  if (s.mod_cohesive < 1)
    put(" -> Cohesive Sediment?  NO");
  else
    put(zan::ffmt("(A,I3)", " -> Cohesive Sediment?  YES; the number of choesive sediment types =", s.mod_cohesive));
  put(s.mod_bedrock < 1 ? " -> Erodible rock present?  NO" : " -> Erodible rock present?  YES");
  put(zan::ffmt("(A,I2)", " -> Number of Sediment Size Classes: ", s.sed_nfract));
  put(zan::ffmt("(A,I2)", " -> Number of Bed Layers including Active Layer - Maximum : ", s.nlay_max));
  // front() on an empty list is undefined, hence the outer test. The first entry alone picks the
  // line: 3 prints Wilcock-Crowe, 0 the text for different equations.
  if (!s.mod_sed_cap.empty())
    if (const char* line = capacity_line(s.mod_sed_cap.front())) put(line);
  put(zan::ffmt("(A,1PE13.4)", " -> Specific Gravity of Sediments: ", s.SPEC_GRAV));
  if (s.n_sediment_addition >= 1)
    put(zan::ffmt("(A,I1)", " -> Sediment Addition to Mesh Zones are used: ", s.n_sediment_addition));
  put("");
  // The start time is held in seconds: 7200 prints as 2.000.
  put(zan::ffmt("(A,F10.3)", " -> Start Time of Sediment Computation (hr): ", s.time_start_sed / 3600.0));
  put("");
  put(" -> Sediment Size and Bulk Density for Each Class");
  put("    DIAM_low(mm) DIAM_high(mm) DIAM_medium(mm) Bulk_Density(kg/m3)");
  for (int k = 1; k <= s.sed_nfract; ++k) {
    const std::size_t i = entry_of(k);
    // Diameters are held in metres and shown in millimetres, so 0.0005 prints as 5.00000E-01; the
    // bulk density is printed as stored.
    put(zan::ffmt("(4X,1P4E14.5)", 1000.0 * s.DIAM_low[i], 1000.0 * s.DIAM_upp[i], 1000.0 * s.DIAM_medium[i],
                  s.DEN_Bulk[i]));
  }
  put("");
  put(zan::ffmt("(A,F7.2)", " -> Water Temperature (Celsius): ", s.sed_water_temp));
  if (mobile_bed) {
    put("");
    put(zan::ffmt("(A,2F6.3)", " -> Non-Equilibrium Coefficient for Suspended Load: A_DEP A_ERO= ", s.alphad.front(),
                  s.alphas.front()));
    put("");
    put(zan::ffmt("(A,I2)", " -> Non-Equilibrium Adaptation Length Method: ", s.mod_adap_lng));
    // lb_const is shown for method 0 alone, the one that uses a constant length.
    if (s.mod_adap_lng == 0) put(zan::ffmt("(A,1PE13.4)", "    Constant Lb is used; Lb(m)= ", s.lb_const));
  }
  zone_lines(s);
  if (mobile_bed) {
    put("");
    put(" -> Active Layer Thickness: mod_alayer=1 --> thickness=NALT(m); 2 --> NALT*D90");
    // The mode decides how the number reads: with 1 it is a thickness in metres, with 2 a multiple
    // of D90. The first entry of nalt is the one shown.
    put(zan::ffmt("(A,I4,F8.3)", "    Mod_ALayer Nalt = ", s.mod_alayer, s.nalt.front()));
  }
  put("");
  put(" -> Boundary Condition Info: Sediment Rate Qs at Inlets");
  if (s.qs_nbd < 1) put("    No Boundary Segments are specified having Qs condition");
  // The second bound ends the loop at the table's last inlet if qs_nbd is larger than the table.
  for (int b = 1; b <= s.qs_nbd && static_cast<std::size_t>(b) <= s.qs_bc.size(); ++b) {
    const QsBc& q = s.qs_bc[static_cast<std::size_t>(b - 1)];
    // read_inlet stores the absolute type and keeps the sign in own_classes; this joins them
    // again, so a case-file type of -2 prints as -2, a time series with its own size classes.
    put(zan::ffmt("(A,I2,A,I2,A)", "    Qs-Boundary-#", b, ": Type=", q.own_classes ? -q.type : q.type,
                  " (0=Constant;1=Capacity;2=Time-Series;3=Rating-Curve)"));
    // Type 0 is the one whose rates read_inlet puts in q.rate; the other types have no constant to
    // list.
    if (q.type != 0) continue;
    std::vector<zan::FItem> items{zan::FItem(std::string("    Constant Qs(cms)="))};
    for (int k = 0; k < s.sed_nfract; ++k) items.emplace_back(q.rate[static_cast<std::size_t>(k)]);
    // When values remain, the format returns to its inner group, so 25 classes give a line with
    // the text and 20 rates, then a line of 5.
    for (const std::string& line : zan::fortran_records("(A,1P,(20E12.3))", items)) put(line);
  }
  put("");
  put(zan::ffmt("(A,I2,A)", " -> Unit Used for Output =", s.sed_out_unit, " (1=SI 2=English)"));
  put("");
  put(" -> Spatial Distribution of Bed Type:");
  // A single zone, or none, counts as uniform.
  if (s.bed_zone.size() < 2) {
    put("    Uniform Everywhere!");
  } else {
    put("");
    put("    Spatially Distributed with array CELL_BTYPE");
  }
  for (const char* line : {"", "", stars, " *       End of Input Parameters and Variables Summary      *", stars}) put(line);
}

}  // namespace sol
