// value_card_prompt: the screen text of the value card of each flow-boundary type, with the
// help that explains its words and the formats of the files it may name. Lines depend on
// the sediment (MOD_EROSION 2 or more) and temperature modules and on the hidden options.
#include <string>
#include <vector>

#include "preprocessor/boundaries/bound_2dm.hpp"
#include "preprocessor/core/pre_data.hpp"

namespace pre {

namespace {

using Lines = std::vector<std::string>;

// Appends a copy of the lines at the end, so the order of the add calls is the order on the
// screen. A braced list of texts at the call becomes a temporary Lines.
void add(Lines& lines, const Lines& more) { lines.insert(lines.end(), more.begin(), more.end()); }

// The sediment card is chosen from module number 2 on, the same threshold at which the INTERNAL
// dialogue refuses to run.
bool sediment() { return pd.MOD_EROSION >= 2; }
// Narrower than sediment(): the layout of a rate file is explained for modules 2 and 3, while a
// higher number still gets the QS lines without that block.
bool sediment_file_text() { return pd.MOD_EROSION == 2 || pd.MOD_EROSION == 3; }
bool temperature() { return pd.MOD_TEMPERATURE > 0; }

// Shared by the sediment cards of iqparams and isupcrparams, so a change here shows on both. The
// block ends with the UNIT line, which is why those branches add none of their own. The three
// options match the cases of sediment_inflow. Constant rates take one word per size class and push
// UNIT back: with three classes, 100 0.1 0.2 0.3 EN has its unit in word 5 instead of word 3.
const Lines qs_lines = {
    "     QS   = Volumetric Sediment Rates of all size classes into Domain",
    "         One of 3 options may be used for QS input:",
    "         (1) Qs1 Qs2 ... QsNf --> Constant Rates (Nf=number of size classes)",
    "         (2) File_Name        --> A file with t~Qsi or Q~Qsi data (see below for details)",
    "         (3) CAPACITY         --> Rates are computed with capacity equation by ZAN",
    "     UNIT = Unit of Q Qs --> EN for ft^3/s; SI for m^3/s",
    "         NOTE: QSi=Q*Conc_i where Conc_i is volume concentration of size i at the boundary",
};

// Builds the card in two parts: first the entry line and its words, which depend on the module,
// then the common help and the file formats. Sediment is tested before temperature, so with both
// modules on the entry line asks for QS and not for SC.
Lines iqparams() {
  Lines lines;
  if (sediment()) {
    add(lines, {"", "     Enter:  Q  QS  UNIT [V_DIS]", "",
                "     where:", "     Q    = Flow Discharge; a constant or a file name for Time_Series hydrograph",
                "            ( Positive Q for flow into the domain; negative for flow Out )"});
    add(lines, qs_lines);
  } else if (temperature()) {
    add(lines, {"", "     Enter:  Q  SC  UNIT [V_DIS]", "", "     where:",
                "     Q    = Discharge; a constant or a file name for Time_Series hydrograph (+ for In; - for Out)",
                "     SC   = Temperature or a Scalar; a constant or a file name containing Time_Series Time~SC data",
                "     UNIT = Unit of Q & SC; EN-->ft3/s & F; SI-->m3/s & Celsius; OR SC is dimensionless m3/m3"});
  } else {
    add(lines, {"", "     Enter:  Q  UNIT [V_DIS]", "", "     where:",
                "     Q    = Discharge; a constant or a file name for Time_Series hydrograph (+ for In; - for Out)",
                "     UNIT = Unit of Q; EN or SI (EN-->ft3/s; SI-->m3/s)"});
  }
  // Common to the three variants above, which is why it stands after the branches: V_DIS is
  // offered in each entry line, and the hydrograph file has the same layout whatever else the card
  // asks.
  add(lines,
      {"     [V_DIS] is Optional for velocity distribution along inlet boundary",
       "          3 Options --> V Q or C (V=constant velocity; Q=constant v*h; C=Conveyance Approach)",
       "                        C is the default for 2D; V is the default for 3D]", "",
       "     Format of Time Series Hydrograph File:",
       "        Multiple comment lines may be used at the top by starting each line with //; followed by data pair",
       "        Rest of Lines:  time(hr) Q "});
  // Describes what scan_rate_file reads. Each data row holds the time or discharge and one rate
  // per size class, so three classes mean four numbers, and check_rate_rows stops the run on any
  // other count. Keep this text in step with that reader and with the similar block in
  // isupcrparams.
  if (sediment_file_text())
    add(lines,
        {"", "     Format of Data File for Sediment Rate Qs:",
         "        1st line --> Use text string: RATING_CURVE --> data is in Q~Qsi format",
         "                     Any other string indicates    --> Time Series in t~Qsi format",
         "        2nd line & beyond --> may add comment lines by starting with //",
         "        The rest of the lines are the actual data:", "        If Not rating curve --> t(hr) Qs1 Qs2 ... QsNf",
         "        If RATING_CURVE     -->     Q Qs1 Qs2 ... QsNf",
         "                            Qsi & Q unit: cfs or cms, as specified by UNIT above"});
  if (temperature())
    add(lines,
        {"", "     Format of Time Series Temperature or SCalar:", "        Initial lines are comment lines & ignored",
         "        The rest and beyond: time(hr) TEM-or-SC"});
  return lines;
}

// One text for the three boundary types that prescribe a water surface elevation. No sediment or
// temperature test is made here, so only hide_flag changes what is shown.
Lines ewsparams() {
  Lines lines = {"",
                 "     Enter:  W  UNIT",
                 "",
                 "     where:",
                 "       W    = Water Surface Elevation; CONSTANT or FILE NAME",
                 "                - file could contain Time~W or Q~W data",
                 "       UNIT = EN or SI for the Unit of W & Q: EN-->ft/cfs; SI--> meter/cms",
                 "              NOTE: Time is always in HOURS",
                 "",
                 "     Data File Format for time series (t~W) or rating curve (Q~W):",
                 "        1st row --> (1) Comment Line starting with // --> file contains t~W"};
  // Both branches supply item (2) of the list begun just above, so the numbering holds either way.
  // With the flag at exactly 0 the OPTION word and its meanings are explained; any other value
  // gives the bare keyword. eqparams tests for 0 or less instead, so a negative flag shows the
  // weir option there but not these lines.
  if (pd.hide_flag == 0)
    add(lines, {"                    (2) RATING_CURVE  OPTION         --> file contains Q~W",
                "                         OPTION is an integer with the following meaning",
                "                               (a) Empty --> Local Q is used",
                "                               (b) 0 --> Q_at_INLET_Q#1 is used",
                "                               (c) >0 --> Q_at_monitor_#OPTION"});
  else
    lines.push_back("                    (2) RATING_CURVE                 --> file contains Q~W");
  // Continues the file description begun with the first row, so it has to follow item (2)
  // directly.
  add(lines, {"        2nd row & beyond --> More Optional Comment Lines (start with //)",
              "        After Comment Lines, Data Pairs start as follows:",
              "           t(hour) W --> if time series (NOTE: time is always in HOURs)",
              "           Q  W      --> if rating curve"});
  // Tested a second time because this line belongs at the end of the card, after the data pairs.
  if (pd.hide_flag == 0)
    lines.push_back("        Research Use: TIME can be Second or Day by using: ENS SIS ENDAY SIDAY)");
  return lines;
}

// Text for a discharge leaving through an exit, given by the first word of the card. The weir
// option here lists its words as ZC LW CW UNIT, unlike the INTERNAL card, where UNIT and TYPE
// follow LW; the two texts are not interchangeable.
Lines eqparams() {
  Lines lines = {"", "     Enter one of the following options:", "     (1) DISCHARGE Qvalue UNIT",
                 "     (2) RATING    Fname  UNIT [M_ID]"};
  // Uses the same condition as the block explaining ZC, LW and CW further down. The two must
  // change together, or the card would offer an option without its help, or help for an option it
  // does not offer.
  if (pd.hide_flag <= 0) lines.push_back("     (3) WEIR      ZC LW CW UNIT");
  add(lines, {"", "     where:", "     DISCHARGE or RATING are texts identifying whether Q or Rating Curve is used",
              "     Qvalue = A Constant Value or a Time Series File Name with (time Q) data",
              "     Fname  = The file name containing (WSE Q) rating curve data; WSE=Water Elevation",
              "     M_ID   = Minitor line ID (nodestring ID in the mesh file) where WSE is computed",
              "              (M_ID is recommended for accuracy but optional; local WSE is used if omitted",
              "     UNIT   = Unit of Q & WSE: EN-->CFS & FT; SI-->CMS & Meter"});
  // With the equation as printed, CW 0.55, LW 10 m and a water surface 1 m above ZC give 0.55 *
  // sqrt(9.81) * 1 * 10, or about 17.2 cubic metres per second.
  if (pd.hide_flag <= 0)
    add(lines, {"", "     WEIR   = Weir Equation Used: Q=CW*SQRT(GRAV)*(WSE-ZC)**1.5*LW assuming Free Weir",
                "     ZC     = Weir Crest/Sill Elevation (mesh bed elevation can be lower than ZC)",
                "     LW     = Length/Width of the Weir",
                "     CW     = Free Weir Discharge Coefficient (normally between 0.52 to .577 dimensionless)"});
  add(lines, {"", "     File Format of Time Series Q or Rating Curve:",
              "        (1) Start lines with // so that these lines are comments & ignored",
              "        (2) Data Entry after comment lines as follows:",
              "                time(hour) Q --> if Time Series", "                      WSE  Q --> if Rating Curve",
              "            Note: unit of time is always in hours; Q and W are based on UNIT"});
  return lines;
}

// A fixed text that depends on no module or flag. It has the DISCHARGE and RATING words of
// eqparams with the sill and top elevations of the opening placed before UNIT, so the unit is word
// 5 here and not word 3.
Lines exit_q_gate() {
  return {"",
          "     Enter one of the three options:",
          "     (1)  DISCHARGE  Qvalue Z_sill  Z_top  UNIT",
          "     (2)  RATING     Fname  Z_sill  Z_top  UNIT  [M_ID]",
          "",
          "     where:",
          "     DISCHARGE, RATING or WEIR: Options on whether Q, Rating Curve or Weir Eqn is used",
          "     Qvalue = Full Discharge once WSE>Z_ceiling; constant or time-series filename",
          "     Fname  = The file name containing (WSE Q) Rating Curve data; WSE=Water Elevation",
          "     Z_sill = Sill/Bottom elevation of the openning",
          "     Z_top  = Top/ceiling elevation of the openning",
          "     UNIT   = EN or SI: EN-->cfs&ft; SI-->cms&m for the entries",
          "     [M_ID] = Optional Minitor line ID (nodestring ID) where WSE is computed",
          "              (M_ID is recommended for accuracy & stability; local WSE is used if omitted"};
}

// All eight words are listed without brackets, so none is presented as optional. As the text
// defines them, a Multiplier of 1.5 with Z_min 10 and Z_max 12 means a ratio of 1.0 below
// elevation 10 and the full 1.5 above 12.
Lines exit_q_special() {
  return {"",
          "     Enter:  Q Z_base Z_top Multiplier Z_min Z_max Exponent UNIT",
          "",
          "     where:",
          "     Q         = Full Discharge once WSE>Z_top; constant or time-series filename",
          "     Z_base    = Bottom/sill elevation of the gate openning",
          "     Z_top     = Top/ceiling elevation of the gate openning",
          "     Multipler = Ratio of sediment concentration through gate to depth-averaged Conc upstream of gate",
          "     Z_min     = Elevation above which Multiplier>1.0 starts  (=1.0 if below; normally Z-min=Z_top)",
          "     Z_max     = Elevation above which Multiplier=Multiplier is used",
          "     Exponent  = Exponent used in the empirical equation for sluicing (see my paper)",
          "     UNIT      = EN or SI: EN-->cfs&ft; SI-->cms&m for the entries",
          "",
          "     Format of Time Series Discharge Q:",
          "        Rows starting with // are comment lines & they are ignored",
          "        The rest of rows is data pair: time(hr) Q"};
}

// Text for a boundary that gives both discharge and water surface elevation, so W stands between Q
// and whatever the module adds. The branches follow the same order as in iqparams, sediment before
// temperature, and the file formats come after them.
Lines isupcrparams() {
  // Held in a local list because the temperature and plain cards both end with it. The sediment
  // card has its own wording of the same help.
  const Lines v_dis = {
      "     [V_DIS] is optional, used for velocity distribution along boundary",
      "          If used:     3 options --> V Q or C (V=constant velocity; Q=constant v*h; C=Conveyance Approach",
      "          if not used: C is assumed & is adequate for most cases."};
  Lines lines;
  if (sediment()) {
    add(lines, {"", "     Enter:  Q  W  QS  UNIT", "",
                "     where:", "     Q    = Flow Discharge; a constant or a file name for Time_Series hydrograph",
                "            ( Positive Q for flow into the domain; negative for flow Out )",
                "     W    = Water Surface Elevation; a constant or a file name for t~W or Q~W data"});
    add(lines, qs_lines);
    // On the sediment card the velocity distribution is explained only while hide_flag is 0; the
    // other two cards add v_dis without a condition.
    if (pd.hide_flag == 0)
      add(lines,
          {"     [V_DIS] is optional, used for velocity distribution on the boundary",
           "          If used:     3 options --> V Q or C (V=constant velocity;Q=constant v*h; C=Conveyance Approach",
           "          if not used: C is assumed & is adequate for most cases"});
  } else if (temperature()) {
    add(lines, {"", "     Enter:  Q  W  SC  UNIT  [V_DIS]", "", "     where:",
                "     Q    = Flow Discharge; a constant or a file name containing Time Series hydrograph",
                "     W    = Water Surface Elevation; a constant or a file name for t~W or Q~W data",
                "     SC   = temperature or a Scalar; a constant or a file name for Time_Series data",
                "     UNIT = Unit of Q W SC; EN-->ft3/s ft F; SI-->m3/s meter C; OR SC is dimensionless"});
    add(lines, v_dis);
  } else {
    add(lines, {"", "     Enter:  Q  W  UNIT  [V_DIS]", "", "     where:",
                "     Q    = Flow Discharge; a constant or a file name containing Time Series hydrograph",
                "     W    = Water Surface Elevation; a constant or a file name with t~W or Q~W data",
                "     UNIT = Unit of Q W; EN-->ft3/s ft; SI-->m3/s meter"});
    add(lines, v_dis);
  }
  // Q and W may both be files, so both layouts are shown on every variant of the card. In the W
  // file the first row decides how the pairs are read: RATING_CURVE or RC_INLETQ announces
  // discharge and elevation, anything else time and elevation.
  add(lines, {"", "     Format of Time Series Discharge Q:",
              "        Rows starting with // are comment lines & they are ignored",
              "        the rest of rows: t(hour) Q", "", "     Format of Time Series Water Elevation W:",
              "        1st row --> enter RATING_CURVE or RC_INLETQ to indicate the data is Q~W",
              "                    Otherwise, the data is time series t~W",
              "        2nd row & beyong --> Start with // to add any comments",
              "        rest of the rows include the actual data as follows:", "        t(hour) W  --> if time series",
              "        Q W        --> if rating curve"});
  // The same rate file layout as in iqparams, worded in rows instead of lines and kept as a
  // separate text. A change of the format has to be made in both.
  if (sediment_file_text())
    add(lines, {"", "     Format of Data File for Sediment Rate Qs:",
                "        1st row --> Use text string: RATING_CURVE    if data is in Q~Qsi format;",
                "                    Any other string indicates:     Time Series in t~Qsi format",
                "        2nd row & beyond --> may add comment lines by starting with //",
                "        The rest of the rows are the data:", "        If Not rating curve --> t(hr) Qs1 Qs2 ... QsNf",
                "        If RATING_CURVE     -->     Q Qs1 Qs2 ... QsNf",
                "                  Qsi & Q unit: cfs or cms, as specified by UNIT above"});
  if (temperature())
    add(lines, {"", "     Format of Time Series Temperature or SCalar Data File:",
                "        Initial lines are commentss & ignored", "        The rest lines: t(hr) TEM_or_SC"});
  return lines;
}

}  // namespace

// Puts a blank line and the heading first, then appends the block of the boundary type. The text
// is built anew at each call, so it follows the module numbers and hide_flag as they stand at that
// moment.
std::vector<std::string> value_card_prompt(const BcType& type) {
  Lines lines = {"", " ==> ENTER-BOUNDARY-VALUES"};
  switch (type.id) {
    // One card serves both types because the sign of Q gives the direction: positive into the
    // domain, negative out of it.
    case BcWord::INLET_Q:
    case BcWord::INOUT_Q:
      add(lines, iqparams());
      break;
    case BcWord::EXIT_H:
    case BcWord::FIX_H:
    case BcWord::EXIT_RIO:
      add(lines, ewsparams());
      break;
    case BcWord::EXIT_Q:
      add(lines, eqparams());
      break;
    case BcWord::EXIT_Q_GATE:
      add(lines, exit_q_gate());
      break;
    case BcWord::EXIT_Q_SPECIAL:
      add(lines, exit_q_special());
      break;
    case BcWord::INLET_SC:
      add(lines, isupcrparams());
      break;
    // A type without a block of its own gets the two opening lines alone. A new boundary type with
    // a value card needs a case here, or the user sees a heading with no help.
    default:
      break;
  }
  return lines;
}

}  // namespace pre
