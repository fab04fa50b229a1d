// Unformatted sequential records: the byte layout of a file written by gfortran, round trips
// of every value kind, the damaged or unexpected records that must stop the run (marker
// mismatch, truncation, wrong length, taking past the end) or report end of file, and a
// stream that cannot take a record.
#include "common/unformatted.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/fatal.hpp"

namespace {

// Written by gfortran 12 (form='unformatted', access='sequential'):
//   integer :: n = -2;  real(8) :: x = 1.5d0;  character(len=8) :: name = 'ab'
//   write(10) n, x, name, 258
//   write(10)
//   write(10) 0.25, 7          (default REAL, i.e. 4 bytes)
const unsigned char gfortran_file[] = {
    0x18, 0x00, 0x00, 0x00, 0xfe, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xf8, 0x3f, 0x61, 0x62, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x02, 0x01, 0x00, 0x00,
    0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x80, 0x3e, 0x07, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00};

std::string bytes_of(const unsigned char* p, std::size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// The Stop message of f(), or "" when it does not stop.
template <class F>
std::string stop_message(F f) {
  try {
    f();
  } catch (const zan::Stop& s) {
    EXPECT_EQ(s.kind, zan::Stop::fatal);
    EXPECT_EQ(s.code, zan::record_error_code);
    return s.what();
  }
  return {};
}

TEST(Unformatted, WritesTheBytesGfortranWrites) {
  std::ostringstream out;
  zan::URecord r;
  zan::put_i32(r, -2);
  zan::put_f64(r, 1.5);
  zan::put_chars(r, "ab", 8);
  zan::put_i32(r, 258);
  zan::write_record(out, r, "gfortran.bin");
  zan::clear(r);
  zan::write_record(out, r, "gfortran.bin");
  zan::put_f32(r, 0.25f);
  zan::put_i32(r, 7);
  zan::write_record(out, r, "gfortran.bin");
  EXPECT_EQ(out.str(), bytes_of(gfortran_file, sizeof gfortran_file));
}

TEST(Unformatted, ReadsTheGfortranFile) {
  std::istringstream in(bytes_of(gfortran_file, sizeof gfortran_file));
  zan::URecord r;
  ASSERT_TRUE(zan::read_record(in, r, 24));
  EXPECT_EQ(zan::take_i32(r), -2);
  EXPECT_EQ(zan::take_f64(r), 1.5);
  EXPECT_EQ(zan::take_chars(r, 8), "ab      ");
  EXPECT_EQ(zan::take_i32(r), 258);
  EXPECT_EQ(zan::remaining(r), 0u);
  ASSERT_TRUE(zan::read_record(in, r));
  EXPECT_EQ(zan::remaining(r), 0u);
  ASSERT_TRUE(zan::read_record(in, r, 8));
  EXPECT_EQ(zan::take_f32(r), 0.25f);
  EXPECT_EQ(zan::take_i32(r), 7);
  EXPECT_FALSE(zan::read_record(in, r));  // end of file is reported, not thrown
  EXPECT_FALSE(zan::read_record(in, r));
}

TEST(Unformatted, RoundTripsArraysAndCharacterFields) {
  const std::vector<std::int32_t> ints = {0, 1, -1, std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max()};
  const std::vector<double> reals = {0.0, -0.0, 1e-310, -1.7976931348623157e308, 0.1,
                                     std::numeric_limits<double>::infinity()};
  const std::vector<float> singles = {1.5f, -3.25e-20f};
  std::stringstream file;
  zan::URecord w;
  zan::put_i32s(w, ints);
  zan::put_f64s(w, reals);
  zan::put_f32s(w, singles);
  zan::put_chars(w, "longer than the field", 6);
  zan::put_chars(w, "", 3);
  zan::write_record(file, w, "round.bin");
  const std::size_t length = ints.size() * 4 + reals.size() * 8 + singles.size() * 4 + 9;
  EXPECT_EQ(w.bytes.size(), length);

  zan::URecord r;
  ASSERT_TRUE(zan::read_record(file, r, length, "round.bin"));
  std::vector<std::int32_t> ints_back(ints.size());
  std::vector<double> reals_back(reals.size());
  std::vector<float> singles_back(singles.size());
  zan::take_i32s(r, ints_back);
  zan::take_f64s(r, reals_back);
  zan::take_f32s(r, singles_back);
  EXPECT_EQ(ints_back, ints);
  for (std::size_t k = 0; k < reals.size(); ++k) {
    EXPECT_EQ(reals_back[k], reals[k]);
    EXPECT_EQ(std::signbit(reals_back[k]), std::signbit(reals[k]));
  }
  EXPECT_EQ(singles_back, singles);
  EXPECT_EQ(zan::take_chars(r, 6), "longer");
  EXPECT_EQ(zan::take_chars(r, 3), "   ");
  EXPECT_FALSE(zan::read_record(file, r));
}

TEST(Unformatted, DamagedRecordsStop) {
  const std::string good = bytes_of(gfortran_file, 32);  // the first record only
  struct Case {
    std::string bytes;
    const char* problem;  // words the message must hold
  };
  std::string mismatch = good;
  mismatch[28] = 0x19;
  const Case cases[] = {
      {good.substr(0, 2), "marker"},
      {good.substr(0, 20), "cut short"},
      {good.substr(0, 30), "closing marker"},
      {good.substr(0, 28), "closing marker"},
      {mismatch, "disagree"},
      {std::string("\xff\xff\xff\xff", 4), "subrecords"},
      // a damaged marker that claims nearly 2 GiB before a few bytes: refused for what the
      // file holds, without taking the memory the marker asks for
      {std::string("\xff\xff\xff\x7f", 4) + "0123456789", "cut short after 10 bytes"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    zan::URecord r;
    const std::string message = stop_message([&] { zan::read_record(in, r, zan::any_length, "mesh.bin"); });
    EXPECT_NE(message.find(c.problem), std::string::npos) << "message: " << message;
    EXPECT_NE(message.find("mesh.bin"), std::string::npos) << "message: " << message;
  }
}

TEST(Unformatted, AStreamThatFailsStopsNamingTheFile) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  zan::URecord r;
  zan::put_i32(r, 1);
  EXPECT_EQ(stop_message([&] { zan::write_record(out, r, "run_RST1.dat"); }),
            "unable to write file! name: run_RST1.dat");
}

TEST(Unformatted, UnexpectedLengthsStop) {
  std::istringstream in(bytes_of(gfortran_file, sizeof gfortran_file));
  zan::URecord r;
  EXPECT_NE(stop_message([&] { zan::read_record(in, r, 20); }).find("expected"), std::string::npos);

  std::istringstream again(bytes_of(gfortran_file, sizeof gfortran_file));
  ASSERT_TRUE(zan::read_record(again, r));
  zan::take_i32(r);
  zan::take_f64(r);
  zan::take_chars(r, 8);
  EXPECT_NE(stop_message([&] { zan::take_f64(r); }).find("past its end"), std::string::npos);
  EXPECT_EQ(zan::remaining(r), 4u);  // a refused take leaves the position where it was
  std::vector<std::int32_t> two(2);
  EXPECT_FALSE(stop_message([&] { zan::take_i32s(r, two); }).empty());
  EXPECT_FALSE(stop_message([&] { zan::take_chars(r, 5); }).empty());
  EXPECT_EQ(zan::take_i32(r), 258);
  EXPECT_FALSE(stop_message([&] { zan::take_i32(r); }).empty());

  ASSERT_TRUE(zan::read_record(again, r));  // the empty record
  EXPECT_FALSE(stop_message([&] { zan::take_chars(r, 1); }).empty());
}

}  // namespace
