// sec_mesh: the mesh section. Asks the unit of the mesh coordinates (GRIDUNIT, which sets
// GSCALE, mesh units per metre) and the mesh file with its format (GRID, which sets the
// mesh kind IGFORM), then runs the format's first pass, allocates the mesh arrays once from
// its counts and runs the second pass. Meshes whose files give their boundary faces (TABS,
// GENERIC, restart meshes) get their faces and connectivity here; nodestring meshes get
// theirs with their boundaries; structured meshes (PLOT3D files, and 2DM meshes of
// quadrilaterals turned into blocks) get theirs once the blocks are joined, after every
// section. A mesh without an active cell is refused. Coordinates stay in mesh-file units.
#include <algorithm>
#include <string>
#include <vector>

#include "preprocessor/core/ask.hpp"
#include "preprocessor/mesh/sec_mesh.hpp"

#include "common/conversions.hpp"
#include "common/fatal.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_file.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"
#include "preprocessor/mesh/plot3d.hpp"
#include "preprocessor/mesh/rd_generic.hpp"
#include "preprocessor/mesh/rd_pko.hpp"
#include "preprocessor/mesh/rd_raster.hpp"
#include "preprocessor/mesh/rd_sms_2dm.hpp"
#include "preprocessor/mesh/rd_sms_tabs.hpp"
#include "preprocessor/mesh/rd_zangeom.hpp"
#include "preprocessor/mesh/rd_zanm.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"

namespace pre {

namespace {

constexpr std::size_t format_word_length = 10;

// Mesh units: word, letters needed, mesh units per metre (0 for GSCALE, which gives its own).
struct UnitWord {
  const char* key;
  int nmin;
  double gscale;
};
constexpr UnitWord unit_words[] = {
    {"FOOT", 4, zan::feet_per_metre},
    {"FEET", 4, zan::feet_per_metre},
    {"METERS", 3, 1.0},
    {"INCHES", 4, zan::inches_per_metre},
    {"MM", 2, zan::millimetres_per_metre},
    {"MILES", 4, zan::miles_per_metre},
    {"KM", 2, zan::kilometres_per_metre},
    {"GSCALE", 2, 0.0},
};

enum class Route { raster, plot3d, str_sms, sms_tabs, sms_2dm, zangeom, zanm, zan, generic };

// Format words in the order they are tested; the first that matches wins.
struct FormatWord {
  const char* key;
  int nmin;
  Route route;
};
constexpr FormatWord format_words[] = {
    {"RASTER", 4, Route::raster},     {"PLOT3D", 6, Route::plot3d},   {"STR-SMS", 7, Route::str_sms},
    {"SMS-TABS", 7, Route::sms_tabs}, {"SMS-2DM", 3, Route::sms_2dm}, {"ZANGEOM", 7, Route::zangeom},
    {"ZANM", 4, Route::zanm},         {"ZAN", 3, Route::zan},         {"GENERIC", 4, Route::generic},
};

const std::vector<std::string> unit_prompt = {
    "",
    " ==> MESH-UNIT",
    "     ENTER one of the following options for the unit of the mesh:",
    "        FOOT  METER  INCH  MM  MILE  KM  GSCALE",
    "     NOTE: the mesh is converted to meters (SI) inside the model",
    "           FOOT is the US survey foot: 1 meter = 39.37/12 feet",
    "           GSCALE r: a unit of your own, with r mesh units in 1 meter",
    "           (x y) of the mesh are divided by r to give meters",
};

std::vector<std::string> mesh_file_prompt() {
  std::vector<std::string> lines = {
      "",
      " ==> IMPORT-MESH-FILE",
      "     ENTER:  FILE_NAME  FORMAT",
      "     Where:",
      "       FILE_NAME = Mesh File Name (extension such as .2DM .zanm should be included)",
      "       FORMAT    = SMS      --> SMS Generic Format (2DM), which includes nodestrings for boundaries",
      "                 = ZANGEOM  --> Custom ZAN-2D format (ZANGEOM)",
      "                 = ZANM     --> ZAN-Mesh format",
  };
  if (pd.hide_flag == 0)
    lines.insert(lines.end(), {
                                  "                 = PLOT3D   --> multi-block structured (Quad) mesh",
                                  "                 = STR-SMS  --> SMS 2DM mesh of quadrilaterals only, turned",
                                  "                                into multi-block structured mesh",
                                  "                 = SMS-TABS --> TABS (RMA2) mesh: FILE_NAME.GEO and",
                                  "                                FILE_NAME.BC",
                                  "                 = ZAN      --> ZAN-2D format: from diffusive wave solution",
                                  "                                *.RST; the mesh consists of only wetted cells)",
                              });
  return lines;
}

// The unit answer: from the keyboard or script, or in FULL mode the GRIDUNIT card of the
// mesh file itself.
void read_unit_answer(WordBuf& wb) {
  if (pd.MODE_TYPE != 3) {
    read_answer(wb, "GRIDUNIT", unit_prompt, {.eof_line = eof_line_run_save});
    return;
  }
  show(unit_prompt);
  const std::string name(zan::trim(pd.hydro_file));
  MeshFileLine at;
  open_mesh_file(name, at, "Unable to open mesh file " + name);
  wordrd(3, "GRIDUNIT", wb, unit_aux);
  zan::unit_close(unit_aux);
  pd.answer_from_keyboard = false;
  if (pd.eof_flag == 1) {
    pd.eof_flag = 0;
    fatal_stop("Card GRIDUNIT is missing in the mesh file " + name, 1);
  }
}

void ask_mesh_unit(WordBuf& wb) {
  for (;;) {
    read_unit_answer(wb);
    const std::string& word = wb.words[0];
    if (wb.nwords == 0 || (key_match(word, "GSCALE", 2) && wb.nwords != 2)) {
      input_error("entry for FOOT METER INCH MM MILE KM GSCALE r is needed!");
      continue;
    }
    const UnitWord* unit = nullptr;
    for (const UnitWord& u : unit_words)
      if (key_match(word, u.key, u.nmin)) {
        unit = &u;
        break;
      }
    if (unit == nullptr) {
      input_error("Wrong input! choose: FOOT METER INCH MM MILE KM");
      continue;
    }
    double gscale = unit->gscale;
    if (gscale == 0.0) {
      const auto given = answer_real(wb.words[1], "Wrong entry for ,GSCALE r, option!", 1);
      if (!given) continue;
      gscale = *given;
      // the coordinates are divided by it when the case file is written
      if (gscale <= 0.0) {
        input_error("GSCALE r must be above zero!");
        continue;
      }
    }
    pd.GSCALE = gscale;
    echo_answer("// Mesh-Unit (FOOT METER INCH MM MILE KM GSCALE)");
    return;
  }
}

// The format of a mesh answer that gives the name alone: a 2DM file when the name ends in
// 2DM, else a ZANGEOM file.
std::string format_of_name(const std::string& name) {
  const std::string end = zan::upcased(name.substr(name.size() < 3 ? 0 : name.size() - 3));
  return end == "2DM" ? "SMS" : "ZANGEOM";
}

// The route of the mesh-file answer; `name_echo` is its file name as the echo writes it.
Route ask_mesh_file(WordBuf& wb, std::string& name_echo) {
  for (;;) {
    read_answer(wb, "GRID", mesh_file_prompt());
    if (wb.nwords != 1 && wb.nwords != 2) {
      input_error("2 entires are needed: Filename Format; try again!");
      continue;
    }
    const std::string name = wb.words[0];
    const std::string format = wb.nwords == 2 ? wb.words[1] : format_of_name(name);
    if (name.size() > max_file_name)
      throw zan::Stop(zan::Stop::plain, " *** FileName too long! up to 300 characters allowed.");
    pd.hydro_file = name;
    msh.mesh_format_word = format.substr(0, format_word_length);
    // a TABS name is the stem of two files, which their reader looks for
    if (!key_match(format, "SMS-TABS", 7) && !zan::file_exists(name)) {
      input_error("Mesh File does not Exist intera");
      continue;
    }
    name_echo = answer_word(wb, 1);
    for (const FormatWord& f : format_words)
      if (key_match(format, f.key, f.nmin)) return f.route;
    input_error("Wrong Mesh Format");
    continue;
  }
}

// The kinds of one block: the mesh kind, and the block arrays come first.
void start_single_block(int igform) {
  pd.IGFORM = igform;
  allocate_single_block();
}

// A mesh whose cells are all inactive (material 0 or below, as some mesh tools write every
// cell) can carry no flow.
void refuse_inactive_mesh() {
  for (int ic = 1; ic <= msh.NCELLT; ++ic)
    if (msh.CELL_TYPE[ic] >= 1) return;
  fatal_stop("Stopped in sec_mesh: every cell of the mesh is inactive (material id 0 or below), so no water can flow; "
             "give the cells where water flows material ids of 1 or more",
             0);
}

void read_sms_2dm() {
  if (pd.MODE_TYPE != 2) fatal_stop("Stopped in intera MODE_TYPE", pd.MODE_TYPE);
  start_single_block(4);
  rd_sms_first_pass();
  rd_sms_2dm2(sms_store_all);
  refuse_inactive_mesh();
}

void read_zangeom(WordBuf& wb) {
  if (pd.MODE_TYPE != 3) {
    // case.zangeom comes with case.zanmat
    const std::string name(zan::trim(pd.hydro_file));
    pd.zanmat_file = (name.size() > 4 ? name.substr(0, name.size() - 4) : std::string{}) + "mat";
  }
  start_single_block(4);
  rd_zangeom_version(wb);
  if (msh.mesh_version != zangeom_version_accepted)
    fatal_stop("Stopped in intera ZANGEOM version type", msh.mesh_version);
  rd_zan_v3_0();
  allocate_nodestring_mesh();
  rd_zan_geom();
  rd_zanmat(zan::trim(pd.zanmat_file), msh.CELL_TYPE, msh.max_mat_id);
  refuse_inactive_mesh();
}

// A multi-block structured mesh from the PLOT3D file named by hydro_file: the block sizes,
// the mesh sized from them, the coordinates of every point, left-handed blocks turned.
void read_plot3d(const WordBuf& wb) {
  rd_plot3d1(wb);
  allocate_block_mesh();
  rd_plot3d_grid(wb, 0, msh.X, msh.Y, msh.ELEV, msh.LP1, msh.MP1, msh.blk_vert_ofs);
  if (pd.IGFORM == 1) turn_left_handed_blocks();  // the converted blocks come counter-clockwise
}

// A quadrilateral 2DM mesh turned into structured blocks: its element materials number the
// blocks (1 to the largest), and every cell must be a quadrilateral. The blocks go to
// tempmesh_PFG.dat, which is then read as a PLOT3D mesh; the answer echo, written before,
// names the 2DM file (in 45 columns or more).
void read_str_sms(const WordBuf& wb, const std::string& name_echo) {
  rd_sms_v10p1_1(false);
  allocate_nodestring_mesh();
  rd_sms_2dm2(sms_store_no_nodestrings);
  msh.NBLOCK = 0;
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    if (msh.LCLVT1[ic + 1] - msh.LCLVT1[ic] != 4)
      fatal_stop("Stopped in sec_mesh STR-SMS: a cell is not a quadrilateral; cell", ic);
    if (msh.CELL_TYPE[ic] < 1)
      fatal_stop("Stopped in sec_mesh STR-SMS: the material id of a cell, its block number, is below 1; cell", ic);
    msh.NBLOCK = std::max(msh.NBLOCK, msh.CELL_TYPE[ic]);
  }
  msh.LP1.assign(static_cast<std::size_t>(msh.NBLOCK) + 1, 0);
  msh.MP1 = msh.LP1;
  sms_to_plot3d(msh.NBLOCK, msh.LP1, msh.MP1, msh.CELL_TYPE, msh.LCLVT2, msh.NCELLT, msh.X, msh.Y, msh.ELEV,
                msh.cell_of_element);
  std::string name = name_echo;
  name.resize(std::max<std::size_t>(name.size(), 45), ' ');
  std::string format = msh.mesh_format_word;
  format.resize(format_word_length, ' ');
  zan::unit_write(unit_echo, "// Mesh FILE-NAME and FORMAT");
  zan::unit_write(unit_echo, name + " " + format);
  pd.hydro_file = std::string(tempmesh_file);
  pd.IGFORM = -1;
  read_plot3d(wb);
}

void read_sms_tabs() {
  start_single_block(3);
  rd_sms_tabs1();
  allocate_nodestring_mesh();
  rd_sms_tabs2();
  refuse_inactive_mesh();
  mesh_lfcvt();
  connect_read_mesh(FaceCellSearch::centroid, "rd_sms_tabs2");
}

void read_zanm() {
  start_single_block(4);
  rd_zanm(1);
  allocate_nodestring_mesh();
  rd_zanm(2);
  refuse_inactive_mesh();
}

// The cells are triangles and the faces come with the file.
void read_generic() {
  start_single_block(2);
  rd_generic1();
  msh.NCLVT = 3 * msh.NCELLT;
  msh.NFCVT = 2 * msh.NFACET;
  allocate_nodestring_mesh();
  if (msh.NFACET > msh.NCLFC) {
    msh.Lfcvt1.assign(static_cast<std::size_t>(msh.NFACET) + 2, 0);
    msh.LFCVT2.assign(2 * static_cast<std::size_t>(msh.NFACET) + 1, 0);
  }
  std::fill(msh.CELL_TYPE.begin() + 1, msh.CELL_TYPE.end(), 1);
  rd_generic2();
  connect_read_mesh(FaceCellSearch::centroid, "rd_generic2");
}

// The wet cells of a restart file of the watershed model, every one active.
void read_restart_mesh() {
  start_single_block(6);
  rd_pko1();
  std::fill(msh.CELL_TYPE.begin() + 1, msh.CELL_TYPE.end(), 1);
  mesh_lfcvt();
  connect_read_mesh(FaceCellSearch::third_vertex, "rd_pko1");
}

// The mesh-file answer, its name quoted as it was answered, so that a name with blanks
// replays as one word.
void echo_mesh_file(const std::string& name_echo) {
  std::string format = msh.mesh_format_word;
  format.resize(format_word_length, ' ');
  zan::unit_write(unit_echo, "// Mesh FILE_NAME and FORMAT(SMS...)");
  zan::unit_write(unit_echo, name_echo + " " + format);
}

}  // namespace

void sec_mesh(WordBuf& wb) {
  ask_mesh_unit(wb);
  std::string name_echo;
  switch (ask_mesh_file(wb, name_echo)) {
    case Route::raster:
      start_single_block(0);
      read_raster_mesh();
      break;
    case Route::plot3d:
      pd.IGFORM = 1;
      read_plot3d(wb);
      break;
    case Route::str_sms:
      read_str_sms(wb, name_echo);
      break;
    case Route::sms_tabs:
      read_sms_tabs();
      break;
    case Route::sms_2dm:
      read_sms_2dm();
      break;
    case Route::zangeom:
      read_zangeom(wb);
      break;
    case Route::zanm:
      read_zanm();
      break;
    case Route::zan:
      read_restart_mesh();
      break;
    case Route::generic:
      read_generic();
      break;
  }
  if (pd.IGFORM != -1) echo_mesh_file(name_echo);
  allocate_zone_and_face_marks();
}

int ask_material_count(WordBuf& wb, const std::vector<std::string>& prompt, const std::vector<std::string>& mismatch) {
  return ask_int(wb, {.key = "NMATERIALS",
                      .prompt = prompt,
                      .wrong_count = {"one integer is needed"},
                      .ranges = {{.low = 1, .outside = {"n_mat_type < 1 is detected"}}},
                      .label = "// Number of Material Types in 2DM",
                      .accept = [&mismatch](std::span<const double> n) {
                        if (n[0] == msh.max_mat_id) return true;
                        show(mismatch);
                        return reject({"max_mat_id"});
                      }});
}

}  // namespace pre
