// bc_dflt: the default boundary patches of a multi-block structured mesh. Before any
// boundary line, every outer face of every block becomes a row of the boundary-face table,
// four patches per block (sides I = 1, I = LP, J = 1, J = MP, ids 501, 502, ... in that
// order): face, the block cell beside it, the default type, the patch id and the edge mark
// -1. Boundary lines only re-type these rows. The patches are listed in the run summary.
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/boundaries/boundary_lines.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"

namespace pre {

namespace {

constexpr int first_default_patch = MAXBOD + 1;  // above the ids boundary lines may use
constexpr int default_edge_mark = -1;

}  // namespace

void bc_dflt(std::vector<int>& face_bdf, const std::vector<int>& LP1, const std::vector<int>& MP1,
             const std::vector<int>& blk_face_ofs, const std::vector<int>& blk_cell_ofs) {
  int code = -1;  // FIX-H of zero depth
  std::string note = " *  All are automatically setup as FIX_H with zero water depth";
  if (pd.IGFORM == -1) {
    code = face_type_symm;
    note.clear();
  } else if (pd.MOD_SOLVER == 3) {
    code = face_type_wall;
    note = " *  All patches are automatically set up as WALL with 0 velocities";
  }
  const std::string frame = " " + std::string(64, '*');
  const auto summary = [](const std::string& line) { zan::say(line, zan::To::summary); };
  summary("");
  summary(frame);
  summary(" *  List of Default Setup of Boundary Patches");
  summary(" *  NOTE:");
  if (!note.empty()) summary(note);
  summary(" *  This default may be over-written using BOUNDARY command by users");
  summary(frame);
  summary("");
  summary(" ITYPE MEANING: 1=FIX-H 2=EXIT-EX 3=SYMM 4=INLET-Q 5=INLET-SC 6=INLET-V 7=EXIT-H 8=ADAP 9=WALL 10=BLOCK-FACE");
  summary("");
  summary(" BD-PATCH-ID:       ITYPE IBLOCK I1 IL J1 JL");

  int patch = first_default_patch;
  for (int b = 1; b <= msh.NBLOCK; ++b) {
    const int LP = LP1[b], MP = MP1[b];
    if (LP + MP < 2) continue;
    const int fofs = blk_face_ofs[b], cofs = blk_cell_ofs[b];
    const auto jface = [&](int i, int j) { return fofs + (j - 1) * LP + i; };
    const auto iface = [&](int i, int j) { return fofs + LP * (MP - 1) + (j - 1) * (LP - 1) + i; };
    const auto cell = [&](int i, int j) { return cofs + (j - 1) * (LP - 1) + i; };
    // side s (1..4): its listed range, and each of its faces with the cell beside it
    const auto side = [&](int s, int I1, int IL, int J1, int JL, int nfaces, auto face_and_cell) {
      summary(zan::ffmt("(6X,I4,A,8X,6I4)", patch, ":", code, b, I1, IL, J1, JL));
      for (int k = 1; k <= nfaces; ++k) {
        const auto [face, ic] = face_and_cell(k);
        if (msh.NBDF >= MaxBdf) fatal_stop("Nbdf exceeds MaxBdf in bc_dflt.f " + std::to_string(s), msh.NBDF + 1);
        const int ib = ++msh.NBDF;
        msh.LBND[ib] = BndRow{code, face, ic, patch, default_edge_mark};
        face_bdf[face] = ib;
      }
      ++patch;
    };
    side(1, 1, 1, 1, MP, MP - 1, [&](int j) { return std::pair{jface(1, j), cell(1, j)}; });
    side(2, LP, LP, 1, MP, MP - 1, [&](int j) { return std::pair{jface(LP, j), cell(LP - 1, j)}; });
    side(3, 1, LP, 1, 1, LP - 1, [&](int i) { return std::pair{iface(i, 1), cell(i, 1)}; });
    side(4, 1, LP, MP, MP, LP - 1, [&](int i) { return std::pair{iface(i, MP), cell(i, MP - 1)}; });
  }
}

}  // namespace pre
