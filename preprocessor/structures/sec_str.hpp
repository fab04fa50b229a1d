// The structures section: weirs, gates, culverts, HY-8 crossings, pressure zones, internal
// links and obstructions, each set up from its cards.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "preprocessor/core/wordrd.hpp"
#include "preprocessor/structures/structure_data.hpp"

namespace pre {

void sec_str(WordBuf& wb);

// The project file of live mode (struc.hy8_file): word 2 of each CROSSGUID line names the
// next crossing of struc.hy8_list, up to struc.N_HY8 of them; fewer stop the run. `wb` is
// scratch.
void hy8_read(WordBuf& wb);

// The stops of a crest-profile file: missing (code 6), not opened, more than 1000 points and
// fewer than 2 (codes: the structure's number, the points read).
struct CrestTexts {
  const char* missing;
  const char* unopened;
  const char* too_many;
  const char* too_few;
  const char* name_line = "ZCrest Data File Name = ";  // shown before the missing-file stop
};
extern const CrestTexts weir_crest_texts;

// Cw, a and b of the weir type named by word k of a card (PAVED, GRAVEL, SINGLE, DOUBLE,
// SHARP, BROAD, four letters at least); another word is refused with `wrong_type`, and
// nothing is returned.
std::optional<std::array<double, 3>> named_weir_coefficients(const WordBuf& wb, int k, std::string_view wrong_type);

// Cw, a and b of a USER weir in the three words after word k of a card: numbers, a and b
// above 0. Fewer than k + 3 words are refused with `too_few`; empty after a refusal.
std::optional<std::array<double, 3>> user_weir_coefficients(const WordBuf& wb, int k, std::string_view too_few);

// A crest-profile file: "//" or "!" header lines, then pairs of distance (kept as given) and
// crest elevation (times f, to metres) into `crest`, points from entry 1.
void read_crest_profile(const std::string& name, double f, CrestProfile& crest, int i,
                        const CrestTexts& t = weir_crest_texts);

// The crest elevation a weir card's word gives: the number times f (to metres), or 0 with the
// profile of the crest-profile file it names read into `crest`; `crest` is emptied first.
double weir_crest(const std::string& word, double f, CrestProfile& crest, int i, const CrestTexts& t);

}  // namespace pre
