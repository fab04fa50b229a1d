// text_layer_bench: the preprocessor's text layer on a generated triangle mesh (1 M cells by
// default). Writes a 2DM mesh and a script into a folder, then times, in one process, the
// 2DM read (layout check, both passes), the connectivity (faces, cells of each face), the
// case-file write and the whole preprocessor run, next to a plain std::from_chars parse of
// the same 2DM file and a plain std::to_chars write of the same numbers as the case file.
// Usage: text_layer_bench FOLDER [CELLS [ROUNDS]]: CELLS (1 M) rounded to a grid of
// 2 x nx x ny triangles; each figure is the best of ROUNDS (3) runs.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/units.hpp"
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/driver/pkopre.hpp"
#include "preprocessor/driver/set_defaults.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"
#include "preprocessor/mesh/rd_sms_2dm.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string case_name = "bench";

// Answers of the whole run: inlet on nodestring 1, exit at a fixed level on nodestring 2.
const std::string script =
    "// Simulation Description (not used by ZAN):\n\"Text layer bench\"\n"
    "FLOW\n0\nUNSTEADY\n0 1 1\nPARA\n0.7\nMETER\nbench.2dm SMS\nDRY\nCONSTANT\n0.03\n\n"
    "INLET-Q\n5 SI\nEXIT-H\n3.5 SI\n\n\n\nZANC SI\n\n0.5\n";
const std::string boundary_answers = "INLET-Q\n5 SI\nEXIT-H\n3.5 SI\n";

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void append_int(std::string& out, long long v) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void append_real(std::string& out, double v, int precision) {
  char buf[40];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision).ptr);
}

void write_file(const fs::path& path, std::string_view text) {
  std::ofstream f(path, std::ios::binary);
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!f.flush()) {
    std::cerr << "cannot write " << path << "\n";
    std::exit(1);
  }
}

std::string read_whole(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::string text(fs::file_size(path), '\0');
  f.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

// A channel of nx x ny squares, each cut into two triangles, on a gentle slope; nodestring 1
// is the upstream side, 2 the downstream side, ten nodes per NS card as mesh editors write.
void write_mesh(const fs::path& path, int nx, int ny) {
  std::string out = "MESH2D\n";
  const auto vertex = [nx](int i, int j) { return j * (nx + 1) + i + 1; };
  long long cell = 0;
  const auto element = [&](int a, int b, int c) {
    out += "E3T ";
    append_int(out, ++cell);
    for (int v : {a, b, c}) {
      out += ' ';
      append_int(out, v);
    }
    out += " 1\n";
  };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      element(vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1));
      element(vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1));
    }
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      out += "ND ";
      append_int(out, vertex(i, j));
      for (double v : {1.5 * i, 1.25 * j, 10.0 - 0.001 * i}) {
        out += ' ';
        append_real(out, v, 8);
      }
      out += '\n';
    }
  for (int id = 1; id <= 2; ++id) {
    const int i = id == 1 ? 0 : nx;
    for (int j = 0; j <= ny; ++j) {
      if (j % 10 == 0) out += j == 0 ? "NS" : "\nNS";
      out += ' ';
      append_int(out, j == ny ? -vertex(i, j) : vertex(i, j));
    }
    out += ' ';
    append_int(out, id);
    out += '\n';
  }
  write_file(path, out);
}

// Every number of the 2DM cards converted with from_chars into arrays, as a reader that
// trusts its input would, the file read in blocks of 1 MiB: the floor for the 2DM reader.
double plain_parse(const fs::path& path) {
  const Clock::time_point start = Clock::now();
  const std::size_t bytes = fs::file_size(path);
  std::vector<int> ints;
  std::vector<double> reals;
  ints.reserve(bytes / 6);
  reals.reserve(bytes / 16);
  const auto parse_line = [&](const char* p, const char* eol) {
    const char* q = p;
    while (q < eol && *q != ' ') ++q;
    const bool vertex = q - p == 2 && p[0] == 'N' && p[1] == 'D';
    for (int field = 0; q < eol; ++field) {
      while (q < eol && *q == ' ') ++q;
      if (q == eol) break;
      if (vertex && field > 0) {
        double v = 0;
        q = std::from_chars(q, eol, v).ptr;
        reals.push_back(v);
      } else {
        int v = 0;
        q = std::from_chars(q, eol, v).ptr;
        ints.push_back(v);
      }
      while (q < eol && *q != ' ') ++q;  // text such as the MESH2D header
    }
  };
  std::ifstream f(path, std::ios::binary);
  std::vector<char> block(std::size_t{1} << 20);
  std::size_t kept = 0;  // bytes of a line begun in the block before
  for (;;) {
    f.read(block.data() + kept, static_cast<std::streamsize>(block.size() - kept));
    const std::size_t got = static_cast<std::size_t>(f.gcount());
    const char* p = block.data();
    const char* const end = p + kept + got;
    for (;;) {
      const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (eol == nullptr) break;
      parse_line(p, eol);
      p = eol + 1;
    }
    kept = static_cast<std::size_t>(end - p);
    if (got == 0) {
      if (kept > 0) parse_line(p, end);  // a last line without its end
      break;
    }
    std::memmove(block.data(), p, kept);
  }
  return seconds_since(start);
}

// The bulk numbers of the case file (cell-vertex and face-vertex lists, vertex coordinates,
// per-cell integers and reals) written with to_chars, eight to a line, and put on a file a
// megabyte at a time: the floor for the case-file writer.
double plain_write(const fs::path& path) {
  using pre::msh;
  const Clock::time_point start = Clock::now();
  std::ofstream f(path, std::ios::binary);
  std::string out;
  const std::size_t block = std::size_t{1} << 20;
  out.reserve(block + 200);
  int on_line = 0;
  const auto end_value = [&] {
    if (++on_line < 8) {
      out += ' ';
      return;
    }
    out += '\n';
    on_line = 0;
    if (out.size() < block) return;
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    out.clear();
  };
  for (int k = 1; k <= msh.NCELLT; ++k) append_int(out, msh.LCLVT1[k + 1] - msh.LCLVT1[k]), end_value();
  for (int k = 1; k <= msh.NCLVT; ++k) append_int(out, msh.LCLVT2[k]), end_value();
  for (int k = 1; k <= 2 * msh.NFACET; ++k) append_int(out, msh.LFCVT2[k]), end_value();
  for (int iv = 1; iv <= msh.NVERTT; ++iv) {
    append_int(out, iv), end_value();
    for (double v : {msh.X[iv], msh.Y[iv], msh.ELEV[iv]}) append_real(out, v, 16), end_value();
  }
  for (int ic = 1; ic <= msh.NCELLT; ++ic) append_int(out, msh.CELL_TYPE[ic]), end_value();
  for (int ic = 1; ic <= msh.NCELLT; ++ic) append_int(out, msh.cell_init[ic]), end_value();
  for (int ic = 1; ic <= msh.NCELLT; ++ic) append_real(out, msh.MANNING[ic], 6), end_value();
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!f.flush()) {
    std::cerr << "cannot write " << path << "\n";
    std::exit(1);
  }
  return seconds_since(start);
}

// A fresh preprocessor state that reads from the keyboard text `answers`, with the screen
// and the answer echo out of the way.
void fresh_state(std::istringstream& answers, std::ostringstream& screen, const fs::path& echo) {
  zan::units_reset();
  pre::pd = pre::PreData{};
  pre::set_defaults();
  zan::units.keyboard = &answers;
  zan::units.screen = &screen;
  pre::pd.MODE_TYPE = 2;
  pre::pd.unit_in = pre::unit_keyboard;
  pre::pd.case_name = case_name;
  if (!zan::unit_open(pre::unit_echo, echo, zan::FileStatus::unknown)) {
    std::cerr << "cannot open " << echo << "\n";
    std::exit(1);
  }
}

struct Phases {
  double read = 0, connectivity = 0;
};

// The 2DM read and the connectivity as the mesh and boundary sections run them.
Phases mesh_phases(const fs::path& folder) {
  std::istringstream answers(boundary_answers);
  std::ostringstream screen;
  fresh_state(answers, screen, folder / "bench_echo.dat");
  pre::pd.hydro_file = "bench.2dm";
  pre::WordBuf wb;
  Phases t;
  Clock::time_point start = Clock::now();
  pre::pd.IGFORM = 4;
  pre::allocate_single_block();
  pre::rd_sms_version();
  if (pre::msh.mesh_version == pre::sms_layout_10p1)
    pre::rd_sms_v10p1_1();
  else
    pre::rd_sms_v11_1();
  pre::allocate_nodestring_mesh();
  pre::rd_sms_2dm2(pre::sms_store_all);
  t.read = seconds_since(start);

  // the boundary faces along the nodestrings come first, as in the boundary section
  pre::pd.nvar_bd = pre::pd.nvar_flow = 1;
  pre::pd.RBND.assign(pre::MaxBdf, 0.0);
  pre::bound_2dm(wb);
  start = Clock::now();
  pre::mesh_lfcvt();
  pre::mesh_connectivity_pre();
  t.connectivity = seconds_since(start);
  zan::units_reset();
  return t;
}

// The whole run in this process, as zan2d_pre bench runs it.
double whole_run() {
  std::ostringstream screen;
  zan::units.screen = &screen;
  const Clock::time_point start = Clock::now();
  const int status = pre::pre_main(std::vector<std::string>{case_name});
  const double t = seconds_since(start);
  if (status != 0) {
    std::cerr << "the preprocessor stopped:\n" << screen.str() << "\n";
    std::exit(1);
  }
  return t;
}

// The case file written again from the module data the whole run left.
double case_file_write() {
  std::ostringstream screen;
  zan::units.screen = &screen;
  const Clock::time_point start = Clock::now();
  pre::out_form();
  const double t = seconds_since(start);
  zan::units_reset();
  return t;
}

void report(std::string_view what, double t, double plain = 0) {
  std::printf("%-34s %8.3f s", std::string(what).c_str(), t);
  if (plain > 0) std::printf("   (%.1f x the plain loop)", t / plain);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: text_layer_bench FOLDER [CELLS [ROUNDS]]\n";
    return 2;
  }
  const fs::path folder = fs::absolute(argv[1]);
  const long long cells = argc > 2 ? std::atoll(argv[2]) : 1000000;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const int ny = std::max(1, static_cast<int>(std::lround(std::sqrt(cells / 4.0))));
  const int nx = std::max(1, static_cast<int>(cells / (2LL * ny)));
  fs::create_directories(folder);
  fs::current_path(folder);
  write_mesh("bench.2dm", nx, ny);
  write_file(case_name + "_SIF.dat", script);
  std::printf("mesh: %d triangles, %d vertices, %.1f MB of 2DM; best of %d rounds\n", 2 * nx * ny,
              (nx + 1) * (ny + 1), static_cast<double>(fs::file_size("bench.2dm")) / 1e6, rounds);

  const double never = 1e30;
  double parse = never, read = never, connectivity = never, to_chars_write = never, write = never, run = never;
  std::string written;
  for (int round = 0; round < rounds; ++round) {
    parse = std::min(parse, plain_parse("bench.2dm"));
    const Phases mesh = mesh_phases(folder);
    read = std::min(read, mesh.read);
    connectivity = std::min(connectivity, mesh.connectivity);
    run = std::min(run, whole_run());
    if (round == 0) written = read_whole(case_name + ".DAT");
    to_chars_write = std::min(to_chars_write, plain_write("plain.txt"));
    write = std::min(write, case_file_write());
    if (read_whole(case_name + ".DAT") != written) {
      std::cerr << "the case file written again differs from the run's\n";
      return 1;
    }
  }
  std::printf("case file: %.1f MB\n", static_cast<double>(written.size()) / 1e6);
  report("plain from_chars parse of the 2DM", parse);
  report("2DM read (layout, two passes)", read, parse);
  report("connectivity (faces, face cells)", connectivity);
  report("plain to_chars write", to_chars_write);
  report("case-file write (out_form)", write, to_chars_write);
  report("whole preprocessor run", run);
  return 0;
}
