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

// Roughness height (word 1, in mm) of the walls of boundary number IDBD, into AROUGH [m].
void bc_rough(const WordBuf& wb, int IDBD);

// Last consistency checks before anything is written: gauge cells active, every
// boundary-face row typed, every INLET-Q row (|type| 4) of a boundary with a discharge.
void check_err();

// The boundary-face rows of inflow boundaries, each as a pair appended to `list`; nothing
// when `count` (the number of boundaries of the list) is not positive. Mode 1: rows whose
// face-type code without its sign is 4 or 5 (the discharge boundaries, exits included),
// paired with their INLET_Q record; rows of a boundary without a discharge record (an
// INLET-SC line given no discharge) take none. Mode 2: rows whose code is 4 or 5 (the
// inflows), paired with their water-quality boundary number.
void bc_mdot(int mode, int count, int& N_faces, std::vector<int>& list, int capacity);

}  // namespace pre
