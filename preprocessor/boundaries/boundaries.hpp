// The boundary section and the routines of the boundary assignment that the output section,
// the output driver and the question driver's completion steps call.
#pragma once
#include <vector>

#include "preprocessor/core/wordrd.hpp"

namespace pre {

// The boundary section: nodestring boundaries, faces and connectivity, bank set-up, wall
// roughness, watershed exit patch and exit cell.
void sec_bou(WordBuf& wb);

// completion steps of the question driver, after every section
void add_nbdf();      // zones of the weirs, gates, culverts and HY-8 crossings
void add_wall_bdf();  // wall and symmetry rows that close the active part of the mesh
void final_touch();   // monitor-point cells, signed line faces, inactive structure-zone cells

// The boundary dialogue of a nodestring mesh: type and values of every nodestring, the
// boundary faces 1..NFACET with their LBND rows, monitor and exit lines, structure counts.
// On return Nbound is the number of flow boundaries.
void bound_2dm(WordBuf& wb);

// A boundary line of a mesh whose file gives its boundary faces (ID B-TYPE [Q] [UNIT]
// [DIS]): the type of the rows of that id.
void bound(const WordBuf& wb);

// Roughness height (word 1, in mm) of the walls of boundary number IDBD, into AROUGH [m].
void bc_rough(const WordBuf& wb, int IDBD);

// Last consistency checks before anything is written: gauge cells active, every
// boundary-face row typed.
void check_err();

// The boundary-face rows of discharge boundaries (face-type code 4 or 5; with mode 1 the
// code is taken without its sign), each as the pair (row, INLET_Q record) appended to
// `list`; nothing when `count` (the number of discharge boundaries) is not positive.
void bc_mdot(int mode, int count, int& N_faces, std::vector<int>& list, int capacity);

}  // namespace pre
