// Console layer: one call writes a line to the screen, the run summary (unit 2), or both.
// The run summary is written only while it is open.
#pragma once
#include <string_view>

namespace zan {

enum class To { screen, summary, both };

// Writes `text` and an end of line; text holding '\n' writes several lines.
void say(std::string_view text, To to = To::screen);

}  // namespace zan
