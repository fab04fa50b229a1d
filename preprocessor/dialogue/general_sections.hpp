// The general questions and sections of the case dialogue that the question driver calls.
// Each asks its questions through the question protocol and fills module data.
#pragma once
#include "preprocessor/core/wordrd.hpp"

namespace pre {

void ask_general_questions(WordBuf& wb);   // description, run type, monitor points, time, turbulence
void ask_initial_conditions(WordBuf& wb);  // initial flow state
void sec_blo(WordBuf& wb);                 // roughness, materials and special options

}  // namespace pre
