// Map file names by output index, the checked opening of a map, and the header and values
// of the comma-separated maps.
#include "solver/results/map_files.hpp"

#include <bit>
#include <cmath>
#include <cstring>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

std::string map_file_name(std::string_view tag, std::string_view extension, std::string_view index_stop) {
  std::string name = case_data.casename + std::string(tag);
  if (run.ITRANS == 1) {
    const int index = run.ITAPE_int[0];
    if (index < 0 || index > max_map_index) error_stop(index_stop, index);
    name += std::to_string(index);
  }
  return name + std::string(extension);
}

void open_map(int unit, const std::string& name, std::string_view open_error) {
  if (!zan::unit_open(unit, name, zan::FileStatus::whole))
    plain_stop("\n" + std::string(open_error) + name, zan::To::both);
}

OutputColumns value_columns(const CellResultFields& f, std::string_view writer) {
  const OutputColumns selected = selected_columns();
  OutputColumns values;
  for (int k = 0; k < selected.n; ++k) {
    const OutputColumn col = selected.column[static_cast<std::size_t>(k)];
    if (!has_cell_value(col.position)) continue;
    check_cell_value_data(col.position, f, writer);
    values.column[static_cast<std::size_t>(values.n++)] = col;
  }
  return values;
}

namespace {

// v (finite, |v| below 999999999.5) in F19.9: the digits of the exact binary value rounded
// to nine decimals, ties to even, as the general edit (and printf's %.9f) gives them, with
// the minus sign of any negative value, zero included, and a "0" before the point. The
// integer part is exact in a double; the fraction is m 2^-s with m below 2^53, so that
// m 10^9 fits 128 bits and its rounding to an integer is exact. A field that does not fit
// (nine digits and a minus sign) takes the exponent form of its width.
__extension__ typedef unsigned __int128 wide_product;  // GNU C++: m 10^9 needs 83 bits

// Two decimal digits at a time.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the last `count` decimal digits of n backwards, ending at f; returns the first.
char* digits_backwards(char* f, unsigned long long n, int count) {
  for (; count >= 2; count -= 2) {
    const auto pair = static_cast<std::size_t>(n % 100) * 2;
    n /= 100;
    *--f = digit_pairs[pair + 1];
    *--f = digit_pairs[pair];
  }
  if (count == 1) *--f = static_cast<char>('0' + n % 10);
  return f;
}

int decimal_digits(unsigned long long n) {
  int count = 1;
  for (; n >= 10; n /= 10) ++count;
  return count;
}

void fixed_map_field(std::string& line, double v) {
  constexpr int width = 19, decimals = 9;
  constexpr unsigned long long billion = 1000000000ULL;
  const bool minus = std::signbit(v);
  const double a = std::fabs(v);
  const double whole = std::trunc(a);
  auto integer = static_cast<unsigned long long>(whole);
  const double fraction = a - whole;  // exact
  unsigned long long decimal = 0;
  if (fraction > 0) {
    // fraction = m 2^-s, from its bits (s > 52 for a fraction below 1)
    const auto bits = std::bit_cast<unsigned long long>(fraction);
    const auto biased = static_cast<int>(bits >> 52);
    const unsigned long long significand = bits & ((1ULL << 52) - 1);
    const unsigned long long m = biased == 0 ? significand : significand | (1ULL << 52);
    const int s = biased == 0 ? 1074 : 1075 - biased;
    if (s < 128) {
      const wide_product p = static_cast<wide_product>(m) * billion;
      wide_product q = p >> s;
      const wide_product rest = p - (q << s), half = static_cast<wide_product>(1) << (s - 1);
      if (rest > half || (rest == half && (q & 1) != 0)) ++q;
      decimal = static_cast<unsigned long long>(q);
    }  // else below 2^-74: nine decimals of zeros, far from half a unit of the last
    if (decimal == billion) {
      decimal = 0;
      ++integer;
    }
  }
  const int before = decimal_digits(integer);
  if (before + (minus ? 1 : 0) + 1 + decimals > width) {
    // nine digits and a minus sign: the exponent form of the same width, as for larger values
    zan::put_E(line, v, width, decimals + 1, 0, 1);
    return;
  }
  char field[width];
  std::memset(field, ' ', width);
  char* f = digits_backwards(field + width, decimal, decimals);
  *--f = '.';
  f = digits_backwards(f, integer, before);
  if (minus) *--f = '-';
  line.append(field, width);
}

void add_title(std::string& line, std::string_view header) {
  const std::string title = std::string(header) + ",";
  zan::fortran_write(line, "(A20)", std::span<const zan::FArg>({zan::farg(title)}));
}

}  // namespace

std::string comma_map_header(std::string_view label, const OutputColumns& values) {
  std::string line(label);
  // positions 1 to 3 hold entries 1 to 3
  for (int m = pos_x; m <= pos_bed; ++m) add_title(line, output_header(m));
  for (int k = 0; k < values.n; ++k) add_title(line, output_header(values.column[static_cast<std::size_t>(k)].entry));
  return line;
}

void add_map_value(std::string& line, double v) {
  constexpr int width = 19, decimals = 9;
  constexpr double too_wide = 999999999.5;  // F19.9 holds nine digits before the point
  if (!std::isfinite(v)) diverged_stop("A map would hold a value that is no number.");
  line += ',';
  // a finite value too wide for the fixed field keeps its width in the exponent form, which
  // every reader of the comma-separated map takes, instead of a field of asterisks
  if (std::abs(v) >= too_wide) {
    zan::put_E(line, v, width, decimals + 1, 0, 1);
    return;
  }
  fixed_map_field(line, v);
}

void put_exponent_lines(std::string& out, std::span<const double> values, int per_line, int w, int d, int indent) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i % static_cast<std::size_t>(per_line) == 0) {
      if (i > 0) out += '\n';
      out.append(static_cast<std::size_t>(indent), ' ');
    }
    const std::size_t start = out.size();
    zan::put_E(out, values[i], w, d, 0, 1);
    if (out[start] == ' ') continue;
    out.resize(start);
    zan::put_E(out, values[i], w, d - 1, 0, 1);
  }
}

std::string& map_block() {
  static std::string block;  // kept between output times: its pages are touched once a run
  block.clear();
  block.reserve(map_block_bytes + 4096);
  return block;
}

void map_line_end(int unit, std::string& block) {
  block += '\n';
  if (block.size() >= map_block_bytes) map_block_write(unit, block);
}

void map_block_write(int unit, std::string& block) {
  if (block.empty()) return;
  // the unit ends what it writes with the last line's end
  zan::unit_write(unit, std::string_view(block).substr(0, block.size() - 1));
  block.clear();
}

}  // namespace sol
