// sec_bou: the boundary section. On a nodestring mesh it asks the type and values of every
// nodestring (bound_2dm), builds the faces and the cell-face connectivity, whose outer
// edges left over become default boundaries, and runs the bank set-up. On a structured
// mesh every block side becomes a default patch (on a converted quadrilateral mesh the
// sides that meet another block are paired first); on the meshes whose files give their
// boundary faces (TABS, GENERIC, restart meshes) the rows of the file stand (a TABS row
// takes the water surface of its BHL card); on GENERIC and restart meshes each patch of the
// file is a boundary, its id as a nodestring's on a 2DM mesh, typed as its first row. Then
// the user's boundary lines and uniform values (boundary_lines.hpp), with the dynamic-wave
// solver the extra roughness of wall boundaries (height in mm), and with --all-options the
// profiles of SD inflows. A RASTER watershed gives its overland exit patch (the faces of its
// outline there become free exits holding the patch's slope); a watershed coupled to a
// channel its exit cell.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/boundaries/boundary_lines.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"
#include "preprocessor/mesh/rd_sms_tabs.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"
#include "preprocessor/modules/channel.hpp"
#include "preprocessor/modules/module_sections.hpp"

namespace pre {

namespace {

constexpr std::string_view wall_roughness_done = "// Wall-Roughess-Height-Specification (empty-line=DONE)";
constexpr std::string_view wall_id_label = "// WALL-ROUGHNESS-HEIGHT-SPECIFICATION: Boundary-Patch-ID";
constexpr std::string_view wall_height_label = "// ROUGHNESS-HEIGHT-in-MillMeter";

void bank_setup(WordBuf& wb) {
  const std::span<const int> bank_lines = std::span<const int>(bnd.bank_line_ns).subspan(1);
  switch (pd.MOD_BANK_ERO) {
    case 0:
      return;
    case 1:
      bank_init_user(wb, bank_lines);
      return;
    case 2:
      bank_init_retreat(wb, bank_lines);
      return;
    case 3:
    case 4:
    case 5:
    case 6:
      bank_init_segments(wb, bank_lines);
      return;
    default:
      fatal_stop("Stopped in sec_bou MOD_BANK_ERO", pd.MOD_BANK_ERO);
  }
}

void nodestring_boundaries(WordBuf& wb) {
  bound_2dm(wb);
  mesh_lfcvt();
  mesh_connectivity_pre();
  msh.vertex_order.assign(static_cast<std::size_t>(msh.NVERTT) + 1, 0);
  for (int iv = 1; iv <= msh.NVERTT; ++iv) msh.vertex_order[iv] = iv;
  bank_setup(wb);
}

// GENERIC and restart meshes number their boundary patches in the file (Nbound, the largest):
// a boundary line re-types a patch and the later questions take every patch's id.
bool patches_of_file() { return pd.IGFORM == 2 || pd.IGFORM == 6; }

void type_file_patches() {
  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    const BndRow& row = msh.LBND[ib];
    if (row.BD_ID < 1 || row.BD_ID > msh.Nbound) continue;
    PatchRecord& patch = bnd.bnd_patch[static_cast<std::size_t>(row.BD_ID)];
    if (patch.ITYPE == 0) patch.ITYPE = row.Itype;
  }
}

// A wall is named by its nodestring id on a nodestring mesh, whose faces carry the
// nodestring's boundary number, and by its boundary id on the other meshes.
bool is_wall(int id) { return bnd.bnd_patch[static_cast<std::size_t>(id)].ITYPE == face_type_wall; }
int boundary_number(int id) { return pd.IGFORM == 4 ? bnd.bd_of_string[static_cast<std::size_t>(id)] : id; }
int last_wall_id() { return pd.IGFORM == 4 ? bnd.n_nodestrings : msh.Nbound; }

void ask_wall_height(WordBuf& wb, int id) {
  const std::vector<std::string> prompt = {"", zan::ffmt("(A,I3)", " ==> EFFECTIVE-ROUGHNESS-HEIGHT-for-wall-", id),
                                           "     ENTER: roughness height in millimeter"};
  ask_reals(wb, {.key = "WALLROUGHNESS",
                 .prompt = prompt,
                 .max_words = any_count,
                 .wrong_count = {"One value for toughness height is needed"},
                 .not_a_number = {"Stopped in bc_rough READ1", {}, 1},
                 .label = wall_height_label});
  ++bnd.Nrough;
  bc_rough(wb, boundary_number(id));
}

void wall_roughness(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> EXTRA-ROUGHNESS-AT-WALL-BOUNDARIES",
      "        (If the wall bonduary is steep and very rough)",
      "     Press  ENTER key to exit the command",
      "              or",
      "     Enter: ID-Boundary  --> an integer for the boundary-segment-ID",
      "     Note: only steep and very rough walls need an extra roughness height",
  };
  const NumbersQuestion wall = {.prompt = prompt,
                                .max_words = any_count,
                                .wrong_count = {"Boundary-ID is outside the range"},
                                .ranges = {{0, static_cast<double>(last_wall_id()), {"Boundary-ID is outside the range"}}},
                                .label = wall_id_label,
                                .empty_taken = true,
                                .accept = [](std::span<const double> id) {
                                  return is_wall(static_cast<int>(id[0])) || reject({"The boundary is not a wall!"});
                                }};
  while (const std::optional<std::vector<int>> id = ask_ints(wb, wall)) ask_wall_height(wb, id->front());
  echo_text(wall_roughness_done, " ");
}

// FULL mode: a WALLROUGHNESS card, where the control file has one, for every wall.
void wall_roughness_cards(WordBuf& wb) {
  zan::unit_write(unit_echo, wall_roughness_done);
  for (int id = 1; id <= last_wall_id(); ++id) {
    if (!is_wall(id) || !read_answer(wb, "WALLROUGHNESS", {}, {.mode = 100 * id + 3, .optional_card = true})) continue;
    echo_text(wall_id_label, zan::fmt_I(id, 0));
    if (wb.nwords == 0) input_error("One value for roughness height is needed");
    echo_answer(wall_height_label);
    ++bnd.Nrough;
    bc_rough(wb, boundary_number(id));
  }
  zan::unit_write(unit_echo, "  ");
}

std::vector<std::string> boundary_line_prompt(bool structured) {
  std::vector<std::string> lines = {
      "",
      zan::ffmt("(A,I3)", " ==> BOUNDARY-SEGMENT-DEFINITION-#:", msh.Nbound + 1),
      "     Press  ENTER key if all have been done",
  };
  if (structured)
    lines.insert(lines.end(), {"  or Enter: ID B-TYPE IBLOCK I1 I2 J1 J2 [Q] [UNIT] [DIS]",
                               "       ID     = boundary ID (1, 2, ... in the order the boundaries are given)",
                               "       IBLOCK = block the boundary lies on",
                               "       I1 I2  = first and last node along I (I1 = I2 on a line of constant I)",
                               "       J1 J2  = first and last node along J (J1 = J2 on a line of constant J)"});
  else
    lines.insert(lines.end(), {"  or Enter: ID B-TYPE [Q] [UNIT] [DIS]",
                               "       ID     = boundary ID of the mesh file (the nodestring ID of the mesh)"});
  lines.insert(lines.end(), {
                                "       [Q]    = discharge: a real value or TVFn (time-value function n)",
                                "       [UNIT] = CFS or CMS",
                                "       [DIS]  = V, VH or SD",
                                "     B-TYPE is one of the following:",
                                pd.MOD_SOLVER == 3
                                    ? "       INLET-Q INLET-SC EXIT-H EIXT-CR WALL SYMM EXIT-Q EXIT-EX BLOCK-FACE"
                                    : "           INLET-Q FIX-H EXIT-EX SYMM",
                            });
  return lines;
}

// The user's boundary lines, each handed to `bound`, until an empty answer; in FULL mode
// the BC cards 1, 2, .. until one is missing. A refused line is asked again on the
// keyboard and stops a script.
void boundary_lines(WordBuf& wb) {
  const bool structured = structured_mesh(pd.IGFORM);
  const std::string stars(86, '*');
  show({"", " *********** IMPORTANT NOTE for BOUNDARY SEGMENT Definition *************************",
        pd.MOD_RAIN > 0       ? "(1) All boundary segments have been setup automaticaly as FIX-H with zero depth"
        : pd.MOD_SOLVER == 3 ? "(1) All boundary segments have been setup automaticaly as WALL;"
                             : "(1) All boundary segments have been setup automaticaly as SYMM for slip wall",
        "(2) Only boundaries other than the above default should be specified below", stars});
  zan::say(" *** List of BOUNDARY SEGMENTS specified by the user:", zan::To::summary);
  zan::say("     Below over-write the Default Boundary Specification", zan::To::summary);
  zan::say(structured ? " BD-PATCH: ITYPE IBLOCK I1 IL J1 JL" : " BD-PATCH: ITYPE BD-ID", zan::To::summary);
  zan::unit_write(unit_echo, "// User defined boundary segments");
  // on a mesh of file patches the lines are counted from 1 and re-type patches; Nbound then
  // covers the patches and every id a line named
  const int file_patches = msh.Nbound;
  if (patches_of_file()) msh.Nbound = 0;
  int last_id = 0;
  for (int k = 1;; ++k) {
    const bool card = read_answer(wb, "BC", boundary_line_prompt(structured),
                                  {.mode = pd.MODE_TYPE == 3 ? 100 * k + 3 : -1, .optional_card = pd.MODE_TYPE == 3});
    if (!card || wb.nwords == 0) {
      echo_text("// Define-More-Boundary-Patches (empty-line=DONE)", " ");
      if (patches_of_file()) msh.Nbound = std::max(file_patches, last_id);
      return;
    }
    if (wb.nwords < (structured ? 7 : 2)) {
      input_error(structured ? "Wrong Number of Entries for BD PATCH" : "Wrong Number of Entries sec_bou 2");
      --k;
      continue;
    }
    ++msh.Nbound;
    int id = 0, err = 0;
    bound(wb, id, err);
    if (err != 0) {
      --msh.Nbound;
      input_error("Wrong Entry for BD PATCH");
      --k;
      continue;
    }
    bnd.bd_id_list.resize(static_cast<std::size_t>(msh.Nbound) + 1, 0);
    bnd.bd_id_list[static_cast<std::size_t>(msh.Nbound)] = id;
    last_id = std::max(last_id, id);
    if (!structured) continue;
    // the running end as a node index
    const PatchRecord& p = bnd.bnd_patch[static_cast<std::size_t>(id)];
    zan::say(zan::ffmt("(6X,I4,A,8X,6I4)", id, ":", p.ITYPE, p.IBLOCK, p.I1, p.Ixyz == 2 ? p.IL + 1 : p.IL, p.J1,
                       p.Ixyz == 1 ? p.JL + 1 : p.JL),
             zan::To::summary);
  }
}

// The value line of boundary `id` (face-type code `code`): its prompt and the number of
// leading flow values (0: the boundary takes no values).
struct ValueLine {
  int kind = 0;
  std::string line;
};

ValueLine value_line(int code) {
  const bool ke = k_epsilon_run(), dynamic = pd.MOD_SOLVER == 3, mobile = pd.MOD_EROSION >= 2;
  switch (code) {
    case 1:
    case 7:
    case 8:
      return {1, "     Enter: WSE [UNIT]    (WSE may also be TVFn, a series, or FUNCn, a rating curve, at EXIT-H)"};
    case 4:
      if (!dynamic)
        return {1, pd.MOD_EROSION == 2 ? "     Enter:  WSE C1 C2 ... Cnf    if temporally constant concentrations"
                                       : "     Enter ONE value:  WSE"};
      if (mobile)
        return ke ? ValueLine{3, "     Enter:  WSE TK ED qs1 qs2 ... qsnf [UNIT]"}
                  : ValueLine{1, "     Enter:  WSE qs1 qs2 ... qsnf [UNIT]"};
      return ke ? ValueLine{3, "     Enter:  WSE TK ED [UNIT]"} : ValueLine{1, "     Enter:  WSE [UNIT]"};
    case 5:
      return ke ? ValueLine{5, "     Enter: WSE U V TK ED [UNIT]"} : ValueLine{3, "     Enter:  WSE U V [UNIT]"};
    case 6:
      if (mobile)
        return ke ? ValueLine{5, "     Enter:  WSE U V TK ED q1 q2 ... qnf    if constant sediment rates"}
                  : ValueLine{3, "     Enter:  WSE U V q1 q2 ... qnf    if constant sediment rates"};
      return ke ? ValueLine{5, "     Enter 5 values:  WSE U V TK ED"} : ValueLine{3, "     Enter THREE values:  WSE U V"};
    default:
      return {};
  }
}

// The values of boundary `id`, asked until bc_set takes them.
void ask_values(WordBuf& wb, int id, const ValueLine& v) {
  const std::vector<std::string> prompt = {"", zan::ffmt("(A,I4)", " ==> SPATIALLY-UNIFORM-BC-VALUES-FOR", id), v.line,
                                           "       UNIT = EN for feet (ft/s, cfs); SI when it is left out"};
  for (;;) {
    read_answer(wb, "00", prompt);
    if (wb.nwords == 0) {
      complain_or_stop(" no arguments entered. Try again !", "Wrong Entry for STEADY-UNIF-BC");
      continue;
    }
    int err = 0;
    bc_set(wb, v.kind, id, pd.sed_nfract, err);
    if (err != 0) {
      input_error("Wrong Entry for STEADY-UNIF-BC");
      continue;
    }
    echo_answer("// Steady-Uniform-Boundary-Condition-Value");
    return;
  }
}

// Spatially uniform values of the open boundaries, until an empty answer.
void uniform_values(WordBuf& wb) {
  std::vector<std::string> prompt = {
      "",
      " ==> SPATIALLY-UNIFORM-BOUNDARY-CONDITION",
      "       (Needed at all Inflow and Outflow open boundaries)",
      "     Press ENTER key to exit the command IF all BCs have been set",
      "     or Enter: ID-Boundary  --> an integer for the boundary-segment-ID where BC is to be set",
      "     Note: following BCs may be needed:",
      "       1.Water Surface Elevation (WSE) is needed at EXIT-H,INLET-SC,FIX-H",
  };
  if (pd.MOD_EROSION >= 2)
    prompt.push_back("       2.Sediment volume rate is needed at Inflow Boundaries for MOBILE simulation");
  if (k_epsilon_run())
    prompt.insert(prompt.end(), {"       3.TK ED may be specified at Inflow Boundaries",
                                 "         (small default values are used when they are not given)"});
  const NumbersQuestion boundary = {
      .prompt = prompt,
      .max_words = any_count,
      .wrong_count = {"Boundary-ID is outside the range"},
      .ranges = {{0, static_cast<double>(msh.Nbound), {"Boundary-ID is outside the range"}}},
      .label = "// SPATIALLY-UNIFORM BC-Setup: Boundary-Patch-ID",
      .empty_taken = true};
  while (const std::optional<std::vector<int>> id = ask_ints(wb, boundary)) {
    const ValueLine v = value_line(bnd.bnd_patch[static_cast<std::size_t>(id->front())].ITYPE);
    if (v.kind == 0)
      zan::say(" !!! No BC is needed for the selected boundary!");
    else
      ask_values(wb, id->front(), v);
  }
  echo_text("// Steady-Uniform BC (empty-line=DONE)", " ");
}

// With --all-options, the inflow profiles of the discharge boundaries whose discharge is
// spread by the SD distribution, until an empty answer.
void inlet_profiles(WordBuf& wb) {
  if (pd.hide_flag != 0 || bnd.sd_profile_flag != 1) return;
  const std::vector<std::string> prompt = {
      "",
      " ==> SPATIALLY-DISTRIBUTED-VELOCITY-PROFILE",
      "     Press ENTER key if all profiles have been given",
      "  or Enter: ID X0 Y0 FILENAME",
      "       ID       = boundary ID of an inflow with the SD distribution",
      "       X0 Y0    = start point from which distances along the boundary are measured",
      "       FILENAME = profile file: three comment lines, the number of points, then",
      "                  one line per point: distance value",
  };
  for (;;) {
    read_answer(wb, "00", prompt);
    if (wb.nwords == 0) {
      echo_text("// Spatially-Distributed-Velocity-Profile (empty-line=DONE)", " ");
      return;
    }
    if (wb.nwords < 4) {
      input_error("4 entries are needed: ID X0 Y0 FILENAME");
      continue;
    }
    pf_plane(wb);
    echo_answer("// Spatially-Distributed-Velocity-Profile: ID X0 Y0 FILENAME");
  }
}

// With the dynamic-wave solver, the extra roughness of walls: FULL mode from the cards,
// otherwise asked.
void ask_wall_roughness(WordBuf& wb) {
  if (pd.MOD_SOLVER != 3) return;
  if (pd.MODE_TYPE == 3)
    wall_roughness_cards(wb);
  else
    wall_roughness(wb);
}

// The boundary rows of a raster's outline whose cell lies in the patch of raster cells
// I1..IL by J1..JL.
std::vector<int> outline_rows_in_patch(int I1, int IL, int J1, int JL) {
  std::vector<int> rows;
  const int nx = msh.blk_im;
  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    const int ic = msh.LBND[ib].Icell;
    if (nx < 1 || ic < 1 || ic >= static_cast<int>(msh.raster_index.size())) continue;
    const int r = msh.raster_index[static_cast<std::size_t>(ic)];
    const int i = (r - 1) % nx + 1, j = (r - 1) / nx + 1;
    if (i >= I1 && i <= IL && j >= J1 && j <= JL) rows.push_back(ib);
  }
  return rows;
}

// The overland exit of a raster watershed: the faces of the outline of the active area
// whose cell lies in the patch become free exits (EXIT-EX) holding the patch's slope as
// their first value, the fall of the overland flow from the cell to its exit face. A slope
// that lets nothing out and a patch that touches no face of the outline are refused.
void overland_exit_patch(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> OVERLAND-EXIT-BOUNDARY-PATCH",
      "     Enter: I1 I2 J1 J2 SLOPE",
      "       I1 I2 = first and last boundary cell along I (cells, not points)",
      "       J1 J2 = first and last boundary cell along J (cells, not points)",
      "       SLOPE = slope of the overland flow at the exit",
  };
  constexpr std::string_view five = "Worng Entry! 5 values needed";
  double slope = 0.0;
  std::vector<int> rows;
  const std::vector<int> cells =
      *ask_ints(wb, {.prompt = prompt,
                     .count = 4,
                     .min_words = 5,
                     .max_words = any_count,
                     .wrong_count = {five},
                     .label = "// WATERSHED-EXIT-BOUNDARY: I1 IL J1 JL SLOPE",
                     .accept = [&](std::span<const double> p) {
                       const auto s = answer_real(wb.words[4], five);
                       if (!s) return false;
                       slope = *s;
                       if (!(slope > 0.0)) return reject({"The exit SLOPE must be above 0: water leaves down it"});
                       rows = outline_rows_in_patch(static_cast<int>(p[0]), static_cast<int>(p[1]),
                                                    static_cast<int>(p[2]), static_cast<int>(p[3]));
                       return !rows.empty() ||
                              reject({"The exit patch holds no cell on the outline of the active area"});
                     }});
  msh.Nbound = 1;
  PatchRecord& patch = bnd.bnd_patch[1];
  patch.I1 = cells[0];
  patch.IL = cells[1];
  patch.J1 = cells[2];
  patch.JL = cells[3];
  bnd.exit_slope = slope;
  for (const int ib : rows) {
    msh.LBND[ib].Itype = 2;
    row_values(ib)[0] = slope;
  }
}

void watershed_exit_cell(WordBuf& wb) {
  const bool raster = pd.IGFORM == 0;
  const std::vector<std::string> prompt = {
      "", " ==> WATERSHED-EXIT-CHANNEL-CELL-INPUT", raster ? "     Enter: EXIT_I EXIT_J" : "     Enter: EXIT_ICELL",
      "     This is the overland cell where water flows out of the watershed through the channel"};
  const std::vector<int> cell = *ask_ints(
      wb, {.prompt = prompt,
           .count = raster ? 2 : 1,
           .wrong_count = {"Wrong exit cell ID input"},
           .ranges = {raster ? Range{} : Range{1, static_cast<double>(msh.NCELLT), {"Exit cell ID is outside the mesh"}}},
           .label = raster ? "// WATERSHED-EXIT-CELL-ID: exit%i exit%j" : "// WATERSHED-EXIT-CELL-ID: exit%ij",
           .accept = [raster](std::span<const double> v) {
             // the outlet is the last channel cell of the last reach: a reach given from its
             // downstream end has it first
             const long r = raster ? std::lround(v[0]) + (std::lround(v[1]) - 1) * msh.blk_im : 0;
             const int cell = !raster ? static_cast<int>(std::lround(v[0]))
                              : r >= 1 && r < static_cast<long>(msh.LCELLF.size()) ? msh.LCELLF[static_cast<std::size_t>(r)]
                                                                                    : 0;
             const std::string fault = outlet_reach_fault(cell, pd.MOD_CHAN == 1);
             return fault.empty() || reject({fault});
           }});
  if (raster) {
    bnd.exit.i = cell[0];
    bnd.exit.j = cell[1];
  } else {
    bnd.exit.ij = cell[0];
  }
}

}  // namespace

void sec_bou(WordBuf& wb) {
  if (pd.IGFORM == 4) {
    nodestring_boundaries(wb);
    ask_wall_roughness(wb);
  } else if (pd.IGFORM != 0) {
    if (structured_mesh(pd.IGFORM)) {
      bc_dflt(msh.face_bdf, msh.LP1, msh.MP1, msh.blk_face_ofs, msh.blk_cell_ofs);
      if (pd.IGFORM == -1) {
        bc_str_sms();
        fcell();
        msh.Nbound = 0;  // the user's boundary lines count from 1
      }
    }
    if (pd.IGFORM == 3) copy_tabs_levels();
    if (patches_of_file()) type_file_patches();
    boundary_lines(wb);
    uniform_values(wb);
    ask_wall_roughness(wb);
    inlet_profiles(wb);
  } else if (pd.MOD_CHAN == 0) {
    overland_exit_patch(wb);
  }
  if ((pd.MOD_CHAN == 1 || pd.MOD_CHAN == 2) && pd.MOD_COUP == 1) watershed_exit_cell(wb);
}

}  // namespace pre
