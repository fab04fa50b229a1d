// Question driver of one preprocessor run: the case name (CASE card, command line or
// keyboard, "case" when empty), the old <case>.DAT removed, the script (refused when it
// was made with --all-options and this run has not the option), run summary and answer
// echo (its first line recording --all-options) opened, then the general questions, every
// section, the mesh indexing and boundary completion in one fixed order, and last the
// output driver.
#include "preprocessor/driver/intera.hpp"

#include "preprocessor/dialogue/general_sections.hpp"

#include <filesystem>
#include <string_view>

#include "common/console.hpp"
#include "common/exec_date.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/sec_fin.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/dialogue/initial_conditions.hpp"
#include "preprocessor/driver/pkopre.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/sec_mesh.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"
#include "preprocessor/mesh/zone_files.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/structures/sec_str.hpp"

namespace pre {

namespace {

void ask_case_name(WordBuf& wb) {
  show({"", " ==> CASE NAME", "     ENTER one word, e.g., CASE, to define the simulation",
        "           (CASE is assumed if ENTER key is pressed)",
        "       case_SIF.dat, Script Input File, is needed if Script Input File mode is used",
        "       case_SOF.dat, Script Output File, will be generated documenting all inputs",
        "       The casename is used to name all I/O files to and from ZAN-2D",
        "       Recommend to rename _SOF to _SIF immediately to avoid loss of _SOF.dat file!"});
  if (pd.MODE_TYPE == 3) {
    // A control file without a CASE card gives the default name.
    wordrd(pd.MODE_TYPE, "CASE", wb, unit_script);
    const bool found = pd.eof_flag == 0 && wb.nwords > 0;
    pd.eof_flag = 0;
    if (found && wb.words[0].size() > max_case_name)
      fatal_stop("Case name longer than 40 characters: " + wb.words[0], 1);
    pd.case_name = found ? wb.words[0] : std::string{};
  } else if (zan::trim(pd.case_name).empty()) {
    // The case name is typed on the keyboard even in script runs; it is never echoed.
    for (;;) {
      std::string line;
      if (!zan::unit_read_line(unit_keyboard, line)) fatal_stop("end of keyboard input", 1);
      const std::string name(zan::trim(line));
      if (name.size() <= max_case_name) {
        pd.case_name = name;
        break;
      }
      zan::say("");
      zan::say(" *** Case name longer than 40 characters    Try Again!");
    }
  }
  pd.case_name = std::string(zan::trim(pd.case_name));
  if (pd.case_name.empty()) pd.case_name = "case";
}

void remove_old_case_file() {
  const std::string dat = case_file(".DAT");
  if (!zan::file_exists(dat)) return;
  std::error_code ec;
  if (!std::filesystem::remove(dat, ec)) fatal_stop("unable to remove existing DAT file!", 1);
}

// The first line of the answer file of a run with --all-options, which asks the hidden
// questions too: its answers replay only in such a run.
constexpr std::string_view all_options_mark = "// Answers of zan2d_pre --all-options (hidden questions included)";

// A script whose first line records --all-options holds answers to hidden questions, which
// a run without the option does not ask: it is refused before any answer is read.
void refuse_all_options_script(const std::string& sif) {
  std::string first;
  if (pd.hide_flag == 0 || !zan::unit_read_line(pd.unit_in, first)) return;
  zan::unit_rewind(pd.unit_in);
  if (first.starts_with("//") && first.find("--all-options") != std::string::npos)
    fatal_stop(sif + " was made with the option --all-options: run zan2d_pre --all-options to replay it", 1);
}

void open_run_files() {
  if (pd.MODE_TYPE == 2 && pd.unit_in != unit_keyboard) {
    const std::string sif = case_file("_SIF.dat");
    if (!zan::file_exists(sif))
      throw zan::Stop(zan::Stop::plain, " casenmae_SIF.dat file does not exist. Program Stopped");
    if (!zan::unit_open(pd.unit_in, sif, zan::FileStatus::old))
      throw zan::Stop(zan::Stop::plain, "\n *** ERROR: unable to open _SIF.dat file! " + sif);
    refuse_all_options_script(sif);
  }
  const std::string out = case_file("_OUT.dat");
  if (!zan::unit_open(unit_summary, out, zan::FileStatus::unknown))
    throw zan::Stop(zan::Stop::plain, "\n *** ERROR: unable to open _OUT.dat file! " + out);
  write_pre_banner(unit_summary);
  zan::write_exec_date(unit_summary);
  const std::string sof = case_file("_SOF.dat");
  if (!zan::unit_open(unit_echo, sof, zan::FileStatus::unknown))
    throw zan::Stop(zan::Stop::plain, "\n *** ERROR: unable to open _SOF.dat file! " + sof);
  if (pd.hide_flag == 0) zan::unit_write(unit_echo, all_options_mark);
}

// Boundary-value table: five flow values per face for the dynamic-wave solver, otherwise
// one flow value and one per sediment size class.
void allocate_boundary_values() {
  if (pd.MOD_SOLVER == 3) {
    pd.nvar_bd = 5;
    pd.nvar_flow = 5;
  } else {
    pd.nvar_bd = pd.sed_nfract + 1;
    pd.nvar_flow = 1;
  }
  pd.RBND.assign(static_cast<std::size_t>(pd.nvar_bd) * MaxBdf, 0.0);
}

}  // namespace

void intera() {
  WordBuf wb;
  ask_case_name(wb);
  remove_old_case_file();
  open_run_files();
  show({"", "***********************************************************",
        "*  NOTE: If a input command line has multiple entries     *",
        "*        they should be separated by SPACE                *",
        "***********************************************************"});

  ask_general_questions(wb);
  sec_mesh(wb);
  if (pd.MOD_MODULE == 2) sec_rain(wb);
  if (pd.MOD_EROSION > 0) sec_sed(wb);
  allocate_boundary_values();
  if (pd.MOD_EROSION == 2 && pd.MODE_TYPE == 3) {
    zan::unit_close(unit_aux);
    pd.unit_in = unit_script;
  }
  pd.IREST = 0;
  ask_initial_conditions(wb);

  sec_init_storage(wb);
  sec_soil_type(wb);
  sec_blo(wb);
  sec_chan(wb);
  sec_bank_option(wb);
  sec_bou(wb);
  sec_str(wb);
  sec_fin(wb);
  if (pd.MOD_MODULE == 2) check_rain_gauge_files();
  if (pd.MOD_TEMPERATURE > 0) sec_tem(wb, icd.ic_zone[1].T);
  if (icd.init_nzone > 1) rd_zone_ic(icd.ic_zone_file, icd.init_nzone);

  if (structured_mesh(pd.IGFORM)) {
    glvert(bnd.bnd_patch, bnd.patch_pairs, bnd.n_patch_pairs);
    indx_struc(bnd.bnd_patch);
    // the dialogue cuts no cells, and its initial-condition zones come from the zone file
    // (rd_zone_ic), not from ranges of block cells
    blk_zone_flags(msh.cut_records, {});
  } else if (pd.IGFORM == 7) {
    fatal_stop("To be recovered from OLD pre", 1);
  }

  add_nbdf();
  // a RASTER mesh has faces only where an active cell lies on a side
  if (pd.IGFORM != 1 && pd.IGFORM != -1 && pd.IGFORM != 0) add_wall_bdf();
  final_touch();
  out_driver();
}

}  // namespace pre
