// Boundaries given as boundary lines: on multi-block structured meshes (patches of block
// sides, by block and point range) and on the meshes whose files give every boundary face
// a boundary id (GENERIC and restart meshes). The default patches and the block interfaces
// of converted quadrilateral meshes come first, then the lines, then the uniform values of
// each open boundary; with --all-options the profile of an SD inflow.
//
// Boundary line (words from 1):
//   structured:  ID B-TYPE IBLOCK I1 I2 J1 J2 [Q UNIT [DIS]]   or   ... EXIT-CR HLOSS SLOPE
//   other:       ID B-TYPE [Q UNIT [DIS]]                     or   ID EXIT-CR HLOSS SLOPE
// ID 0 to 500 (100 on a converted quadrilateral mesh), given once; I1 = I2 (a line of
// constant I, J1 to J2 along it) or J1 = J2 (constant J), point indices of block IBLOCK
// with the first below the last. B-TYPE, any letter case, in full (SYMMETRY from SYMM on):
//   INLET-V 6, INLET-Q 4, INLET-SC 5, EXIT-EX 2, EXIT-AD 8, SYMMETRY 3, WALL 9, BLOCK-FACE 10,
//   FIX-H 1 (diffusive solvers only); EXIT-H 7, EXIT-Q 4 (discharge negative), EXIT-CR 7,
//   EXIT-ND 12 (dynamic-wave solver only).
// Q is a discharge or TVFn (time-value function n); UNIT CMS or CFS; DIS V (1), VH (2) or SD
// (4). HLOSS 1.1 to 2.0, SLOPE 0 to 0.5.
//
// Uniform values (kind = number of leading flow values):
//   kind 1: WSE [EN], TVFn [EN] (a series of levels) or FUNCn [EN] (a rating curve, discharge
//           to level), the last two only on EXIT-H and EXIT-CR boundaries
//   kind 3: WSE U V [EN], or WSE TK ED [EN] with a k-epsilon model
//   kind 5: WSE U V TK ED [EN]
// EN: lengths in feet, TK and ED in ft2/s2 and ft2/s3, discharges in cfs.
#pragma once
#include <vector>

#include "preprocessor/core/wordrd.hpp"

namespace pre {

// bc_dflt: a default patch on every side of every block, each outer face a boundary-face
// row (type 3 on a converted quadrilateral mesh, else 9 with the dynamic-wave solver and -1,
// FIX-H of zero depth, with the diffusive ones; boundary ids 501.. four per block; edge mark
// -1), listed in the run summary.
void bc_dflt(std::vector<int>& face_bdf, const std::vector<int>& LP1, const std::vector<int>& MP1,
             const std::vector<int>& blk_face_ofs, const std::vector<int>& blk_cell_ofs);

// bc_str_sms: the four sides of every block of a converted quadrilateral mesh as BLOCK-FACE
// patches, ids 500 downwards (block b: 504-4b side I = 1, 503-4b I = LP, 502-4b J = 1,
// 501-4b J = MP); Nbound their number.
void bc_str_sms();

// fcell: those sides cut where a corner of another block lies on them, the pieces that lie
// on each other paired (pair records of their two ids, faces out of the boundary-face
// table), and the sides left over listed in the run summary as the outer boundaries.
void fcell();

// bound: one boundary line (words of wb). Returns its id in IDBD and err 0 when it is
// accepted and stored: the patch record, the rows it types (or, for BLOCK-FACE, takes out),
// a discharge record, an EXIT-CR record. err 1 refuses the line with nothing stored (too
// few words, a number word that is none, an id used before, an unknown type word, a patch
// that is not one grid line); every other fault stops the run.
void bound(const WordBuf& wb, int& IDBD, int& err);

// The face-type code of the type word at `position` of wb; err 1 (code 0) when the word is
// no type word. A type word the solver cannot take stops the run.
int bc_type_code(const WordBuf& wb, int position, int& err);

// bc_delist: the faces of a BLOCK-FACE patch of block IBLOCK (Ixyz 1: the line I = I1, J
// faces J1..JL; 2: the line J = J1, I faces I1..IL) out of the boundary-face table, which
// closes up behind them (rows keep their order and their values); the faces become interior.
void bc_delist(int IBLOCK, int I1, int IL, int J1, int JL, int Ixyz);

// bc_set: the uniform values of boundary IDBD (a value line of `kind` leading flow values)
// into RBND of its rows. err 1 when the line has words but fewer than the kind needs;
// nothing changes then. A line without words stores the start values (0, and TK 1e-5, ED
// 1e-7). On a mobile bed's INLET-Q (face type 4) or INLET-V (6) the flow values are followed
// by the sediment inflow of the sed_nfract classes, "CAPACITY [EN]", "q1 .. qnf [EN]" or
// "file [EN]", which makes a sediment inlet (bnd.qs_bd) of the boundary's rows (bnd.qs_bdf).
// Every other fault stops the run.
void bc_set(const WordBuf& wb, int kind, int IDBD, int sed_nfract, int& err);

// pf_plane: an inflow profile (words ID X0 Y0 FILENAME): the value of the profile file at
// each face's distance from (X0, Y0) into the second boundary value of the face's row,
// which the solver takes as the face's share under the SD distribution. Profile file: three
// comment lines, the point count n (1 to 1000), n lines "distance value" (distances
// increasing, in mesh-file units); before the first distance the first value, after the
// last the last, linear between.
void pf_plane(const WordBuf& wb);

}  // namespace pre
