// wrt_run_control: records 4 to 20 of <case>.DAT, the modes, counts and time control that
// the solver's first reading pass turns into its switches (lengths m, times s).
//   (6I4)  MOD_MODULE MOD_SOLVER MOD_EROSION MOD_TURBIDITY MOD_TEMPERATURE MOD_BANK_ERO; a
//          mobile bed under a diffusive solver is written as MOD_EROSION 20 (watershed erosion)
//   [stored MOD_EROSION >= 3] (2I4) sed_nfract mod_bed_dynamics
//   (5I4)  |MOD_CHAN| MOD_COUP MOD_RAIN MOD_STORAGE MOD_INFIL
//   [written MOD_EROSION 20] (I4) sed_nfract, a record without a label line
//   (2I4)  MOD_VIS MOD_TURB; three-dimensional layout (4I4) MOD_VIS MOD_TURB MOD_WSHEAR MOD_TURB_V
//   (3I10) NBLOCK NVPL3D NFPL3D
//   (7I4)  N_WEIR N_GATE N_CULV N_HY8 N_PRESS (< 0: zones of a ceiling file) N_OBSTR N_INTERNAL
//   (4I4)  NZTB N_OVERBANK MOD_MANNING MOD_Manning_Veg
//   [NZTB > 0] three label lines; per gate (I2) TYPE; TYPE 1: (I8,1P,2E16.7) NP Qmax[m3/s] WSE,
//          (A) table file in 300 characters; other types (I8,1P,7E16.7) NP C W B BE T TE HE;
//          (500I10) the NP node ids
//   [MOD_MANNING > 0] per depth-dependent roughness zone (2I8,2X,A) ID Np Fname
//   (I3,2I8,3I3) ITRANS NTSTEP NITER IREST IGRAPH UNIT
//   (3I9,5I4) Nbound N_inletQ N_Qbdf N_tdbc NCUT init_nzone init_method Nrough
//   (1P,7E16.7) TSTART DT DT_CHAN TOTAL_SIMU_TIME (s, though the label says hours) ANU[m2/s] GSCALE A_TURB
//   [MOD_TURBIDITY > 0] list-directed TC_DAMP TC_THICKNESS[m]
//   (2I4)  n_EXIT_CR n_EXIT_NORMAL; per critical-depth exit (I4,1P,2E16.7) boundary number,
//          head-loss coefficient, bed slope; per normal-depth exit (I4,I4,1P,2E16.7) IDBD,
//          MONITOR (written line), BEDSLOPE, WSE_MIN
//   initial condition: dynamic-wave solver, per zone (1P,6E16.7) WSE U V TK ED Temperature[C]
//          and [stored MOD_EROSION >= 3] (3X,50A) its concentrations, 300 characters each;
//          diffusive solvers (1P,5E16.7) the initial depth of every zone
//   [init_method 3] (A) the restart file name
#include <cstdlib>
#include <string>
#include <vector>

#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/line_order.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/dialogue/initial_conditions.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/sediment_data.hpp"
#include "preprocessor/structures/structure_data.hpp"

namespace pre {

namespace {

constexpr int watershed_erosion = 20;  // the sediment kind of a mobile bed under a diffusive solver

int written_erosion() {
  return (pd.MOD_SOLVER == 1 || pd.MOD_SOLVER == 2) && pd.MOD_EROSION == 2 ? watershed_erosion : pd.MOD_EROSION;
}

void wrt_modes() {
  wrt_label("// MOD_MODULE MOD_SOLVER MOD_EROSION MOD_TURBIDITY MOD_TEMPERATURE MOD_BANK_ERO");
  wrt("(6I4)", pd.MOD_MODULE, pd.MOD_SOLVER, written_erosion(), pd.MOD_TURBIDITY, pd.MOD_TEMPERATURE, pd.MOD_BANK_ERO);
  if (pd.MOD_EROSION >= 3) {
    wrt_label("// MSED_NFRACT Mod_Bed_Dynamics(>0 for YES; -1 or 0 for NO)");
    wrt("(2I4)", pd.sed_nfract, sed.mod_bed_dynamics);
  }
  wrt_label("// MOD_CHAN MOD_COUP MOD_RAIN MOD_STORAGE MOD_INFIL");
  wrt("(5I4)", std::abs(pd.MOD_CHAN), pd.MOD_COUP, pd.MOD_RAIN, pd.MOD_STORAGE, pd.MOD_INFIL);
  if (written_erosion() == watershed_erosion) {
    wrt_record_name("size-class count after \"// MOD_CHAN MOD_COUP MOD_RAIN MOD_STORAGE MOD_INFIL\"");
    wrt("(I4)", pd.sed_nfract);
  }
  if (pd.TWOD != 0) {
    wrt_label("// MOD_VIS MOD_TURB");
    wrt("(2I4)", pd.MOD_VIS, pd.MOD_TURB);
  } else {
    wrt_label("// MOD_VIS MOD_TURB MOD_WSHEAR MOD_TURB_V");
    wrt("(4I4)", pd.MOD_VIS, pd.MOD_TURB, rough.MOD_WSHEAR, pd.MOD_TURB_V);
  }
  wrt_label("// NBLOCK NVPL3D NFPL3D");
  wrt("(3I10)", msh.NBLOCK, msh.NVPL3D, msh.NFPL3D);
  wrt_label("// In-Stream Structures: N_WEIR N_GATE N_CULV N_HY8 N_PRESS N_OBSTR N_INTERNAL");
  wrt("(7I4)", struc.N_WEIR, struc.N_GATE, struc.N_CULV, struc.N_HY8, struc.N_PRESS, struc.N_OBSTR, bnd.N_INTERNAL);
}

void wrt_zero_thickness_gates() {
  wrt_label("// NZTB N_OVERBANK MOD_MANNING MOD_Manning_Veg");
  wrt("(4I4)", bnd.NZTB, spo.N_OVERBANK, rough.MOD_MANNING, rough.MOD_Manning_Veg);
  if (bnd.NZTB <= 0) return;
  check_records(bnd.ZTB.size(), bnd.NZTB, "NZTB");
  wrt_label("// ZTB INFO FOR each ZTB: TYPE first then");
  wrt_line("//          NP Qmax WSE filename if type=1; NP C W B be T te he if type>=2");
  wrt_line("//          finally Node_List(NP)");
  for (int k = 1; k <= bnd.NZTB; ++k) {
    const ZtbRecord& g = bnd.ZTB[k];
    wrt("(I2)", g.TYPE);
    if (g.TYPE == 1) {
      wrt("(I8,1P,2E16.7)", g.NP, g.Qmax, g.WSE);
      wrt_line(full_length(g.fname, file_name_length));
    } else {
      wrt("(I8,1P,7E16.7)", g.NP, g.C, g.W, g.B, g.BE, g.T, g.TE, g.HE);
    }
    wrt_list("(500I10)", entries(g.nodes, g.NP));
  }
}

void wrt_manning_zones() {
  if (rough.MOD_MANNING <= 0) return;
  check_records(rough.manning_files.size(), rough.MOD_MANNING, "MOD_MANNING");
  wrt_label("// There are zones whose Manning Coefficient is a function of water depth: ID Np Fname");
  for (int r = 1; r <= rough.MOD_MANNING; ++r) {
    const ManningFile& f = rough.manning_files[r];
    wrt("(2I8,2X,A)", f.ID, f.Np, trimmed(f.Fname));
  }
}

void wrt_time_control() {
  wrt_label("// ITRANS NTSTEP NITER IREST IGRAPH UNIT");
  wrt("(I3,2I8,3I3)", pd.ITRANS, pd.NTSTEP, pd.NITER, pd.IREST, pd.IGRAPH, pd.UNIT);
  wrt_label("// Nbound N_inletQ N_Qbdf N_tdbc NCUT init_nzone init_method Nrough");
  wrt("(3I9,5I4)", msh.Nbound, bnd.N_inletQ, bnd.N_Qbdf, bnd.N_tdbc, msh.NCUT, icd.init_nzone, icd.init_method,
      bnd.Nrough);
  wrt_label("// TSTART(s) DT(s) DT_CHAN(s) TOTAL_SIMU_TIME(hr) GSCALE A_TURB");
  wrt("(1P,7E16.7)", pd.TSTART, pd.DT, pd.DT_CHAN, pd.TOTAL_SIMU_TIME, pd.ANU, pd.GSCALE, pd.A_TURB);
  if (pd.MOD_TURBIDITY > 0) {
    wrt_label("// Turbidity Current Parameters: TC_DAMP TC_THICKNESS");
    wrt_line(zan::ld_write(pd.TC_DAMP, pd.TC_THICKNESS));
  }
}

void wrt_special_exits() {
  wrt_label("// n_EXIT_CR & n_EXIT_NORMAL; then more info on IDBD MONITOR BEDSLOPE etc");
  wrt("(2I4)", bnd.n_EXIT_CR, bnd.n_EXIT_NORMAL);
  check_records(bnd.exit_cr_table.size(), bnd.n_EXIT_CR, "n_EXIT_CR");
  check_records(bnd.exit_normal.size(), bnd.n_EXIT_NORMAL, "n_EXIT_NORMAL");
  for (int i = 1; i <= bnd.n_EXIT_CR; ++i) {
    const ExitCr& e = bnd.exit_cr_table[i];
    wrt("(I4,1P,2E16.7)", e.IDBD, e.HLOSS, e.SLOPE);
  }
  for (int i = 1; i <= bnd.n_EXIT_NORMAL; ++i) {
    const ExitNormal& e = bnd.exit_normal[i];
    wrt("(I4,I4,1P,2E16.7)", e.IDBD, written_line(e.MONITOR, LineRef::exit_normal, i), e.BEDSLOPE, e.WSE_MIN);
  }
}

void wrt_initial_condition() {
  check_records(icd.ic_zone.size(), icd.init_nzone, "init_nzone");
  if (pd.MOD_SOLVER == 3) {
    wrt_label("// Initial Condition Field: WSE U V TK ED Temperature [Conci]");
    for (int iz = 1; iz <= icd.init_nzone; ++iz) {
      const IcZone& z = icd.ic_zone[iz];
      wrt("(1P,6E16.7)", z.HH, z.U, z.V, z.TK, z.ED, z.T);
      if (pd.MOD_EROSION < 3) continue;
      check_records(z.conc.size(), pd.sed_nfract, "sed_nfract");
      std::vector<std::string> conc;
      for (int n = 1; n <= pd.sed_nfract; ++n) conc.push_back(full_length(z.conc[n], file_name_length));
      std::vector<zan::FArg> items;
      for (const std::string& c : conc) items.push_back(zan::farg(c));
      wrt_items("(3X,50A)", items);
    }
  } else {
    wrt_label("// Initial WD");
    std::vector<double> depth;
    for (int iz = 1; iz <= icd.init_nzone; ++iz) depth.push_back(icd.ic_zone[iz].HH);
    wrt_list("(1P,5E16.7)", depth);
  }
  if (icd.init_method == 3) {
    wrt_label("// RESTARt File Name is used as Initial Condition Setup:");
    wrt_line(trimmed(icd.rst_file));
  }
}

}  // namespace

void wrt_run_control() {
  wrt_modes();
  wrt_zero_thickness_gates();
  wrt_manning_zones();
  wrt_time_control();
  wrt_special_exits();
  wrt_initial_condition();
}

}  // namespace pre
