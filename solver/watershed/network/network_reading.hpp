// What the two readers of the network's files share: the stop naming a line or values, and
// the list-directed read of a record's values.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "common/fatal.hpp"
#include "common/list_read.hpp"
#include "solver/watershed/network/channel_read.hpp"
#include "solver/watershed/network/terminate.hpp"

namespace sol {

inline constexpr std::string_view chan_read_routine = "channel_read subroutine";

// terminate of the readers with the stop flag set: the message and none, one or two values.
[[noreturn]] inline void chan_stop(std::string_view message, int value_count, double value1, double value2) {
  terminate(chan_read_routine, message, terminate_stop, value_count, value1, value2);
  throw zan::Stop(zan::Stop::plain, std::string(message));  // terminate has ended the run already
}
[[noreturn]] inline void chan_stop(std::string_view message) { chan_stop(message, 0, 0.0, 0.0); }
[[noreturn]] inline void chan_stop(std::string_view message, double value) { chan_stop(message, 1, value, 0.0); }
[[noreturn]] inline void chan_stop(std::string_view message, double value1, double value2) {
  chan_stop(message, 2, value1, value2);
}

// The targets read list-directed from column `column` (1 for a whole line, 4 after a tag) of
// the text; 0 when all of them read without fault, 1 otherwise.
template <class... T>
int read_values_from(std::string_view text, std::size_t column, T&... targets) {
  const std::array<zan::LdTarget, sizeof...(T)> list{zan::LdTarget(&targets)...};
  return zan::list_read_text(text.substr(column - 1), list) == zan::ReadStatus::ok ? 0 : 1;
}

// The values of a record, after its three-letter tag.
template <class... T>
int read_record_values(const ChanLine& line, T&... targets) {
  return read_values_from(line.text, 4, targets...);
}

}  // namespace sol
