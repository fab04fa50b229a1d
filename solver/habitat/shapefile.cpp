// The shapefile main file. Header, 100 bytes: file code, five unused words and the file
// length (big-endian 32-bit), version and shape type (little-endian 32-bit), the bounds
// Xmin, Ymin, Xmax, Ymax, Zmin, Zmax, Mmin, Mmax (little-endian doubles). Each record: its
// number and its content length in 16-bit words (big-endian), then the content: the shape
// type (0 a null record, which holds nothing else), the box (4 doubles), the numbers of
// parts P and points N, P ring starts counted from 0, N pairs x, y; a PolygonZ record goes on
// with the z range and N z values, and may carry the measure range and N measures. All of
// the content is little-endian. Every number is put together byte by byte in its stated
// order, whatever the order of the host. The content length decides where the next record
// begins, so a record may hold more than is read of it, never less.
#include "solver/habitat/shapefile.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"

namespace sol {

namespace {

constexpr std::size_t shp_header_bytes = 100;
constexpr int shp_file_code = 9994;  // the first word of every shapefile main file
constexpr std::size_t shp_fixed_bytes = 44;  // content before the ring starts: type, box, P, N

using Bytes = std::vector<unsigned char>;

std::uint32_t be_u32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
         static_cast<std::uint32_t>(b[2]) << 8 | static_cast<std::uint32_t>(b[3]);
}

std::int32_t le_i32(const unsigned char* b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                   static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

double le_f64(const unsigned char* b) {
  std::uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = u << 8 | b[i];
  return std::bit_cast<double>(u);
}

// A big-endian word of the header: 0 when its first byte is 128 or more (no such value is
// formed).
int be_word(const unsigned char* b) { return b[0] >= 128 ? 0 : static_cast<int>(be_u32(b)); }

// Up to n bytes at the reading position; fewer at the end of the file. Any other read
// failure ends the run.
std::size_t read_bytes(ShapefileStream& shp, unsigned char* to, std::size_t n) {
  shp.in.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(n));
  if (shp.in.bad()) plain_stop("ERROR reading unit 91");
  return static_cast<std::size_t>(shp.in.gcount());
}

[[noreturn]] void damaged_record(const ShapefileStream& shp, int record, const std::string& what) {
  error_stop(
      "ERROR: record " + std::to_string(record) + " of the SHAPEfile " + shp.name + " " + what + "; read_shapefile",
      record);
}

[[noreturn]] void not_continuous(const ShapefileStream& shp, int record, int number, long code) {
  error_stop("ERROR: Polygon ID in the SHAPEfile is not continuous in read_shapefile: record " +
                 std::to_string(record) + " of " + shp.name + " is numbered " + std::to_string(number),
             code);
}

void read_header(ShapefileStream& shp, const char* short_message, long code) {
  unsigned char h[shp_header_bytes];
  const std::size_t got = read_bytes(shp, h, shp_header_bytes);
  if (got < shp_header_bytes)
    error_stop(std::string(short_message) + ": " + shp.name + " holds " + std::to_string(got) +
                   " bytes, fewer than the 100 of a shapefile header",
               code);
  shp.file_code = be_word(h);
  shp.file_length = be_word(h + 24);
  shp.version = le_i32(h + 28);
  shp.shape_type = le_i32(h + 32);
  for (std::size_t i = 0; i < shp.bounds.size(); ++i) shp.bounds[i] = le_f64(h + 36 + 8 * i);
}

// The number of the next record. False when the records end: at the end of the file, or at
// a number whose first byte is 128 or more. A file that ends inside the number is damaged.
bool read_record_number(ShapefileStream& shp, int record, int& number) {
  unsigned char b[4];
  const std::size_t got = read_bytes(shp, b, 4);
  if (got == 0 || b[0] >= 128) return false;
  if (got < 4) damaged_record(shp, record, "is cut short by the end of the file");
  number = static_cast<int>(be_u32(b));
  return true;
}

// The content of the record whose number was read last: its length, then as many bytes.
void read_record_content(ShapefileStream& shp, int record, Bytes& content) {
  unsigned char b[4];
  if (read_bytes(shp, b, 4) < 4) damaged_record(shp, record, "is cut short by the end of the file");
  const std::uint32_t words = be_u32(b);
  if (b[0] >= 128 || words < 2) damaged_record(shp, record, "has a damaged content length");
  const std::uint64_t bytes = 2 * static_cast<std::uint64_t>(words);
  const std::streamoff at = shp.in.tellg();
  if (at < 0 || static_cast<std::uint64_t>(shp.size - at) < bytes)
    damaged_record(shp, record, "is cut short by the end of the file");
  content.resize(static_cast<std::size_t>(bytes));
  if (read_bytes(shp, content.data(), content.size()) < content.size())
    damaged_record(shp, record, "is cut short by the end of the file");
}

// A record's content checked against its length, and read into `g` when it is given.
// False for a null record.
bool polygon_record(const ShapefileStream& shp, int record, const Bytes& c, ShpPolygon* g) {
  if (le_i32(c.data()) == 0) return false;
  const std::uint64_t size = c.size();
  const auto fewer_bytes = [&] { damaged_record(shp, record, "holds fewer bytes than its parts and points need"); };
  if (size < shp_fixed_bytes) fewer_bytes();
  const std::int32_t P = le_i32(c.data() + 36), N = le_i32(c.data() + 40);
  if (P < 0 || N < 0) damaged_record(shp, record, "has a negative number of parts or points");
  const std::uint64_t p = static_cast<std::uint64_t>(P), n = static_cast<std::uint64_t>(N);
  const bool with_z = shp.shape_type == shape_polygonz;
  const std::uint64_t xy_at = shp_fixed_bytes + 4 * p, z_at = xy_at + 16 * n, m_at = z_at + 16 + 8 * n;
  if (size < (with_z ? m_at : z_at)) fewer_bytes();
  const bool with_m = with_z && size >= m_at + 16 + 8 * n;  // the measures are optional
  for (std::uint64_t k = 0; k < p; ++k) {
    const std::int32_t start = le_i32(c.data() + shp_fixed_bytes + 4 * k);
    if (start < 0 || start > N) damaged_record(shp, record, "has a part that starts outside its points");
  }
  for (std::uint64_t i = 0; i < n; ++i) {
    const double x = le_f64(c.data() + xy_at + 16 * i), y = le_f64(c.data() + xy_at + 16 * i + 8);
    if (!std::isfinite(x) || !std::isfinite(y))
      damaged_record(shp, record,
                     "has point " + std::to_string(i + 1) + " at (" + fmt::format("{}", x) + ", " +
                         fmt::format("{}", y) + "), which is no coordinate");
  }
  if (g == nullptr) return true;

  const unsigned char* b = c.data();
  for (std::size_t i = 0; i < 4; ++i) g->box[i] = le_f64(b + 4 + 8 * i);
  g->num_parts = P;
  g->num_points = N;
  g->part.resize(p);
  for (std::size_t k = 0; k < p; ++k) g->part[k] = le_i32(b + shp_fixed_bytes + 4 * k) + 1;
  g->x.resize(n);
  g->y.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    g->x[i] = le_f64(b + xy_at + 16 * i);
    g->y[i] = le_f64(b + xy_at + 16 * i + 8);
  }
  g->flag_wet.assign(n, 0);
  g->z.assign(n, 0.0);
  g->m.assign(n, 0.0);
  if (with_z) {
    g->z_min = le_f64(b + z_at);
    g->z_max = le_f64(b + z_at + 8);
    for (std::size_t i = 0; i < n; ++i) g->z[i] = le_f64(b + z_at + 16 + 8 * i);
  }
  if (with_m) {
    g->m_min = le_f64(b + m_at);
    g->m_max = le_f64(b + m_at + 8);
    for (std::size_t i = 0; i < n; ++i) g->m[i] = le_f64(b + m_at + 16 + 8 * i);
  }
  return true;
}

}  // namespace

void read_shapefile(const std::string& name, ShapefileStream& shp) {
  if (shp.in.is_open()) shp.in.close();
  shp.in.clear();
  shp.name = name;
  shp.records = shp.NPOLY = 0;
  std::error_code ec;
  if (!std::filesystem::is_directory(name, ec)) shp.in.open(name, std::ios::binary);
  if (!shp.in.is_open()) {
    std::string field = name;  // a field of 80 characters that a longer name overflows
    if (field.size() < 80) field.resize(80, ' ');
    zan::say("Shapefile " + field + " does not exist or is being used by another program");
    error_stop("ERROR in opening SHAPEfile in read_shapefile", 1);
  }
  shp.in.seekg(0, std::ios::end);
  shp.size = shp.in.tellg();
  shp.in.seekg(0);
  read_header(shp, "ERROR: in reading SHAPEFILE headers in read_shapefile", 2);
  const std::string type_is = ": the shape type of " + name + " is " + std::to_string(shp.shape_type);
  if (shp.shape_type == 1 || shp.shape_type == 3)
    error_stop(
        "ERROR: Wrong shapetype: POINT cannot be included in the shapefile; read_shapefile. Only PolyGON is "
        "supported" + type_is + (shp.shape_type == 1 ? " (Point)" : " (PolyLine)"),
        shp.shape_type);
  if (shp.shape_type != shape_polygon && shp.shape_type != shape_polygonz)
    error_stop("ERROR: Wrong shapetype in the shapefile from read_shapefile. Only PolyGON is supported" + type_is +
                   (shp.file_code != shp_file_code
                        ? ", and its file code " + std::to_string(shp.file_code) +
                              " is not the 9994 of a shapefile main file (.shp)"
                        : std::string()),
               shp.shape_type);
  const bool with_z = shp.shape_type == shape_polygonz;

  Bytes content;
  int count = 0, number = 0;
  while (read_record_number(shp, count + 1, number)) {
    ++count;
    if (number != count) not_continuous(shp, count, number, with_z ? 23 : 3);
    read_record_content(shp, count, content);
    if (polygon_record(shp, count, content, nullptr))
      ++shp.NPOLY;
    else
      zan::say("     NOTE: record " + std::to_string(count) + " of the SHAPEfile " + name +
               " is a null shape and is skipped");
  }
  shp.records = count;
}

void read_shapefile_polygonz(ShapefileStream& shp, std::vector<ShpPolygon>& ENpg) {
  shp.in.clear();
  shp.in.seekg(0);
  ENpg.assign(static_cast<std::size_t>(shp.NPOLY), ShpPolygon{});
  read_header(shp, "(ERROR: in reading SHAPEFILE headers in read_shapefile", 10);
  const bool with_z = shp.shape_type == shape_polygonz;
  const auto too_few = [&] {
    const std::string file = ": " + shp.name;
    if (with_z)
      error_stop(
          "ERROR: The SHAPEfile has less records than the numebr of polygons specified in read_shapefile" + file, 21);
    error_stop("ERROR: The SHAPEfile has not records than the numebr of polygons specified in read_shapefile" + file,
               11);
  };
  Bytes content;
  std::size_t filled = 0;
  for (int record = 1; record <= shp.records; ++record) {
    int number = 0;
    if (!read_record_number(shp, record, number)) too_few();
    if (number != record) not_continuous(shp, record, number, with_z ? 22 : 12);
    read_record_content(shp, record, content);
    ShpPolygon g;
    if (!polygon_record(shp, record, content, &g)) continue;
    if (filled < ENpg.size()) ENpg[filled] = std::move(g);
    ++filled;
  }
  if (filled != ENpg.size()) too_few();
  shp.in.close();
  long long points = 0;
  for (const ShpPolygon& g : ENpg) points += g.num_points;
  zan::say(zan::ffmt("(A,2I10)", "     Total number of Polygons and Points: ", shp.NPOLY, points));
}

int find_polygon(double x, double y, std::span<const ShpPolygon> ENpg) {
  for (std::size_t i = 0; i < ENpg.size(); ++i) {
    const ShpPolygon& g = ENpg[i];
    if (g.num_points == 0) continue;
    if (x < g.box[0] || x > g.box[2] || y < g.box[1] || y > g.box[3]) continue;
    const int found = static_cast<int>(i) + 1;
    int crossings = 0;
    for (int k = 1; k <= g.num_parts; ++k) {
      const int s = g.part[static_cast<std::size_t>(k - 1)];
      const int e = k < g.num_parts ? g.part[static_cast<std::size_t>(k)] - 1 : g.num_points;
      for (int j = s; j < e; ++j) {
        const double x1 = g.x[static_cast<std::size_t>(j - 1)], y1 = g.y[static_cast<std::size_t>(j - 1)];
        const double x2 = g.x[static_cast<std::size_t>(j)], y2 = g.y[static_cast<std::size_t>(j)];
        if (y1 != y2) {
          if (std::min(y1, y2) < y && y <= std::max(y1, y2)) {
            const double xc = x1 + (y - y1) * (x2 - x1) / (y2 - y1);
            if (xc == x) return found;
            if (xc > x) ++crossings;
          }
        } else if (y == y1 && std::min(x1, x2) <= x && x <= std::max(x1, x2)) {
          return found;
        }
      }
    }
    if (crossings % 2 == 1) return found;
  }
  return 0;
}

}  // namespace sol
