// Fortran unformatted sequential records: composing, writing, reading and taking values.
// Values are stored little-endian whatever the host; on a little-endian host arrays are
// copied as a block.
#include "common/unformatted.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>

#include "common/fatal.hpp"
#include "common/units.hpp"

namespace zan {

namespace {

// Every stop for a damaged or unexpected record goes through here, so all of them carry
// record_error_code. It never returns, which lets the checks below carry on without an else
// branch.
[[noreturn]] void record_stop(std::string message) {
  throw Stop(Stop::fatal, std::move(message), {}, record_error_code);
}

constexpr std::size_t read_piece = std::size_t{1} << 20;  // bytes read at a time

std::string where(std::string_view name) {
  return name.empty() ? std::string("unformatted file") : fmt::format("unformatted file {}", name);
}

// Appends n values of `size` bytes each, from host order to little-endian.
void append(URecord& r, const void* data, std::size_t size, std::size_t n) {
  const auto* src = static_cast<const unsigned char*>(data);
  if constexpr (std::endian::native == std::endian::little) {
    // The values already have the stored byte order here, so their raw bytes go straight to the
    // end of the record.
    r.bytes.insert(r.bytes.end(), src, src + size * n);  // copied once, not cleared first
  } else {
    // The old size is kept as an offset, and dst is formed only after the resize, because growing
    // the vector may move its bytes.
    const std::size_t at = r.bytes.size();
    r.bytes.resize(at + size * n);
    unsigned char* dst = r.bytes.data() + at;
    // Each value is reversed within its own `size` bytes while the values keep their order: with
    // size 4, stored byte 0 comes from host byte 3.
    for (std::size_t k = 0; k < n; ++k)
      for (std::size_t b = 0; b < size; ++b) dst[k * size + b] = src[k * size + size - 1 - b];
  }
}

// Stops when fewer than `want` bytes of the record are left.
void check_left(const URecord& r, std::size_t want) {
  // The subtraction in remaining() cannot wrap as long as pos stays within the record; extract and
  // take_chars keep it there by checking before they advance.
  if (want > remaining(r)) {
    record_stop(fmt::format("unformatted record of {} bytes read past its end ({} bytes wanted at byte {})",
                            r.bytes.size(), want, r.pos));
  }
}

// Takes n values of `size` bytes each into host order.
void extract(URecord& r, void* data, std::size_t size, std::size_t n) {
  // The whole batch is checked before a byte is copied, so a stop leaves both the destination and
  // r.pos as they were.
  const std::size_t want = size * n;
  check_left(r, want);
  auto* dst = static_cast<unsigned char*>(data);
  const unsigned char* src = r.bytes.data() + r.pos;
  if constexpr (std::endian::native == std::endian::little) {
    // An empty span may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (want > 0) std::memcpy(dst, src, want);
  } else {
    for (std::size_t k = 0; k < n; ++k)
      for (std::size_t b = 0; b < size; ++b) dst[k * size + b] = src[k * size + size - 1 - b];
  }
  r.pos += want;
}

void marker_bytes(unsigned char out[4], std::uint32_t n) {
  // Lowest byte first on any host: 300 (0x12C) becomes 2C 01 00 00.
  for (int b = 0; b < 4; ++b) out[b] = static_cast<unsigned char>(n >> (8 * b));
}

std::uint32_t marker_value(const unsigned char in[4]) {
  std::uint32_t n = 0;
  // The cast comes before the shift because a byte would otherwise promote to int, and a high byte
  // of 0x80 or more would shift into its sign bit.
  for (int b = 0; b < 4; ++b) n |= static_cast<std::uint32_t>(in[b]) << (8 * b);
  return n;
}

}  // namespace

void clear(URecord& r) {
  r.bytes.clear();
  r.pos = 0;
}

void put_i32(URecord& r, std::int32_t v) { append(r, &v, 4, 1); }
void put_f32(URecord& r, float v) { append(r, &v, 4, 1); }
void put_f64(URecord& r, double v) { append(r, &v, 8, 1); }
void put_i32s(URecord& r, std::span<const std::int32_t> v) { append(r, v.data(), 4, v.size()); }
void put_f32s(URecord& r, std::span<const float> v) { append(r, v.data(), 4, v.size()); }
void put_f64s(URecord& r, std::span<const double> v) { append(r, v.data(), 8, v.size()); }

void put_chars(URecord& r, std::string_view s, std::size_t len) {
  // n never exceeds len, so the padding count len - n cannot wrap: "ab" with len 4 gives two
  // characters and two blanks, "abcdef" gives "abcd" and none.
  const std::size_t n = s.size() < len ? s.size() : len;
  r.bytes.insert(r.bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  r.bytes.insert(r.bytes.end(), len - n, static_cast<unsigned char>(' '));
}

void write_record(std::ostream& out, const URecord& r, std::string_view name) {
  write_record(out, std::span<const unsigned char>(r.bytes), name);
}

void write_record(std::ostream& out, std::span<const unsigned char> bytes, std::string_view name) {
  // Tested before anything is written, so an oversized record leaves no stray marker in the
  // stream.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    record_stop(fmt::format("unformatted record of {} bytes is too long", bytes.size()));
  unsigned char marker[4];
  marker_bytes(marker, static_cast<std::uint32_t>(bytes.size()));
  // Cleared so that an error left by an earlier call is not reported as the reason for this
  // failure.
  errno = 0;
  out.write(reinterpret_cast<const char*>(marker), 4);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.write(reinterpret_cast<const char*>(marker), 4);
  // One test covers all three writes, since a failed stream stays failed and ignores the later
  // ones.
  if (!out) write_failure(name, errno);
}

bool read_record(std::istream& in, URecord& r, std::size_t expected, std::string_view name) {
  r.pos = 0;
  r.bytes.clear();
  unsigned char head[4];
  in.read(reinterpret_cast<char*>(head), 4);
  const std::streamsize got = in.gcount();
  // Only zero bytes count as a regular end of file; one to three bytes mean a marker was cut off.
  if (got == 0) return false;
  if (got < 4) record_stop(fmt::format("{}: ends inside a record marker", where(name)));
  const std::uint32_t lead = marker_value(head);
  // A negative marker read as unsigned lies above 2147483647, so this one comparison catches it.
  if (lead > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
    record_stop(fmt::format("{}: record split into subrecords (over 2 GiB) is not supported", where(name)));
  if (expected != any_length && lead != expected)
    record_stop(fmt::format("{}: record of {} bytes where {} were expected", where(name), lead, expected));
  // Read in pieces: a damaged marker that claims a huge record costs no more memory than
  // the file really holds.
  std::size_t have = 0;
  while (have < lead) {
    // A record of 2500000 bytes comes in pieces of 1048576, 1048576 and 402848; an empty record
    // skips the loop and goes on to its closing marker.
    const std::size_t want = std::min<std::size_t>(read_piece, lead - have);
    r.bytes.resize(have + want);
    in.read(reinterpret_cast<char*>(r.bytes.data() + have), static_cast<std::streamsize>(want));
    have += static_cast<std::size_t>(in.gcount());
    // The vector was grown for a full piece, so a count below its size means the file ended early.
    if (have < r.bytes.size())
      record_stop(fmt::format("{}: record of {} bytes is cut short after {} bytes", where(name), lead, have));
  }
  unsigned char tail[4];
  in.read(reinterpret_cast<char*>(tail), 4);
  if (in.gcount() != 4)
    record_stop(fmt::format("{}: record of {} bytes has no closing marker", where(name), lead));
  const std::uint32_t trail = marker_value(tail);
  if (trail != lead)
    record_stop(fmt::format("{}: record markers disagree ({} bytes before, {} after)", where(name), lead, trail));
  return true;
}

std::int32_t take_i32(URecord& r) {
  std::int32_t v;
  extract(r, &v, 4, 1);
  return v;
}
float take_f32(URecord& r) {
  float v;
  extract(r, &v, 4, 1);
  return v;
}
double take_f64(URecord& r) {
  double v;
  extract(r, &v, 8, 1);
  return v;
}
void take_i32s(URecord& r, std::span<std::int32_t> out) { extract(r, out.data(), 4, out.size()); }
void take_f32s(URecord& r, std::span<float> out) { extract(r, out.data(), 4, out.size()); }
void take_f64s(URecord& r, std::span<double> out) { extract(r, out.data(), 8, out.size()); }

std::string take_chars(URecord& r, std::size_t len) {
  // Must come before the string is built, as its constructor reads len bytes from the record at
  // once.
  check_left(r, len);
  std::string s(reinterpret_cast<const char*>(r.bytes.data() + r.pos), len);
  r.pos += len;
  return s;
}

}  // namespace zan
