// Shapefile main files written byte by byte for the tests: a header of 100 bytes and Polygon
// or PolygonZ records, each field in its own byte order (big-endian record numbers and
// lengths, little-endian content), with ways to damage a record: another number, counts or
// ring starts of the test's choosing, a content length that does not fit, the measures left
// out, a null record.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace shptest {

using Bytes = std::vector<unsigned char>;
using Ring = std::vector<std::array<double, 2>>;

inline void put_be32(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<unsigned char>(v >> shift & 0xFF));
}
inline void put_le32(Bytes& b, std::uint32_t v) {
  for (int shift = 0; shift <= 24; shift += 8) b.push_back(static_cast<unsigned char>(v >> shift & 0xFF));
}
inline void put_le64(Bytes& b, double d) {
  std::uint64_t v = 0;
  static_assert(sizeof v == sizeof d);
  std::memcpy(&v, &d, sizeof d);  // the double's bits; the bytes are then laid out by value
  for (int shift = 0; shift <= 56; shift += 8) b.push_back(static_cast<unsigned char>(v >> shift & 0xFF));
}

// The z and measure written for point i of a record, (x, y): z = x + 2 y, m = 100 + i.
inline double point_z(double x, double y) { return x + 2 * y; }
inline double point_m(int i) { return 100.0 + i; }

struct ShpRecord {
  std::vector<Ring> rings;
  bool null_shape = false;                     // shape type 0 and nothing else
  std::uint32_t number = 0;                    // 0: its position in the file
  std::vector<int> starts;                     // ring starts written; empty: those of the rings
  std::optional<int> num_parts, num_points;    // counts written; none: those of the rings
  bool measures = true;                        // PolygonZ: the measure block is written
  std::optional<std::uint32_t> content_words;  // content length written; none: that of the content
  int extra_bytes = 0;                         // zero bytes after the content, counted in its length
};

struct ShpFile {
  int shape_type = 5;
  std::vector<ShpRecord> records;
};

// A record of the rings, numbered `number` (0: by its position).
inline ShpRecord polygon(std::vector<Ring> rings, std::uint32_t number = 0) {
  ShpRecord r;
  r.rings = std::move(rings);
  r.number = number;
  return r;
}

inline ShpRecord null_record() {
  ShpRecord r;
  r.null_shape = true;
  return r;
}

inline ShpFile shp_file(std::vector<ShpRecord> records, int shape_type = 5) {
  ShpFile f;
  f.shape_type = shape_type;
  f.records = std::move(records);
  return f;
}

inline Bytes record_content(const ShpRecord& r, int shape_type) {
  Bytes c;
  if (r.null_shape) {
    put_le32(c, 0);
    return c;
  }
  put_le32(c, static_cast<std::uint32_t>(shape_type));
  double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
  std::vector<int> starts;
  Ring points;
  for (const Ring& ring : r.rings) {
    starts.push_back(static_cast<int>(points.size()));
    for (const auto& p : ring) {
      points.push_back(p);
      xmin = std::min(xmin, p[0]);
      xmax = std::max(xmax, p[0]);
      ymin = std::min(ymin, p[1]);
      ymax = std::max(ymax, p[1]);
    }
  }
  if (!r.starts.empty()) starts = r.starts;
  for (const double v : {xmin, ymin, xmax, ymax}) put_le64(c, v);
  put_le32(c, static_cast<std::uint32_t>(r.num_parts.value_or(static_cast<int>(starts.size()))));
  put_le32(c, static_cast<std::uint32_t>(r.num_points.value_or(static_cast<int>(points.size()))));
  for (const int s : starts) put_le32(c, static_cast<std::uint32_t>(s));
  for (const auto& p : points) {
    put_le64(c, p[0]);
    put_le64(c, p[1]);
  }
  if (shape_type == 15) {
    put_le64(c, -1.0);
    put_le64(c, 1.0);
    for (const auto& p : points) put_le64(c, point_z(p[0], p[1]));
    if (r.measures) {
      put_le64(c, 100.0);
      put_le64(c, 100.0 + static_cast<double>(points.size()));
      for (std::size_t i = 0; i < points.size(); ++i) put_le64(c, point_m(static_cast<int>(i)));
    }
  }
  return c;
}

// The whole file: header (file code 9994, version 1000, the file length in 16-bit words)
// and the records.
inline Bytes shp_bytes(const ShpFile& f) {
  Bytes body;
  for (std::size_t i = 0; i < f.records.size(); ++i) {
    const ShpRecord& r = f.records[i];
    Bytes c = record_content(r, f.shape_type);
    c.resize(c.size() + static_cast<std::size_t>(r.extra_bytes), 0);
    put_be32(body, r.number != 0 ? r.number : static_cast<std::uint32_t>(i + 1));
    put_be32(body, r.content_words.value_or(static_cast<std::uint32_t>(c.size() / 2)));
    body.insert(body.end(), c.begin(), c.end());
  }
  Bytes b;
  put_be32(b, 9994);
  for (int i = 0; i < 5; ++i) put_be32(b, 0);
  put_be32(b, static_cast<std::uint32_t>((100 + body.size()) / 2));
  put_le32(b, 1000);
  put_le32(b, static_cast<std::uint32_t>(f.shape_type));
  for (int i = 0; i < 8; ++i) put_le64(b, 0.0);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

inline void write_bytes(const std::filesystem::path& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline void write_shp(const std::filesystem::path& path, const ShpFile& f) { write_bytes(path, shp_bytes(f)); }

// A closed ring around the rectangle [x0, x1] x [y0, y1], clockwise as outer rings are.
inline Ring rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
}

}  // namespace shptest
