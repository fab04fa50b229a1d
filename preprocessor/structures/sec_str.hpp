// The structures section: weirs, gates, culverts, HY-8 crossings, pressure zones, internal
// links and obstructions, each set up from its cards.
#pragma once
#include <string>

#include "preprocessor/core/wordrd.hpp"
#include "preprocessor/structures/structure_data.hpp"

namespace pre {

void sec_str(WordBuf& wb);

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

// A crest-profile file: "//" or "!" header lines, then pairs of distance (kept as given) and
// crest elevation (times f, to metres) into `crest`, points from entry 1.
void read_crest_profile(const std::string& name, double f, CrestProfile& crest, int i,
                        const CrestTexts& t = weir_crest_texts);

}  // namespace pre
