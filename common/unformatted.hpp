// Fortran unformatted sequential records: a 4-byte little-endian byte count, the bytes, and
// the same count again. A record is composed in a URecord from 4-byte integers, 4- and 8-byte
// reals and blank-padded character fields, then written; reading gives the whole record
// checked against its markers, from which typed values are taken in order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zan {

// Error code of the Stop thrown for a damaged or unexpected record.
inline constexpr long record_error_code = 1;

// One record's bytes and the position of the next value to take.
struct URecord {
  std::vector<unsigned char> bytes;
  std::size_t pos = 0;
};

// Empties the record for composing another one (keeps the allocated space).
void clear(URecord& r);

// ---- Composing (values are appended in little-endian byte order) --------------------------
void put_i32(URecord& r, std::int32_t v);
void put_f32(URecord& r, float v);
void put_f64(URecord& r, double v);
// A CHARACTER(len) field: s blank-padded, or its first len characters when longer.
void put_chars(URecord& r, std::string_view s, std::size_t len);
void put_i32s(URecord& r, std::span<const std::int32_t> v);
void put_f32s(URecord& r, std::span<const float> v);
void put_f64s(URecord& r, std::span<const double> v);

// Writes the record with both markers to the file `name`. A record over 2147483647 bytes
// (which gfortran would split into subrecords) → Stop; a stream that fails → the stop of
// write_failure naming the file. Bytes still in the stream's buffer are the caller's to
// check when it flushes or closes the stream.
void write_record(std::ostream& out, const URecord& r, std::string_view name);
// The same for a record whose bytes (little-endian values) lie elsewhere.
void write_record(std::ostream& out, std::span<const unsigned char> bytes, std::string_view name);

// ---- Reading ------------------------------------------------------------------------------
inline constexpr std::size_t any_length = static_cast<std::size_t>(-1);

// Reads the next record into r (pos back to 0). False when the stream is at its end before
// the record starts. Stop when the file ends inside the record, when the two markers
// disagree, when the record is a gfortran subrecord chain (negative marker), or when
// `expected` bytes were asked for and the record holds another number. `name` (a file
// name, for instance) goes into the messages.
bool read_record(std::istream& in, URecord& r, std::size_t expected = any_length, std::string_view name = {});

// Bytes left to take.
inline std::size_t remaining(const URecord& r) { return r.bytes.size() - r.pos; }

// Taking values in order; taking more bytes than the record has left → Stop.
std::int32_t take_i32(URecord& r);
float take_f32(URecord& r);
double take_f64(URecord& r);
std::string take_chars(URecord& r, std::size_t len);  // as stored, trailing blanks kept
void take_i32s(URecord& r, std::span<std::int32_t> out);
void take_f32s(URecord& r, std::span<float> out);
void take_f64s(URecord& r, std::span<double> out);

}  // namespace zan
