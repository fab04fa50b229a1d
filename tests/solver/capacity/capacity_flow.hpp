// The per-cell fields that a caller of the capacity driver hands it, held in vectors, with
// their views; the driver's tests and the sediment benchmark fill them.
#pragma once
#include <span>
#include <vector>

#include "solver/capacity/nsed_capacity.hpp"

namespace captest {

struct CapacityFlow {
  int cells = 0, classes = 0;
  std::vector<double> h, U, V, ustar, S, speed, d50, n, factor, TK;  // per cell
  std::vector<double> fall;  // (cell, class)
  std::vector<int> wet;      // per cell, 1 wet
  bool with_factor = false;  // hand the threshold factor over

  CapacityFlow(int cell_count, int class_count) : cells(cell_count), classes(class_count) {
    for (std::vector<double>* a : {&h, &U, &V, &ustar, &S, &speed, &d50, &n, &factor, &TK})
      a->assign(static_cast<std::size_t>(cells), 0.0);
    fall.assign(static_cast<std::size_t>(cells) * static_cast<std::size_t>(classes), 0.0);
    wet.assign(static_cast<std::size_t>(cells), 1);
  }
  sol::CapacityFields fields() {
    sol::CapacityFields f;
    f.fall_vel = sol::Table2<const double>(fall.data(), cells, classes);
    f.h = std::span<const double>(h);
    f.U = std::span<const double>(U);
    f.V = std::span<const double>(V);
    f.ustar = std::span<double>(ustar);
    f.S = std::span<const double>(S);
    f.speed = std::span<double>(speed);
    if (with_factor) f.factor = std::span<const double>(factor);
    f.d50 = std::span<double>(d50);
    f.n = std::span<const double>(n);
    f.TK = std::span<const double>(TK);
    f.wet = std::span<const int>(wet);
    f.NCELL = cells;
    f.nfract = classes;
    return f;
  }
};

}  // namespace captest
