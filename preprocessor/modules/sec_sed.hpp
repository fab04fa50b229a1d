// The stages of the sediment section after its classes and capacity cards, and what they
// share: the run parameters of the sediment kind, then the cohesive sediment types.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "preprocessor/core/wordrd.hpp"

namespace pre {

// The reference diameter of a morphological run, or the water temperature, start time,
// adaptation, bed dynamics and active layer of a mobile bed. True when the cohesive cards
// follow.
bool sec_sed_run_parameters(WordBuf& wb);

// The number of cohesive sediment types and the properties of each.
void sec_sed_cohesive(WordBuf& wb);

// A value of an answer that its question refuses (a wrong number, values that do not go
// together): asked again on the keyboard; from a script or control file the fatal stop with
// `code`. Returns true (ask again).
bool refuse_or_stop(std::string_view message, long code = 1);

// Word k of the answer as a number: the word "DEF" (three letters or more) gives `dflt`; a
// word that is not a number is refused with `message` (fatal code 1 from a script). Empty
// when refused on the keyboard.
std::optional<double> real_or_default(const WordBuf& wb, int k, double dflt, std::string_view message);

// A value as a refusal names it: "SPEC_GRAV = 1".
std::string named_value(std::string_view name, double value);

// Word k of the answer is a unit word, SI or EN in any letter case; another word is refused
// (input_error) with a refusal that names it and `what` it is the unit of. True when refused.
bool unit_refused(const WordBuf& wb, int k, std::string_view what);

}  // namespace pre
