// The per-class capacity driver: sed_capacity [m2/s] of every cell and size class when every
// class carries its own formula code, |mod_sed_cap(k)| (a negative first entry marks the
// mode). Under a turbidity current a first code above 20 belongs to the erosion rates:
// nothing changes. Otherwise it limits the speed as the one-formula driver does, runs class
// by class the class form of its code over the cells (0 in dry ones): 1 Engelund-Hansen, 2
// Parker, 3 Wilcock-Crowe, 11 Trinity, 4 Meyer-Peter-Muller after the median diameter of
// every cell, 5 and 6 Yang, 7 Wu-Wang-Jia; and multiplies every capacity by RUSER(1) when
// that is above 1e-5. u* is used as the caller gives it (k and RUSER(2), RUSER(3) are not
// read); the threshold factor under USER(3) = 1 reaches the gravel mixtures alone.
#pragma once
#include "solver/capacity/nsed_capacity.hpp"

namespace sol {

// sed_capacity of every cell and class by the codes of mod_sed_cap; f.TK and f.vel_ratio are
// not read. A class whose code has no class form stops "Stopped in nsed_capacity <name>
// cannot be used for different size calsses" (the code), <name> MIXED (8), BAGNOLD, KUO, AW,
// RIJN, Seminara or USER (12 to 16, 20); a code that names no formula "Wrong Sediment
// Capacity Selection ISED2" (the code). The classes before it keep what they were given.
void nsed_capacity_mixed(const CapacityFields& f);

}  // namespace sol
