// Edits of a case file the preprocessor wrote, for the cases whose records no script writes
// yet: a record replaced where the writer puts it.
#pragma once
#include <stdexcept>
#include <string>

namespace e2etest {

// `text` with its first `from` replaced by `to`; throws when `from` is not there.
inline void replace_record(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("no record " + from);
  text.replace(at, from.size(), to);
}

}  // namespace e2etest
