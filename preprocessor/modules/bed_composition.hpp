// The bed of a sediment run: what one bed layer is made of, as one volume fraction per size
// class, and the survey-point gradation file that makes a bed zone of every survey point.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "preprocessor/core/wordrd.hpp"

namespace pre {

// The composition answer of subsurface layer m of bed zone z (card BEDSEDCOMPOSITION z m):
//   FRACTION v_1 .. v_n          volume fractions of the n classes (or percentages)
//   CUMULATIVE d1 P1 .. dn Pn    P percent finer than d [mm], d increasing, P not decreasing
//   GRADATION file               the same points from a general function file (its last P is 100)
//   ROCK rock_id                 a new erodible rock type, numbered on from the last one
// Returns the sed_nfract fractions; a rock layer's first fraction is -(rock_id + 0.1) in
// single precision and the others 0. The "//" line goes before zone 1's answers only.
std::vector<double> read_bed_composition(WordBuf& wb, int z, int m);

// The composition of a fixed-bed zone z (card BEDSEDCOMPOSITION z): FRACTION or CUMULATIVE.
std::vector<double> read_fixed_bed_composition(WordBuf& wb, int z);

// The fractions of the size classes in the words after word `first` of an answer (share_fractions);
// nothing when the answer was refused (input_error): a word count other than first +
// sed_nfract (`wrong_count`), a share that is no number, or shares that share_fractions refuses.
std::optional<std::vector<double>> fraction_answer(const WordBuf& wb, int first, std::string_view wrong_count);

// The shares of the size classes as fractions: given as parts of 1 or in percent, each 0 or
// more, summing to 1 (or 100) within 1e-3 of it; each is divided by the sum, with a warning
// that names the sum when it is not exactly 1 (100). A share below 0, or a sum that misses by
// more, gives nothing and the refusal in `refusal`, which names `what` the shares are of.
std::optional<std::vector<double>> share_fractions(std::span<const double> shares, std::string_view what,
                                                   std::string& refusal);

// The fractions of the sediment size classes from the cumulative distribution "P[i] percent
// finer than d[i] mm".
std::vector<double> class_fractions(std::span<const double> d, std::span<const double> P);

// The survey-point gradation file `file` (format in rd_gradation.cpp): one bed zone per
// survey point (soil_ntype, bed_zone_list), and every cell the zone of its nearest point
// (CELL_SOIL); the check file <case>Bed_Gradation_Type_TEC.dat shows the zones. `wb` is the
// line reader's work area.
void rd_gradation(WordBuf& wb, std::string_view file);

}  // namespace pre
