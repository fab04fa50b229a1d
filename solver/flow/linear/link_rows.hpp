// The row kernel shared by the linear solvers: the sum of a per-slot term over the slots of
// one row, written out for the 3 to 6 slots of triangles, quadrilaterals and the cells of
// mixed meshes, with a loop for other counts. Terms are added in slot order.
#pragma once

namespace sol {

// term(k) is the term of the row's k-th slot, k = 0 .. n - 1.
template <class Term>
inline double row_sum(int n, Term term) {
  switch (n) {
    case 3:
      return term(0) + term(1) + term(2);
    case 4:
      return term(0) + term(1) + term(2) + term(3);
    case 5:
      return term(0) + term(1) + term(2) + term(3) + term(4);
    case 6:
      return term(0) + term(1) + term(2) + term(3) + term(4) + term(5);
    default: {
      double s = 0;
      for (int k = 0; k < n; ++k) s += term(k);
      return s;
    }
  }
}

}  // namespace sol
