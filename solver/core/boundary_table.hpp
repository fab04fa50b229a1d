// The boundary-face table: one LBND row of five integers per boundary face (type, face, link
// slot, boundary id, inner cell), the boundary values RBND (NRBD per row, by variable code)
// and the wall values GBND (NGBD per row: wall distance [m], tangential speed [m/s], friction
// coefficient, roughness height [m]). Rows 1..NBDF_MESH are faces of the mesh boundary; the
// rows after them are the two sides of internal-gate lines. Every routine reads a row
// through boundary_row, which names the fields.
#pragma once
#include <cassert>
#include <span>

#include "solver/core/pool_view.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

inline constexpr int lbnd_width = 5;  // NIBD, integers per LBND row

// Face type codes of LBND (field ITYPE).
inline constexpr int FIX_H = 1, EXIT_EX = 2, SYMM = 3, INLET_Q = 4, INLET_SC = 5, INLET_V = 6, EXIT_H = 7,
                     EXIT_AD = 8, WALL = 9, BLOCK_FACE = 10;

// The name of a face type code, as the case set-up names it ("unknown" outside 1 .. 10).
inline const char* face_type_name(int type) {
  static const char* const names[] = {"FIX-H",  "EXIT-EX", "SYMM", "INLET-Q", "INLET-SC",
                                      "INLET-V", "EXIT-H",  "EXIT-AD", "WALL", "BLOCK-FACE"};
  return type >= 1 && type <= 10 ? names[type - 1] : "unknown";
}

// IVAR of an LTDBC record (IDBD IVAR ID_TVF) whose boundary follows a water-level time series;
// the other values make it an exit on a rating curve.
inline constexpr int tdbc_series = -999;

// Row b of LBND, its five fields by name.
template <class Int>
struct BoundaryRowOf {
  Int& ITYPE;  // face type code; the routines test |ITYPE| unless they say otherwise
  Int& IFACE;  // the face
  // The face's cell as the case file gives it (column "Icell") until set_lbnd_ilink makes it
  // the face's slot in its cell's face list: LCLFC2(ILINK) = IFACE, and LOUT(ILINK) is the
  // side sign of the inner cell at the face.
  Int& ILINK;
  Int& BD_ID;  // boundary id 1..Nbound; on internal-gate rows 1 while the gate imposes its discharge, else 0
  Int& ICELL;  // the cell inside the domain, LFCCL(1, IFACE); negated on internal-gate rows

  // Boundary loops take only live rows: mesh boundary faces and the sides of an acting gate.
  bool live() const { return ICELL > 0 || BD_ID != 0; }
  int cell() const { return ICELL < 0 ? -ICELL : ICELL; }
  int type() const { return ITYPE < 0 ? -ITYPE : ITYPE; }
};
using BoundaryRow = BoundaryRowOf<int>;

template <class Int>
BoundaryRowOf<Int> boundary_row(std::span<Int> LBND, int b) {
  assert(b >= 1 && static_cast<std::size_t>(b) * lbnd_width <= LBND.size());
  Int* r = LBND.data() + static_cast<std::size_t>(b - 1) * lbnd_width;
  return {r[0], r[1], r[2], r[3], r[4]};
}

// The three arrays of the table as the kernels see them, with the rows of each cell linked.
struct BoundaryTable {
  std::span<int> LBND;
  OneBased<double> rbnd_values;  // RBND, NRBD values per row
  OneBased<double> gbnd_values;  // GBND, NGBD values per row (full 2-D solver only)
  int NBDF = 0;       // rows in all
  int NBDF_MESH = 0;  // rows on the mesh boundary
  int NRBD = 0, NGBD = 0;
  // LBND_NEXT(b): the next mesh row whose inner cell is that of row b, in row order and round
  // to the first, so that the rows of one cell form a ring (set_lbnd_ilink builds it); row b
  // itself for a row alone in its cell and for internal-gate rows.
  OneBased<int> LBND_NEXT;

  BoundaryRow row(int b) const { return boundary_row(LBND, b); }
  // The next row of row b's cell; b itself before the ring is built.
  int next_of_cell(int b) const {
    const int next = b <= LBND_NEXT.size() ? LBND_NEXT(b) : 0;
    return next >= 1 ? next : b;
  }
  // act(r) for every row r of row b's cell, b first.
  template <class Act>
  void for_each_row_of_cell(int b, Act act) const {
    int r = b;
    do {
      act(r);
      r = next_of_cell(r);
    } while (r != b);
  }
  // Value of variable `code` at row b.
  double& RBND(int code, int b) const {
    assert(code >= 1 && code <= NRBD);
    return rbnd_values((b - 1) * NRBD + code);
  }
  // Wall value k (1..NGBD) of row b.
  double& GBND(int k, int b) const {
    assert(k >= 1 && k <= NGBD);
    return gbnd_values((b - 1) * NGBD + k);
  }
};

inline BoundaryTable boundary_table() {
  return {islice(pool.is.LBND), rslice(pool.rs.RBND), rslice(pool.rs.GBND), run.NBDF, run.NBDF_MESH,
          run.NRBD, run.NGBD, islice(pool.is.LBND_NEXT)};
}

}  // namespace sol
