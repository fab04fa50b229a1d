// bound, bc_type_code and bc_delist: one boundary line of a structured mesh or of a mesh
// whose file gives boundary ids (format in boundary_lines.hpp). A line is checked whole
// before anything of it is stored, so that a refused line leaves no discharge record, no
// function mark and no rescaled function behind. On a structured mesh every outer face is
// already a row of the boundary-face table (the default patches): a line re-types and
// re-labels the rows of its faces, or (BLOCK-FACE) takes them out.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/boundaries/boundary_lines.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"

namespace pre {

namespace {

std::string num(long long v) { return zan::fmt_I(v, 0); }

enum class LineType { INLET_V, INLET_Q, INLET_SC, FIX_H, EXIT_H, EXIT_Q, EXIT_CR, EXIT_ND, EXIT_EX, EXIT_AD, SYMMETRY, WALL, BLOCK_FACE };

struct TypeWord {
  const char* key;
  int letters;
  int code;
  LineType type;
};

// In the order they are tested.
constexpr TypeWord type_words[] = {
    {"INLET-V", 7, 6, LineType::INLET_V},     {"INLET-Q", 7, 4, LineType::INLET_Q},
    {"INLET-SC", 8, 5, LineType::INLET_SC},   {"FIX-H", 5, 1, LineType::FIX_H},
    {"EXIT-H", 6, 7, LineType::EXIT_H},       {"EXIT-Q", 6, 4, LineType::EXIT_Q},
    {"EXIT-CR", 7, 7, LineType::EXIT_CR},     {"EXIT-ND", 7, 12, LineType::EXIT_ND},
    {"EXIT-EX", 7, 2, LineType::EXIT_EX},     {"EXIT-AD", 7, 8, LineType::EXIT_AD},
    {"SYMMETRY", 4, 3, LineType::SYMMETRY},   {"WALL", 4, 9, LineType::WALL},
    {"BLOCK-FACE", 10, face_type_block_face, LineType::BLOCK_FACE},
};

// The type word of `word`, after the solver checks; null when it is none.
const TypeWord* type_word(const std::string& word) {
  for (const TypeWord& t : type_words) {
    if (!key_match(word, t.key, t.letters)) continue;
    if (pd.MOD_SOLVER == 3 && t.type == LineType::FIX_H)
      fatal_stop("FIX-H is for diffusive wave solver only! Use EXIT-H instead", 1);
    if (pd.MOD_SOLVER != 3) {
      if (t.type == LineType::EXIT_Q) fatal_stop("EXIT-Q is for dynamic wave solver only! Use FIX-H instead.", 2);
      if (t.type == LineType::EXIT_H || t.type == LineType::EXIT_CR || t.type == LineType::EXIT_ND)
        fatal_stop("EXIT-H is for dynamic wave solver only! Use FIX-H instead.", 2);
    }
    return &t;
  }
  return nullptr;
}

// A unit or distribution word, written in full in any letter case.
bool is_word(const std::string& word, std::string_view w) { return zan::upcased(word) == w; }

// What a discharge line will store once the whole line is accepted.
struct Discharge {
  int ID_TS_Q = 0;      // time-value function of the discharge, 0 for a constant
  double Q = 0.0;       // constant discharge [m3/s], negative for EXIT-Q
  bool cfs = false;     // the function's values are in cfs
  bool exit_q = false;  // the function's values become negative
  int v_dist = 1;       // 1 V, 2 VH, 4 SD
};

// The discharge words from position d on (Q UNIT [DIS]); d is 8 on structured meshes, 3 else.
// An INLET-Q (`inlet_q`) keeps the sign of its constant, a negative one being a withdrawal as
// in its time series; a supercritical inlet takes the magnitude.
Discharge read_discharge(const WordBuf& wb, int d, bool structured, bool exit_q, bool inlet_q) {
  constexpr const char* needed = "[Q] [UNIT] needed for Inlet-Q, EXIT-Q, or Inlet-SC";
  if (wb.nwords < d + 1) fatal_stop(needed, structured ? 1 : 2);
  if (bnd.N_inletQ + 1 > max_inlets) fatal_stop(needed, 3);
  Discharge q;
  q.exit_q = exit_q;
  const std::string& q_word = word(wb, d);
  const std::string& unit = word(wb, d + 1);
  if (q_word.size() > 3 && zan::upcased(q_word.substr(0, 3)) == "TVF") {
    int err = 0;
    const int n = word_to_int(q_word.substr(3), err);
    if (err != 0 || n < 1 || n > tvf.NTVF)
      fatal_stop("Stopped in bound: " + q_word + " names no time-value function (there are " + num(tvf.NTVF) + ")",
                 err != 0 ? 1 : n);
    if (bnd.tvf_used[static_cast<std::size_t>(n)]) fatal_stop("Stopped in bound.f", 1);
    if (!is_word(unit, "CFS") && !is_word(unit, "CMS")) fatal_stop("Wrong Unit Used!", 1);
    q.ID_TS_Q = n;
    q.cfs = is_word(unit, "CFS");
  } else {
    int err = 0;
    double value = word_to_real(q_word, err);
    if (err != 0) fatal_stop("Error in reading Q in bound FR", 1);
    if (is_word(unit, "CFS"))
      value /= zan::cubic_feet_per_cubic_metre;
    else if (!is_word(unit, "CMS"))
      fatal_stop("Wrong Unit Used!", 2);
    q.Q = exit_q ? -std::abs(value) : inlet_q ? value : std::abs(value);
  }
  if (wb.nwords >= d + 2) {
    const std::string& dis = word(wb, d + 2);
    if (is_word(dis, "VH"))
      q.v_dist = 2;
    else if (is_word(dis, "V"))
      q.v_dist = 1;
    else if (is_word(dis, "SD"))
      q.v_dist = 4;
    else
      fatal_stop("only VH,V,or SD may be used at INLET-Q bound", 1);
  }
  return q;
}

void store_discharge(const Discharge& q, int IDBD) {
  const int n = ++bnd.N_inletQ;
  bnd.inlet_of_id[static_cast<std::size_t>(IDBD)] = n;
  InletQ rec;
  rec.ID_TS_Q = q.ID_TS_Q;
  rec.Q = q.Q;
  rec.v_dist = q.v_dist;
  bnd.INLET_Q.push_back(rec);
  if (q.v_dist == 4) bnd.sd_profile_flag = 1;
  if (q.ID_TS_Q == 0) return;
  bnd.tvf_used[static_cast<std::size_t>(q.ID_TS_Q)] = 1;
  const std::array<int, 4>& f = tvf.LTVF[static_cast<std::size_t>(q.ID_TS_Q)];
  const bool convert = q.cfs && !bnd.tvf_in_si[static_cast<std::size_t>(q.ID_TS_Q)];
  for (int k = f[0]; k < f[0] + f[1]; ++k) {
    double& v = tvf.TVFY[static_cast<std::size_t>(k)];
    if (convert) v /= zan::cubic_feet_per_cubic_metre;
    if (q.exit_q) v = -std::abs(v);
  }
  if (convert) bnd.tvf_in_si[static_cast<std::size_t>(q.ID_TS_Q)] = 1;
  pd.NITER = 3;
}

// The EXIT-CR words HLOSS SLOPE from position d on.
ExitCr read_exit_cr(const WordBuf& wb, int d, bool structured) {
  if (wb.nwords < (structured ? 9 : 4)) fatal_stop("H_Loss Slope are needed for EXIT-CR", structured ? 1 : 2);
  int err = 0;
  ExitCr rec;
  rec.HLOSS = word_to_real(word(wb, d), err);
  if (err != 0 || rec.HLOSS < 1.1 || rec.HLOSS > 2.0) fatal_stop("Head_Loss Coefficient should be between 1.1 and 2.0", 1);
  rec.SLOPE = word_to_real(word(wb, d + 1), err);
  if (err != 0 || rec.SLOPE < 0.0 || rec.SLOPE > 0.5) fatal_stop("Bed Slope is outside the range of 0 and 0.5", 2);
  rec.IDBD = msh.Nbound;
  return rec;
}

// Calls act(face) for every face of a patch of block b, in increasing order.
template <class F>
void for_patch_faces(int b, int I1, int IL, int J1, int JL, int Ixyz, F act) {
  if (Ixyz == 1)
    for (int j = J1; j <= JL; ++j) act(block_jface(b, I1, j));
  else
    for (int i = I1; i <= IL; ++i) act(block_iface(b, i, J1));
}

// The patch of a structured line, its running end lowered to the last face; none when the
// range words are no integers or the patch is not one grid line.
std::optional<PatchRecord> structured_patch(const WordBuf& wb, int ITYPE) {
  int v[5];
  for (int k = 0; k < 5; ++k) {
    int err = 0;
    v[k] = word_to_int(word(wb, 3 + k), err);
    if (err != 0) return std::nullopt;
  }
  PatchRecord p{0, v[1], v[2], v[3], v[4], ITYPE, v[0]};
  if (block_is_turned(p.IBLOCK)) {  // the I lines of a turned block run the other way
    p.I1 = given_point_i(p.IBLOCK, v[2]);
    p.IL = given_point_i(p.IBLOCK, v[1]);
  }
  if (p.I1 == p.IL && p.J1 != p.JL) {
    p.Ixyz = 1;
    --p.JL;
  } else if (p.J1 == p.JL && p.I1 != p.IL) {
    p.Ixyz = 2;
    --p.IL;
  } else {
    return std::nullopt;
  }
  return p;
}

// The patch lies on block IBLOCK, its first point before its last.
void check_range(const PatchRecord& p) {
  if (p.IBLOCK < 1 || p.IBLOCK > msh.NBLOCK)
    fatal_stop("Wrong IBLOCK in BOUNDARY command: block " + num(p.IBLOCK) + " is not a block of the mesh (1 to " +
                   num(msh.NBLOCK) + ")",
               p.IBLOCK);
  const int LP = msh.LP1[p.IBLOCK], MP = msh.MP1[p.IBLOCK];
  const bool inside = p.Ixyz == 1 ? p.I1 >= 1 && p.I1 <= LP && p.J1 >= 1 && p.JL >= p.J1 && p.JL <= MP - 1
                                  : p.I1 >= 1 && p.IL >= p.I1 && p.IL <= LP - 1 && p.J1 >= 1 && p.J1 <= MP;
  if (!inside)
    fatal_stop("Wrong I1 IL J1 JL in BOUNDARY command \"" + std::string(zan::trim(pd.line_buf)) +
                   "\": the line must run along one grid line of block " + num(p.IBLOCK) +
                   ", whose points are I 1 to " + num(LP) + " and J 1 to " + num(MP),
               2);
}

}  // namespace

int bc_type_code(const WordBuf& wb, int position, int& err) {
  err = 0;
  const TypeWord* t = type_word(word(wb, position));
  if (t != nullptr) return t->code;
  zan::say("");
  zan::say(" *** Wrong type of BOUNDARY patch used");
  zan::say("     " + std::string(zan::trim(word(wb, position))) + " is not recognizable");
  err = 1;
  return 0;
}

void bound(const WordBuf& wb, int& IDBD, int& err) {
  const bool structured = structured_mesh(pd.IGFORM);
  err = 1;
  IDBD = 0;
  if (wb.nwords < (structured ? 7 : 2)) return;
  const int d = structured ? 8 : 3;  // the discharge or head-loss word
  int bad = 0;
  const int id = word_to_int(word(wb, 1), bad);
  if (bad != 0) return;
  if (id > MAXBOD) fatal_stop("IDBD exceeds MAXBOD in bound", id);
  if (id < 0) fatal_stop("IDBD is below 0 in bound", id);
  if (pd.IGFORM == -1 && id > 100) fatal_stop("IDBD exceeds 100 in bound #2", id);
  for (int n = 1; n < msh.Nbound && n < static_cast<int>(bnd.bd_id_list.size()); ++n)
    if (bnd.bd_id_list[static_cast<std::size_t>(n)] == id) {
      zan::say("");
      zan::say(" *** Error: boundary ID was used before!");
      return;
    }
  const TypeWord* t = type_word(word(wb, 2));
  if (t == nullptr) {
    bc_type_code(wb, 2, bad);
    return;
  }
  const int ITYPE = t->code;

  std::optional<Discharge> q;
  if (t->type == LineType::INLET_Q || t->type == LineType::EXIT_Q || (t->type == LineType::INLET_SC && wb.nwords > d))
    q = read_discharge(wb, d, structured, t->type == LineType::EXIT_Q, t->type == LineType::INLET_Q);
  std::optional<ExitCr> cr;
  if (t->type == LineType::EXIT_CR) cr = read_exit_cr(wb, d, structured);

  std::optional<PatchRecord> patch;
  if (structured) {
    patch = structured_patch(wb, ITYPE);
    if (!patch) return;
  } else if (pd.IGFORM != 2 && pd.IGFORM != 4 && pd.IGFORM != 6) {
    fatal_stop("IGFORM wrong in bound", pd.IGFORM);
  }
  echo_line();
  if (patch) check_range(*patch);

  // the line is accepted: store it
  err = 0;
  IDBD = id;
  if (q) store_discharge(*q, id);
  if (cr) {
    if (!structured) cr->IDBD = id;  // the patch of the mesh file
    ++bnd.n_EXIT_CR;
    bnd.exit_cr_table.push_back(*cr);
  }
  PatchRecord& record = bnd.bnd_patch[static_cast<std::size_t>(id)];
  if (!structured) {
    bool found = false;
    for (int ib = 1; ib <= msh.NBDF; ++ib)
      if (msh.LBND[ib].BD_ID == id) {
        msh.LBND[ib].Itype = ITYPE;
        found = true;
      }
    if (!found) {
      zan::say("");
      zan::say(zan::ffmt("(A,I3,A)", " *** Warning: BOUNDARY ID=", id, " is not found in the mesh file"));
    }
    record.ITYPE = ITYPE;
    if (ITYPE == face_type_block_face) bnd.block_face_lines = true;
    return;
  }
  record = *patch;
  const PatchRecord& p = record;
  if (ITYPE == face_type_block_face) {
    bnd.block_face_lines = true;
    // a block interface joins its faces to the next block: a boundary line typed on them
    // before would lose them and keep a record of faces that no longer bound the mesh
    for_patch_faces(p.IBLOCK, p.I1, p.IL, p.J1, p.JL, p.Ixyz, [&](int face) {
      const int ib = msh.face_bdf[face];
      if (ib < 1 || ib > msh.NBDF) return;
      const int other = msh.LBND[ib].BD_ID;
      for (int n = 1; n < msh.Nbound && n < static_cast<int>(bnd.bd_id_list.size()); ++n)
        if (bnd.bd_id_list[static_cast<std::size_t>(n)] == other)
          fatal_stop("Stopped in bound: the BLOCK-FACE boundary " + zan::fmt_I(id, 0) + " overlaps boundary " +
                         zan::fmt_I(other, 0) + " at face " + zan::fmt_I(face, 0) +
                         "; a block interface takes faces no other boundary line has",
                     face);
    });
    bc_delist(p.IBLOCK, p.I1, p.IL, p.J1, p.JL, p.Ixyz);
    return;
  }
  for_patch_faces(p.IBLOCK, p.I1, p.IL, p.J1, p.JL, p.Ixyz, [&](int face) {
    const int ib = msh.face_bdf[face];
    if (ib > msh.NBDF) fatal_stop("Internal boundary specified & not allowed", p.Ixyz);
    if (msh.LBND[ib].Iface != face)
      fatal_stop(p.Ixyz == 1 ? "Wrong BOUNDARY command,overlapp1" : "Wrong BOUNDARY command, overlapp2", face);
    msh.LBND[ib].Itype = ITYPE;
    msh.LBND[ib].BD_ID = id;
  });
}

void bc_delist(int IBLOCK, int I1, int IL, int J1, int JL, int Ixyz) {
  std::vector<char> removed(static_cast<std::size_t>(msh.NBDF) + 1, 0);
  for_patch_faces(IBLOCK, I1, IL, J1, JL, Ixyz, [&](int face) {
    const int ib = msh.face_bdf[face];
    if (ib > msh.NBDF) fatal_stop("Stopped in bc_delist.f", Ixyz == 1 ? 1 : 2);
    if (msh.LBND[ib].Iface != face)
      fatal_stop(Ixyz == 1 ? "Wrong BOUNDARY command,delist1" : "Wrong BOUNDARY command,delist2", face);
    removed[static_cast<std::size_t>(ib)] = 1;
  });
  const int interior = msh.NFACET + 10;
  const std::size_t nvar = static_cast<std::size_t>(std::max(pd.nvar_bd, 0));
  int kept = 0;
  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    const int face = msh.LBND[ib].Iface;
    if (removed[static_cast<std::size_t>(ib)]) {
      msh.face_bdf[face] = interior;
      continue;
    }
    ++kept;
    if (kept != ib) {
      msh.LBND[kept] = msh.LBND[ib];
      if (nvar > 0) std::copy_n(row_values(ib).begin(), nvar, row_values(kept).begin());
      row_roughness(kept) = row_roughness(ib);
    }
    msh.face_bdf[face] = kept;
  }
  msh.NBDF = kept;
}

}  // namespace pre
