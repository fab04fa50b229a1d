// hy8_link: messages of the shared block and their exchange with the culvert program.
// Request columns: 1-6 "HY8IN ", 7-42 name, 43-53 " SI ELEV HW", 54-69 HW (F16.4) [m],
// 70-73 blanks, 74-76 " TW", 77-92 TW (F16.4) [m], 93-256 blanks. Answer: blank-separated
// words, "HY8OUT" first, "US"/"SI" the unit of the "FLOW" value after it (cfs or m3/s).
#include "solver/structures/hy8_link.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/word_to_number.hpp"
#include "solver/core/error_stop.hpp"

namespace sol {

namespace {

// HY8WAIT and HY8STOP are one character longer than this, so their last letter goes out with the
// tail and only HY8WAI or HY8STO is written last.
constexpr std::size_t first_word_length = 6;  // "HY8IN ", "HY8OUT": the bytes written last

// Text that is too long is cut and short text is blank-padded, so a long name cannot shift the
// fixed columns after it.
std::string fitted(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

// The rest of the message first, then its first word, so a reader that sees the new first
// word sees the whole message.
void put_message(const Hy8View& view, const std::string& message) {
  // The copies below read 256 bytes whatever the size of the message, so it must come from
  // hy8_message or hy8_request, which fit it to that length.
  unsigned char* block = view.block.address;
  std::memcpy(block + first_word_length, message.data() + first_word_length, hy8_message_length - first_word_length);
  std::atomic_thread_fence(std::memory_order_release);
  std::memcpy(block, message.data(), first_word_length);
}

// The copy is written in place without resizing, so the caller must pass a string that already
// holds 256 characters.
void copy_message(const Hy8View& view, std::string& copy) {
  std::atomic_thread_fence(std::memory_order_acquire);
  std::memcpy(copy.data(), view.block.address, hy8_message_length);
}

// The words are views into the text, which must outlive them. A word over 36 characters is cut,
// but the search resumes after its real end, so the remainder does not become a word of its own.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t p = 0;
  while (static_cast<int>(words.size()) < hy8_max_answer_words) {
    p = text.find_first_not_of(' ', p);
    if (p == std::string_view::npos) break;
    std::size_t e = text.find(' ', p);
    if (e == std::string_view::npos) e = text.size();
    words.push_back(text.substr(p, std::min(e - p, hy8_max_word_length)));
    p = e;
  }
  return words;
}

std::string trimmed(std::string_view text) {
  const std::size_t e = text.find_last_not_of(' ');
  return std::string(e == std::string_view::npos ? std::string_view() : text.substr(0, e + 1));
}

// The name is copied first, so the removal does not depend on what the close leaves in the block
// record.
void release(Hy8View& view) {
  const std::string name = view.block.name;
  zan::platform::shared_block_close(view.block);
  if (!name.empty()) zan::platform::shared_block_remove(name);
  view.open = false;
}

}  // namespace

std::string hy8_block_name(long process_id) {
  return "hy8ExeSharedMemory" + zan::fmt_I(std::labs(process_id), 8, 8);
}

// The widths add up to 30 + 27 + 9 + 189 = 255 characters, and the NUL makes 256.
std::string hy8_parameter_string(std::string_view block_name, std::string_view project_file) {
  std::string s = " -runsharedmemory -MemoryName " + fitted(block_name, 27) + std::string(9, ' ') +
                  fitted(project_file, 189);
  s.push_back('\0');
  return s;
}

std::string hy8_request(std::string_view crossing_name, double HW, double TW) {
  std::string s = "HY8IN " + fitted(crossing_name, 36) + " SI ELEV HW" + zan::fmt_F(HW, 16, 4) + "    " + " TW" +
                  zan::fmt_F(TW, 16, 4) + "    ";
  return fitted(s, hy8_message_length);
}

std::string hy8_message(std::string_view first) { return fitted(first, hy8_message_length); }

// The block still holds the solver's own HY8IN request until the program replies, so false means
// "not yet" and leaves Q untouched.
bool hy8_read_answer(std::string_view copy, double& Q) {
  const std::vector<std::string_view> w = words_of(copy);
  if (w.empty() || w[0] != "HY8OUT") return false;
  // The factor applies to FLOW words that come after the unit: "HY8OUT US FLOW 100" gives 100 x
  // 0.0283168 = 2.83168 m3/s, and without a unit word the value counts as m3/s.
  double factor = 1.0;
  for (std::size_t k = 1; k < w.size(); ++k) {
    if (w[k] == "US") {
      factor = hy8_us_factor;
    } else if (w[k] == "SI") {
      factor = 1.0;
    } else if (w[k] == "FLOW") {
      // Starting at 1 makes a FLOW that is the last word fail as well, since no conversion then
      // runs to clear it.
      int err = 1;
      const double q = k + 1 < w.size() ? zan::word_to_real(w[k + 1], err) : 0.0;
      if (err != 0)
        error_stop("Stopped in hy8_compute: no discharge after FLOW in the answer of the culvert program: " +
                       trimmed(copy),
                   static_cast<long>(k + 1));
      Q = q * factor;
      ++k;
    }
  }
  return true;
}

void hy8_start(Hy8View& view, const std::string& program, const std::string& project_file, int& ok) {
  ok = 0;
  // The reset also puts answer_limit back to its default, so another limit must be set after the
  // start.
  view = {};
  const std::string name = hy8_block_name(zan::platform::current_process_id());
  if (zan::platform::shared_block_create(view.block, name, hy8_block_size) < 0) {
    zan::say("Unknown error starting Culvert calculations");
    zan::say(" *** ERROR: unable to create the shared memory block " + name);
    return;
  }
  // The wait message must be in place before the program starts, so that it does not find a block
  // without a message.
  put_message(view, hy8_message("HY8WAIT "));
  view.parameters = hy8_parameter_string(name, project_file);
  const int rc = zan::platform::child_start(view.child, program, {"-runsharedmemory", "-MemoryName", name, project_file});
  if (rc != 0) {
    zan::say(rc == ENOENT || rc == ENOTDIR ? "Could not find HY8 Culvert Calculation Engine"
                                           : "Unknown error starting Culvert calculations");
    release(view);
    return;
  }
  view.open = true;
  ok = 1;
}

void hy8_compute(Hy8View& view, std::string_view crossing_name, double HW, double TW, double& Q) {
  // The request overwrites the HY8OUT of the previous crossing, so an old answer cannot be taken
  // for the new one.
  put_message(view, hy8_request(crossing_name, HW, TW));
  std::string copy(hy8_message_length, ' ');
  for (long k = 0; k < hy8_spin_polls; ++k) {
    copy_message(view, copy);
    if (hy8_read_answer(copy, Q)) return;
  }
  // The clock starts after the spin, so the limit covers only the sleeping phase.
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    zan::platform::sleep_milliseconds(1);
    copy_message(view, copy);
    if (hy8_read_answer(copy, Q)) return;
    // This check follows the read, so an answer already in the block is used even if the program
    // has since ended.
    if (!zan::platform::child_running(view.child))
      error_stop("Culvert program ended without answering", view.child.exit_status);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (waited > view.answer_limit) error_stop("No answer from the culvert program", static_cast<long>(waited));
  }
}

void hy8_stop(Hy8View& view, int& status) {
  // The message goes out while the block is still mapped; the release must wait until the program
  // has finished.
  if (view.block.address != nullptr) put_message(view, hy8_message("HY8STOP "));
  zan::platform::child_finish(view.child, 1.0);
  release(view);
  status = 0;
}

void hy8_stop_link() {
  // A block that is still mapped is released even when the link is not marked open.
  if (!hy8_view.open && hy8_view.block.address == nullptr) return;
  int status = 0;
  hy8_stop(hy8_view, status);
}

}  // namespace sol
