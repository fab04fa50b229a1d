// sec_bou: the boundary section. On a nodestring mesh it asks the type and values of every
// nodestring (bound_2dm), builds the faces and the cell-face connectivity, whose outer
// edges left over become default boundaries, and runs the bank set-up. On the meshes whose
// files give their boundary faces (TABS, GENERIC, restart meshes) the rows of the file stand
// (a TABS row takes the water surface of its BHL card) and the user's boundary lines and
// uniform values follow. Then, with the dynamic-wave solver, the extra roughness of wall
// boundaries (height in mm). A RASTER watershed gives its overland exit patch; a watershed
// coupled to a channel its exit cell.
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"
#include "preprocessor/mesh/rd_sms_tabs.hpp"

namespace pre {

namespace {

constexpr std::string_view wall_roughness_done = "// Wall-Roughess-Height-Specification (empty-line=DONE)";
constexpr std::string_view wall_id_label = "// WALL-ROUGHNESS-HEIGHT-SPECIFICATION: Boundary-Patch-ID";
constexpr std::string_view wall_height_label = "// ROUGHNESS-HEIGHT-in-MillMeter";

void bank_setup() {
  switch (pd.MOD_BANK_ERO) {
    case 0:
      return;
    case 1:
      not_ready("bank_init_user");
    case 2:
      not_ready("bank_init_retreat");
    case 3:
    case 4:
    case 5:
    case 6:
      not_ready("bank_init_segments");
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
  bank_setup();
}

// A wall is named by its nodestring id on a nodestring mesh, whose faces carry the
// nodestring's boundary number, and by its boundary id on the other meshes.
bool is_wall(int id) { return bnd.bnd_patch[static_cast<std::size_t>(id)].ITYPE == face_type_wall; }
int boundary_number(int id) { return pd.IGFORM == 4 ? bnd.bd_of_string[static_cast<std::size_t>(id)] : id; }
int last_wall_id() { return pd.IGFORM == 4 ? bnd.n_nodestrings : msh.Nbound; }

void ask_wall_height(WordBuf& wb, int id) {
  const std::vector<std::string> prompt = {"", zan::ffmt("(A,I3)", " ==> EFFECTIVE-ROUGHNESS-HEIGHT-for-wall-", id),
                                           "     ENTER: roughness height in millimeter"};
  for (;;) {
    read_answer(wb, "WALLROUGHNESS", prompt);
    if (wb.nwords == 0) {
      input_error("One value for toughness height is needed");
      continue;
    }
    if (!answer_real(wb.words[0], "Stopped in bc_rough READ1", 1)) continue;
    echo_answer(wall_height_label);
    ++bnd.Nrough;
    bc_rough(wb, boundary_number(id));
    return;
  }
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
  for (;;) {
    read_answer(wb, "00", prompt);
    if (wb.nwords == 0) {
      echo_text(wall_roughness_done, " ");
      return;
    }
    const auto id = answer_int(wb.words[0], "Boundary-ID is outside the range");
    if (!id) continue;
    if (*id < 0 || *id > last_wall_id()) {
      input_error("Boundary-ID is outside the range");
      continue;
    }
    if (!is_wall(*id)) {
      input_error("The boundary is not a wall!");
      continue;
    }
    echo_answer(wall_id_label);
    ask_wall_height(wb, *id);
  }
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

// The user's boundary lines (ID B-TYPE [Q] [UNIT] [DIS]), each handed to `bound`, until an
// empty answer; in FULL mode the BC cards 1, 2, .. until one is missing.
void boundary_lines(WordBuf& wb) {
  const std::string stars(86, '*');
  show({"", " *********** IMPORTANT NOTE for BOUNDARY SEGMENT Definition *************************",
        pd.MOD_RAIN > 0       ? "(1) All boundary segments have been setup automaticaly as FIX-H with zero depth"
        : pd.MOD_SOLVER == 3 ? "(1) All boundary segments have been setup automaticaly as WALL;"
                             : "(1) All boundary segments have been setup automaticaly as SYMM for slip wall",
        "(2) Only boundaries other than the above default should be specified below", stars});
  zan::say(" *** List of BOUNDARY SEGMENTS specified by the user:", zan::To::summary);
  zan::say("     Below over-write the Default Boundary Specification", zan::To::summary);
  zan::say(" BD-PATCH: ITYPE BD-ID", zan::To::summary);
  zan::unit_write(unit_echo, "// User defined boundary segments");
  for (int k = 1;; ++k) {
    const std::vector<std::string> prompt = {
        "",
        zan::ffmt("(A,I3)", " ==> BOUNDARY-SEGMENT-DEFINITION-#:", msh.Nbound + 1),
        "     Press  ENTER key if all have been done",
        "  or Enter: ID B-TYPE [Q] [UNIT] [DIS]",
        "       ID     = boundary ID of the mesh file (the nodestring ID of the mesh)",
        "       [Q]    = discharge: a real value or TVFn (time-value function n)",
        "       [UNIT] = CFS or CMS",
        "       [DIS]  = V, VH or SD",
        "     B-TYPE is one of the following:",
        pd.MOD_SOLVER == 3 ? "       INLET-Q INLET-SC EXIT-H EIXT-CR WALL SYMM EXIT-Q EXIT-EX BLOCK-FACE"
                           : "           INLET-Q FIX-H EXIT-EX SYMM",
    };
    const bool card = read_answer(wb, "BC", prompt,
                                  {.mode = pd.MODE_TYPE == 3 ? 100 * k + 3 : -1, .optional_card = pd.MODE_TYPE == 3});
    if (!card || wb.nwords == 0) {
      echo_text("// Define-More-Boundary-Patches (empty-line=DONE)", " ");
      return;
    }
    if (wb.nwords < 2) {
      input_error("Wrong Number of Entries sec_bou 2");
      --k;
      continue;
    }
    ++msh.Nbound;
    bound(wb);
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
  for (;;) {
    read_answer(wb, "00", prompt);
    if (wb.nwords == 0) {
      echo_text("// Steady-Uniform BC (empty-line=DONE)", " ");
      return;
    }
    const auto id = answer_int(wb.words[0], "Boundary-ID is outside the range");
    if (!id) continue;
    if (*id < 0 || *id > msh.Nbound) {
      input_error("Boundary-ID is outside the range");
      continue;
    }
    echo_answer("// SPATIALLY-UNIFORM BC-Setup: Boundary-Patch-ID");
    switch (bnd.bnd_patch[static_cast<std::size_t>(*id)].ITYPE) {
      case 1:
      case 4:
      case 5:
      case 6:
      case 7:
      case 8:
        not_ready("bc_set");
      default:
        zan::say(" !!! No BC is needed for the selected boundary!");
    }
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

void overland_exit_patch(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> OVERLAND-EXIT-BOUNDARY-PATCH",
      "     Enter: I1 I2 J1 J2 SLOPE",
      "       I1 I2 = first and last boundary cell along I (cells, not points)",
      "       J1 J2 = first and last boundary cell along J (cells, not points)",
      "       SLOPE = slope of the overland flow at the exit",
  };
  for (;;) {
    read_answer(wb, "00", prompt);
    if (wb.nwords < 5) {
      input_error("Worng Entry! 5 values needed");
      continue;
    }
    const auto cells = answer_ints(wb, 0, 4, "Worng Entry! 5 values needed");
    if (!cells) continue;
    const auto slope = answer_real(wb.words[4], "Worng Entry! 5 values needed");
    if (!slope) continue;
    msh.Nbound = 1;
    PatchRecord& patch = bnd.bnd_patch[1];
    patch.I1 = (*cells)[0];
    patch.IL = (*cells)[1];
    patch.J1 = (*cells)[2];
    patch.JL = (*cells)[3];
    bnd.exit_slope = *slope;
    echo_answer("// WATERSHED-EXIT-BOUNDARY: I1 IL J1 JL SLOPE");
    return;
  }
}

void watershed_exit_cell(WordBuf& wb) {
  const bool raster = pd.IGFORM == 0;
  const std::vector<std::string> prompt = {
      "", " ==> WATERSHED-EXIT-CHANNEL-CELL-INPUT", raster ? "     Enter: EXIT_I EXIT_J" : "     Enter: EXIT_ICELL",
      "     This is the overland cell where water flows out of the watershed through the channel"};
  for (;;) {
    read_answer(wb, "00", prompt);
    if (wb.nwords != (raster ? 2 : 1)) {
      input_error("Wrong exit cell ID input");
      continue;
    }
    const auto first = answer_int(wb.words[0], "Wrong exit cell ID input");
    if (!first) continue;
    if (raster) {
      const auto j = answer_int(wb.words[1], "Wrong exit cell ID input");
      if (!j) continue;
      bnd.exit.i = *first;
      bnd.exit.j = *j;
      echo_answer("// WATERSHED-EXIT-CELL-ID: exit%i exit%j");
    } else {
      const int cell = *first;
      if (cell < 1 || cell > msh.NCELLT) {
        input_error("Exit cell ID is outside the mesh");
        continue;
      }
      bnd.exit.ij = cell;
      echo_answer("// WATERSHED-EXIT-CELL-ID: exit%ij");
    }
    return;
  }
}

}  // namespace

void sec_bou(WordBuf& wb) {
  if (pd.IGFORM == 4) {
    nodestring_boundaries(wb);
    ask_wall_roughness(wb);
  } else if (pd.IGFORM != 0) {
    if (pd.IGFORM == 1 || pd.IGFORM == -1) not_ready("bc_dflt");
    if (pd.IGFORM == 3) copy_tabs_levels();
    boundary_lines(wb);
    uniform_values(wb);
    ask_wall_roughness(wb);
  } else if (pd.MOD_CHAN == 0) {
    overland_exit_patch(wb);
  }
  if ((pd.MOD_CHAN == 1 || pd.MOD_CHAN == 2) && pd.MOD_COUP == 1) watershed_exit_cell(wb);
}

}  // namespace pre
