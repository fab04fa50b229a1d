// wordrd and split_words: reading an answer line sequentially or by keyword search in the
// control file, and splitting it into words (blanks, commas and tabs separate; double
// quotes group; "!" where a word would begin ends the line).
#include "preprocessor/core/wordrd.hpp"

#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"

namespace pre {

namespace {

bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t'; }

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
  for (int k = 1; k < wb.nwords; ++k) wb.words[k - 1] = wb.words[k];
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
      if (is_separator(c)) break;
      c = ' ';
    }
    if (split_words(work, wb)) fatal_stop("more than 40 words detected in a single line; wordrd", 1);
    if (id1 != 0 && !take_id(wb, id1)) continue;
    if (id2 != 0 && !take_id(wb, id2)) continue;
    pd.line_buf.clear();
    for (int k = 0; k < wb.nwords; ++k) {
      if (k > 0) pd.line_buf += ' ';
      pd.line_buf += wb.words[k];
    }
    return;
  }
  pd.eof_flag = 1;
}

}  // namespace

void wordrd(int mode, std::string_view key, WordBuf& wb, int unit) {
  if (mode % 100 == 3)
    keyword_search(mode, key, wb, unit);
  else
    sequential_read(wb, unit);
}

bool split_words(std::string_view text, WordBuf& wb) {
  for (std::string& w : wb.words) w.clear();
  wb.nwords = 0;
  enum { between, plain, quoted } state = between;
  bool quote_opened = false;
  bool overflow = false;
  const int n = static_cast<int>(zan::last_nonblank(text));

  auto begin_word = [&](int col) {
    if (wb.nwords == max_words) {
      overflow = true;
      return false;
    }
    wb.word_cols[wb.nwords] = {col, col - 1};
    ++wb.nwords;
    return true;
  };
  auto end_word = [&](int col) { wb.word_cols[wb.nwords - 1][1] = col; };

  for (int i = 1; i <= n + 1 && !overflow; ++i) {
    const char c = i <= n ? text[i - 1] : ' ';  // the end of the text acts as one more blank
    if (quote_opened) {
      quote_opened = false;
      if (c == '"') {  // an empty pair of quotes is no word
        --wb.nwords;
        state = between;
        continue;
      }
      continue;  // first character of the quoted word
    }
    if (state == between) {
      if (c == '!') break;
      if (is_separator(c)) continue;
      if (c == '"') {
        if (!begin_word(i + 1)) break;
        state = quoted;
        quote_opened = true;
      } else {
        if (!begin_word(i)) break;
        state = plain;
      }
    } else if (state == quoted) {
      if (c == '"') {
        end_word(i - 1);
        state = between;
      }
    } else {  // plain
      if (c == '"') {
        end_word(i - 1);
        if (!begin_word(i + 1)) break;
        state = quoted;
        quote_opened = true;
      } else if (is_separator(c)) {
        end_word(i - 1);
        state = between;
      }
    }
  }
  // A quoted word without its closing quote takes the rest of the line.
  if (state == quoted && !overflow && wb.nwords > 0) end_word(n);

  for (int k = 0; k < wb.nwords; ++k) {
    const int first = wb.word_cols[k][0], last = wb.word_cols[k][1];
    if (last >= first) wb.words[k].assign(text.substr(first - 1, last - first + 1));
  }
  return overflow;
}

}  // namespace pre
