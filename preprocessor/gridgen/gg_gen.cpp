// gg_gen: the grid-generation command file (format in gg_gen.hpp) read line by line, each
// line cut into its commands at semicolons, each command split into words and run: the
// commands that set the mesh kind, the scale and the blocks, that store user points and the
// input of the unstructured generator, and the dispatch to the block commands
// (gg_structured.cpp) and to the generators of other meshes.
#include "preprocessor/gridgen/gg_gen.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/progress.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/gridgen/gg_data.hpp"
#include "preprocessor/gridgen/gg_structured.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

// Points of all blocks together, as many as the mesh section can number when it reads the
// grid back (the PLOT3D reader's bound on points, faces and cell-vertex entries).
constexpr long long max_block_points = std::numeric_limits<int>::max() / 16;

std::string num(long long v) { return zan::fmt_I(v, 0); }

// Word k of a command as an integer (a real); a word that is not one stops the run with the
// command's `message`, naming the word, and the word count as the code.
int int_value(const WordBuf& wb, int k, std::string_view message) {
  int err = 0;
  const int v = word_to_int(word(wb, k), err);
  if (err != 0)
    fatal_stop(std::string(message) + ": word " + num(k) + ", " + zan::not_a_number(word(wb, k), zan::NumberKind::integer),
               wb.nwords);
  return v;
}

double real_value(const WordBuf& wb, int k, std::string_view message) {
  int err = 0;
  const double v = word_to_real(word(wb, k), err);
  if (err != 0)
    fatal_stop(std::string(message) + ": word " + num(k) + ", " + zan::not_a_number(word(wb, k), zan::NumberKind::real),
               wb.nwords);
  return v;
}

[[noreturn]] void incomplete_file() {
  throw zan::Stop(zan::Stop::plain, "\n *** Error: Commands in the input file is incomplete!\n     File line number =" +
                                        zan::fmt_I(gg.line_count, 5));
}

[[noreturn]] void wrong_command() {
  throw zan::Stop(zan::Stop::plain, " *** Fatal Error:\n     Wrong Command at row number=" + zan::fmt_I(gg.line_count, 6) +
                                        "\n     COMMAND=" + gg.cmd_line);
}

// A command that is a comment, and with it the rest of its line: "!" as its first non-blank
// character (it has no words then), or a first word that begins with "//" or "#".
bool comment_command(std::string_view command, const WordBuf& wb) {
  const std::string_view text = zan::trim_left(command);
  if (!text.empty() && text.front() == '!') return true;
  if (wb.nwords == 0) return false;
  const std::string& first = word(wb, 1);
  return first.starts_with("//") || first.starts_with('#');
}

void block_points_made(int total) {
  for (std::vector<double>* a : {&msh.X, &msh.Y, &msh.ELEV}) a->assign(static_cast<std::size_t>(total) + 1, 0.0);
  gg.points_made = true;
}

int block_points_total() { return msh.blk_vert_ofs.empty() ? 0 : msh.blk_vert_ofs[static_cast<std::size_t>(msh.NBLOCK) + 1]; }

// The points of the mesh kind, made once by the first command after MESH-TYPE, SCALE and
// SIZE: the points of the blocks defined so far (which is why every SIZE comes first), or
// the capacity of the unstructured generator (and at least the points of the blocks, so that
// a block selected after a change of mesh kind stays within them).
void make_points() {
  if (pd.IGFORM == 1) {
    if (!gg.points_made) {
      block_points_made(block_points_total());
      msh.NVERTT = msh.NVPL3D = block_points_total();
    }
  } else if (pd.IGFORM == 2) {
    if (!gg.points_made) block_points_made(std::max(max_gen_vertices, block_points_total()));
  } else {
    fatal_stop("stopped in gg_gen igform", 1);
  }
}

// The tables of the unstructured generator, made by the first command that fills them.
void unstructured_tables() {
  if (gg.unstructured_made) return;
  gg.BDLINE.assign(MXLSEG + 1, {0, 0, 0});
  gg.BDLINE_PTR.assign(MXLSEG + 1, 0);
  gg.BKP.assign(MXBKP + 1, {0.0, 0.0, 0.0});
  gg.element_feature.assign(MXBKP + 1, {0.0, 0.0, 0.0, 0.0, 0.0});
  gg.BKEL.assign(MXBKEL + 1, {0, 0, 0});
  gg.unstructured_made = true;
}

void cmd_scale(const WordBuf& wb) {
  constexpr std::string_view message = " SCALE command needs 2 words only";
  if (wb.nwords != 2) fatal_stop(message, wb.nwords);
  const double r = real_value(wb, 2, message);
  // every coordinate of the grid files is divided by it
  if (!(r > 0.0)) fatal_stop(" SCALE command wrong: the scale (mesh-file units per metre) must be above 0", 1);
  pd.GSCALE = r;
}

void cmd_mesh_type(const WordBuf& wb) {
  if (wb.nwords < 2) fatal_stop(" MESH-TYPE needs 2 words", wb.nwords);
  if (key_match(word(wb, 2), "STRUCTURED", 3))
    pd.IGFORM = 1;
  else if (key_match(word(wb, 2), "UNSTRUCTURED", 5))
    pd.IGFORM = 2;
  else
    fatal_stop(" Wrong MESH-TYPE, STR or UNSTR only", 1);
}

void cmd_size(const WordBuf& wb) {
  if (pd.IGFORM != 1) {
    zan::say("");
    zan::say(" *** Warning: SIZE command is ignored as it is not used by unstructured mesh");
    return;
  }
  if (wb.nwords != 5) fatal_stop(" SIZE command needs 5 entries NWDS", wb.nwords);
  int v[4] = {};
  for (int k = 2; k <= 5; ++k) {
    int err = 0;
    v[k - 2] = word_to_int(word(wb, k), err);
    if (err != 0) fatal_stop(" SIZE command wrong LMN", wb.nwords);
  }
  const int b = v[0], I = v[1], J = v[2], K = v[3];
  if (gg.points_made)
    fatal_stop(" SIZE command wrong in IBLK: block " + num(b) +
                   " comes after a command that made the points of the blocks; every SIZE comes first",
               b);
  if (b != msh.NBLOCK + 1 || b > max_gg_blocks) fatal_stop(" SIZE command wrong in IBLK", b);
  if (K != 1) fatal_stop(" SIZE command wrong LMN: two-dimensional grids only, K must be 1", K);
  if (I < 2 || J < 2)
    fatal_stop(" SIZE command wrong LMN: block " + num(b) + " of " + num(I) + " x " + num(J) +
                   " points; a block needs 2 or more points along I and along J",
               b);
  if (msh.LP1.empty()) {  // the first SIZE makes the block tables
    for (std::vector<int>* a : {&msh.LP1, &msh.MP1, &gg.NP1}) a->assign(max_gg_blocks + 2, 0);
    msh.blk_vert_ofs.assign(max_gg_blocks + 3, 0);
  }
  const std::size_t e = static_cast<std::size_t>(b);
  const long long total = msh.blk_vert_ofs[e] + static_cast<long long>(I) * J * K;
  if (total > max_block_points)
    fatal_stop(" SIZE command wrong LMN: the blocks up to block " + num(b) + " hold more points than a mesh can number",
               b);
  msh.NBLOCK = b;
  msh.LP1[e] = I;
  msh.MP1[e] = J;
  gg.NP1[e] = K;
  msh.blk_vert_ofs[e + 1] = static_cast<int>(total);
}

void cmd_bd_point(const WordBuf& wb) {
  constexpr std::string_view message = " BD-POINT command needs 5 words";
  if (wb.nwords < 5) fatal_stop(message, wb.nwords);
  if (gg.NBDP >= MAXBDP) fatal_stop("NBDP exceeds MAXBDP in gg_gen", 1);
  const int n = int_value(wb, 2, message);
  if (n != gg.NBDP + 1) fatal_stop("ID of BD-POINT command nonconsective", 401);
  const double x = real_value(wb, 3, message), y = real_value(wb, 4, message), z = real_value(wb, 5, message);
  gg.BDP[static_cast<std::size_t>(n)] = {x, y, z};
  gg.ID_NODE[static_cast<std::size_t>(n)] = n;
  gg.NBDP = n;
}

void cmd_bd_pc(const WordBuf& wb) {
  if (!key_match(word(wb, 2), "FROM", 4)) fatal_stop(" BD-PC FROM filename command is wrong", 1);
  const std::string& file = word(wb, 3);
  if (file.size() > 110) fatal_stop("file name too long gg_gen BD_PC", 1);
  gg_rd_smsmap(file, wb);
}

void cmd_block(const WordBuf& wb) {
  constexpr std::string_view message = " BLOCK command wrong Lblock";
  if (wb.nwords < 2) fatal_stop(" BLOCK command wrong NWDS", wb.nwords);
  ++gg.n_block_commands;
  int err = 0;
  const int b = word_to_int(word(wb, 2), err);
  if (err != 0 || b != gg.n_block_commands) fatal_stop(message, wb.nwords);
  if (pd.IGFORM != 1) fatal_stop(std::string(message) + ": blocks belong to MESH-TYPE STRUCTURED", b);
  if (b > msh.NBLOCK)
    fatal_stop(std::string(message) + ": block " + num(b) + " has no SIZE command (" + num(msh.NBLOCK) + " blocks)", b);
  const std::size_t e = static_cast<std::size_t>(b);
  gg.blk_cur = b;
  gg.blk_im = msh.LP1[e] - 1;
  gg.blk_jm = msh.MP1[e] - 1;
  gg.blk_km = std::max(gg.NP1[e] - 1, 1);
}

void cmd_uniform_element(const WordBuf& wb) {
  constexpr std::string_view message = "UNIFORM-ELEMENT command needs 2 words";
  if (wb.nwords != 2) fatal_stop(message, wb.nwords);
  const double h = real_value(wb, 2, message);
  if (!(h > 0.0)) fatal_stop("UNIFORM-ELEMENT command wrong: the element size must be above 0", 1);
  unstructured_tables();
  gg.HUNIF = h;
  gg.IUNIF = 1;
}

void cmd_bkg_point(const WordBuf& wb) {
  unstructured_tables();
  if (key_match(word(wb, 2), "SAME-AS", 7)) {
    gg.NBKP = std::min(gg.NBDP, MXBKP);
    for (int n = 1; n <= gg.NBKP; ++n) gg.BKP[static_cast<std::size_t>(n)] = gg.BDP[static_cast<std::size_t>(n)];
    return;
  }
  constexpr std::string_view message = " BKG-POINT command needs 5 words";
  if (wb.nwords != 5) fatal_stop(message, wb.nwords);
  const int n = int_value(wb, 2, message);
  const double x = real_value(wb, 3, message), y = real_value(wb, 4, message), z = real_value(wb, 5, message);
  if (gg.NBKP >= MXBKP) fatal_stop("NBKP exceeds MXBKP in gg_gen", 1);
  if (n != gg.NBKP + 1) fatal_stop("ID of BKG-POINT command nonconsective", 1);
  gg.BKP[static_cast<std::size_t>(n)] = {x, y, z};
  gg.NBKP = n;
}

void cmd_element_feature(const WordBuf& wb) {
  constexpr std::string_view message = "ELEMENT-FEATURE command needs 7 words";
  if (wb.nwords != 7) fatal_stop(message, wb.nwords);
  const int n = int_value(wb, 2, message);
  std::array<double, 5> f{};
  for (int k = 3; k <= 7; ++k) f[static_cast<std::size_t>(k - 3)] = real_value(wb, k, message);
  if (n < 1 || n > MXBKP)
    fatal_stop("ELEMENT-FEATURE command wrong: background point " + num(n) + " is outside 1 to " + num(MXBKP), n);
  // spacing and stretching scale the local metric; the direction is made a unit vector
  if (!(f[0] > 0.0) || !(f[1] > 0.0) || (f[2] == 0.0 && f[3] == 0.0))
    fatal_stop("ELEMENT-FEATURE command wrong: background point " + num(n) +
                   " needs a spacing and a stretching above 0 and a direction that is not zero",
               n);
  unstructured_tables();
  gg.element_feature[static_cast<std::size_t>(n)] = f;
}

void cmd_bkg_element(const WordBuf& wb) {
  constexpr std::string_view message = "BKG-ELEMENT command needs 5 words";
  if (wb.nwords != 5) fatal_stop(message, wb.nwords);
  int v[4] = {};
  for (int k = 2; k <= 5; ++k) v[k - 2] = int_value(wb, k, message);
  unstructured_tables();
  if (gg.NBKEL >= MXBKEL) fatal_stop("NBKEL exceeds MXBKEL in prcss", 1);
  if (v[0] != gg.NBKEL + 1) fatal_stop("ID of BKG-ELEMENT command nonconsective", 1);
  for (int k = 1; k <= 3; ++k)
    if (v[k] < 1 || v[k] > gg.NBKP)
      fatal_stop("BKG-ELEMENT command wrong: background point " + num(v[k]) + " of element " + num(v[0]) +
                     " is not defined (" + num(gg.NBKP) + " background points)",
                 v[k]);
  gg.BKEL[static_cast<std::size_t>(v[0])] = {v[1], v[2], v[3]};
  gg.NBKEL = v[0];
}

// Runs one command of words `wb`; true for END and STOP.
bool run_command(const WordBuf& wb) {
  const std::string& w = word(wb, 1);
  if (key_match(w, "END", 3) || key_match(w, "STOP", 4)) return true;
  if (key_match(w, "SCALE", 5)) {
    cmd_scale(wb);
  } else if (key_match(w, "MESH-TYPE", 9)) {
    cmd_mesh_type(wb);
  } else if (key_match(w, "SIZE", 4)) {
    cmd_size(wb);
  } else {
    make_points();
    if (key_match(w, "BD-POINT", 8))
      cmd_bd_point(wb);
    else if (key_match(w, "BD-PC", 5))
      cmd_bd_pc(wb);
    else if (key_match(w, "BLOCK", 5))
      cmd_block(wb);
    else if (key_match(w, "BD-LINE", 7)) {
      unstructured_tables();
      bdline(wb);
    }
    else if (key_match(w, "UNIFORM-ELEMENT", 12))
      cmd_uniform_element(wb);
    else if (key_match(w, "BKG-POINT", 9))
      cmd_bkg_point(wb);
    else if (key_match(w, "ELEMENT-FEATURE", 12))
      cmd_element_feature(wb);
    else if (key_match(w, "BKG-ELEMENT", 11))
      cmd_bkg_element(wb);
    else if (key_match(w, "UGRID-GENERATION", 9))
      ugrid_gen();
    else if (key_match(w, "ILINE", 5) || key_match(w, "JLINE", 5) || key_match(w, "KLINE", 5))
      gg_line(wb);
    else if (key_match(w, "IJARC", 5) || key_match(w, "IKARC", 5) || key_match(w, "JIARC", 5) ||
             key_match(w, "JKARC", 5) || key_match(w, "KIARC", 5) || key_match(w, "KJARC", 5))
      gg_arc(wb);
    else if (key_match(w, "ISPLINE", 7) || key_match(w, "JSPLINE", 7) || key_match(w, "KSPLINE", 7))
      gg_spline(wb);
    else if (key_match(w, "FILLGRID", 8))
      gg_fill(wb);
    else
      wrong_command();
  }
  return false;
}

}  // namespace

void split_semicolon(std::string_view line, int& count, CommandBounds& bounds) {
  int n = 0;
  bounds[0] = 0;
  const std::size_t last = std::min(line.size(), bounds.size() - 1);  // column 400 at most
  for (std::size_t col = 2; col <= last; ++col)
    if (line[col - 1] == ';') bounds[static_cast<std::size_t>(++n)] = static_cast<int>(col);
  bounds[static_cast<std::size_t>(++n)] = static_cast<int>(bounds.size());
  count = n;
}

const std::array<double, 3>& bd_point(int id, std::string_view message) {
  if (id < 1 || id > MAXBDP || gg.ID_NODE[static_cast<std::size_t>(id)] == 0)
    fatal_stop(std::string(message) + ": BD-POINT " + num(id) + " is not defined", id);
  return gg.BDP[static_cast<std::size_t>(gg.ID_NODE[static_cast<std::size_t>(id)])];
}

namespace {

zan::Progress progress;  // module data: a fatal stop clears its line after gg_gen has left
constexpr double commands_share = 0.9;  // of the run, the rest the grid files written after END

// The lines of the command file, counted once and the file read again from its start.
int command_lines() {
  std::string line;
  int n = 0;
  while (zan::unit_read_line(unit_grid_cmd, line)) ++n;
  zan::unit_rewind(unit_grid_cmd);
  return n;
}

// After a line of commands; the END command ends the file's work wherever it stands.
void show_progress(int total, bool end) {
  const double share = commands_share * (end ? 1.0 : static_cast<double>(gg.line_count) / std::max(total, 1));
  if (!zan::progress_due(progress, share, end)) return;
  zan::progress_show(progress, share,
                     end ? std::string("writing the grid files")
                         : "command line " + num(gg.line_count) + " of " + num(total),
                     end);
}

}  // namespace

void gg_gen() {
  const int total = command_lines();
  zan::progress_begin(progress, "zan2d_pre", 0.0);
  gg.line_count = 0;
  gg.NBDP = 0;
  gg.n_block_commands = 0;
  gg.IUNIF = 0;
  pd.IGFORM = 0;
  WordBuf wb;
  CommandBounds bounds{};
  std::string line;
  for (;;) {
    if (!zan::unit_read_line(unit_grid_cmd, line)) incomplete_file();
    if (line.size() > max_command_columns) line.resize(max_command_columns);
    pd.line_buf = line;
    // Commands are taken from this copy: a map file or spline rows read into line_buf
    // leave the rest of the line as it was read.
    gg.cmd_line = line;
    ++gg.line_count;
    if (zan::last_nonblank(line) == 0) continue;
    int count = 0;
    split_semicolon(gg.cmd_line, count, bounds);
    for (int c = 1; c <= count; ++c) {
      const std::string_view all = gg.cmd_line;
      const std::size_t from = std::min(static_cast<std::size_t>(bounds[static_cast<std::size_t>(c - 1)]), all.size());
      const std::size_t to = std::min(static_cast<std::size_t>(bounds[static_cast<std::size_t>(c)] - 1), all.size());
      const std::string command(all.substr(from, to - from));
      const bool overflow = split_words(command, wb);
      if (comment_command(command, wb)) break;
      if (overflow) fatal_stop("Command has wrong number of words gg_gen", 1);
      if (run_command(wb)) {
        show_progress(total, true);
        return;
      }
    }
    show_progress(total, false);
  }
}

void gg_progress_end() {
  zan::progress_show(progress, 1.0, "grid files written");
  zan::progress_end(progress);
}

}  // namespace pre
