// wordrd and split_words: reading an answer line sequentially or by keyword search in the
// control file, and splitting it into words (blanks, commas and tabs separate; double
// quotes group; "!" where a word would begin ends the line).
#include "preprocessor/core/wordrd.hpp"

#include "common/text.hpp"
#include "common/units.hpp"
#include "common/word_split.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"

namespace pre {

namespace {

void sequential_read(WordBuf& wb, int unit) {
  pd.eof_flag = 0;
  int comments = 0;
  std::string line;
  for (;;) {
    if (!zan::unit_read_line(unit, line)) {
      pd.eof_flag = 1;
      return;
    }
    if (line.size() > line_length) line.resize(line_length);
    if (line.size() >= 2 && line[0] == '/' && line[1] == '/') {
      if (++comments > max_comment_lines) fatal_stop("No more than 100 comment lines allowed", 1);
      continue;
    }
    break;
  }
  pd.line_buf = line;
  if (zan::last_nonblank(line) == 0) {
    // an empty answer: the previous words stay in place
    wb.nwords = 0;
    pd.line_buf.clear();
    return;
  }
  if (split_words(line, wb)) fatal_stop("more than 40 words detected in a single line; wordrd", 2);
}

// Decodes the ids of a keyword-search mode.
void search_ids(int mode, int& id1, int& id2) {
  const int q = mode / 100;
  if (q <= 100) {
    id1 = q;
    id2 = 0;
  } else {
    id1 = q / 100;
    id2 = q % 100;
  }
}

// Removes word 1 when it is the integer id; false when the line is not the card.
bool take_id(WordBuf& wb, int id) {
  int err = 0;
  if (wb.nwords == 0 || word_to_int(wb.words[0], err) != id || err != 0) return false;
  for (int k = 1; k < wb.nwords; ++k) {
    wb.words[k - 1] = wb.words[k];
    wb.quoted[k - 1] = wb.quoted[k];
  }
  --wb.nwords;
  return true;
}

void keyword_search(int mode, std::string_view key, WordBuf& wb, int unit) {
  // A search starts afresh: a card missing earlier says nothing about this one.
  pd.eof_flag = 0;
  int id1 = 0, id2 = 0;
  search_ids(mode, id1, id2);
  const std::string ukey = zan::upcased(zan::trim_right(key));
  const std::size_t kl = ukey.size();

  zan::unit_rewind(unit);
  std::string line;
  while (zan::unit_read_line(unit, line)) {
    if (line.size() > line_length) line.resize(line_length);
    if (line.size() < kl || zan::upcased(std::string_view(line).substr(0, kl)) != ukey) continue;
    // The rest of the card word (such as "UNIT" of "GRIDUNIT") is not a value.
    std::string work = line.substr(kl);
    for (char& c : work) {
      if (zan::is_word_separator(c)) break;
      c = ' ';
    }
    if (split_words(work, wb)) fatal_stop("more than 40 words detected in a single line; wordrd", 1);
    if (id1 != 0 && !take_id(wb, id1)) continue;
    if (id2 != 0 && !take_id(wb, id2)) continue;
    pd.line_buf.clear();
    for (int k = 0; k < wb.nwords; ++k) {
      if (k > 0) pd.line_buf += ' ';
      pd.line_buf += wb.quoted[k] ? '"' + wb.words[k] + '"' : wb.words[k];
    }
    return;
  }
  pd.eof_flag = 1;
}

}  // namespace

void wordrd(int mode, std::string_view key, WordBuf& wb, int unit) {
  pd.unanswered_question.clear();  // this answer is read, not taken empty
  if (mode % 100 == 3)
    keyword_search(mode, key, wb, unit);
  else
    sequential_read(wb, unit);
}

bool split_words(std::string_view text, WordBuf& wb) {
  std::array<zan::WordPlace, max_words> places;
  const zan::LineWords found = zan::split_line(text, zan::WordRules::quoted, places);
  wb.nwords = static_cast<int>(found.count);
  for (std::size_t k = 0; k < found.count; ++k) {
    const zan::WordPlace& w = places[k];
    wb.words[k].assign(text.data() + w.first, w.size);
    wb.word_cols[k] = {static_cast<int>(w.first) + 1, static_cast<int>(w.first + w.size)};
    wb.quoted[k] = w.quoted;
  }
  for (std::size_t k = found.count; k < wb.words.size(); ++k) {
    wb.words[k].clear();
    wb.quoted[k] = false;
  }
  return found.overflow;
}

}  // namespace pre
