// The flow obstructions of the structures section: circular piers (CYLINDER) and bodies of
// four corners (HEXAGON) that stand in the flow without being cut out of the mesh. Asked one
// card each, or in a control file made from its deck and pier cards, every deck segment a
// HEXAGON whose corners are offset from the deck line by half the width.
#pragma once
#include "preprocessor/core/wordrd.hpp"

namespace pre {

// The count question and one parameter card per obstruction.
void obstruction_count(WordBuf& wb);
// FULL mode: the deck and pier cards, each obstruction made echoed as a card of the question.
void obstruction_cards(WordBuf& wb);

}  // namespace pre
