// Transport of the action in direction space: depth and current gradients turn the waves,
// moving the action of a cell and frequency across its directions with the refraction speed.
#pragma once
#include <span>

namespace sol {

// The gradients of one cell that turn its waves.
struct RefractionGradients {
  double dhdx = 0, dhdy = 0;                      // depth gradient
  double dudx = 0, dudy = 0, dvdx = 0, dvdy = 0;  // velocity gradients [1/s]
};

// The refraction speed c_theta [rad/s] of direction `theta` with G = sigma / sinh(2 k h) (0 in
// water so deep that sinh leaves the double range):
// G (dh/dx sin - dh/dy cos) + sin cos (du/dx - dv/dy) - cos^2 du/dy + sin^2 dv/dx.
double refraction_speed(double G, double theta, const RefractionGradients& g);

// Gauss-Seidel on the tridiagonal system of `m` rows (lower, main and upper diagonals; the
// first row's lower and the last row's upper entry are not read) into x, from x = 0, rows in
// order, each divided by its diagonal; stops when the largest relative change
// |(x_new - x_old)/x_new| of a sweep (a 0/0 not counted, from -100) is below 1e-6, or after
// 200 sweeps. Returns the number of sweeps.
int les_gauss_seidel(std::span<const double> lower, std::span<const double> main, std::span<const double> upper,
                     std::span<const double> b, std::span<double> x, int m);

// The tridiagonal system of `m` rows (as les_gauss_seidel takes it) solved directly, by
// elimination with row interchanges where a diagonal is smaller than the entry below it, into
// x; `work` holds 4 m values. False when the system is singular (x then holds no solution).
bool tridiagonal_solve(std::span<const double> lower, std::span<const double> main, std::span<const double> upper,
                       std::span<const double> b, std::span<double> x, int m, std::span<double> work);

// The ring system of `m` >= 3 rows (the tridiagonal one whose first row's lower entry couples
// it to the last unknown and whose last row's upper entry couples it to the first) solved
// directly, by two tridiagonal solves and a rank-one update;
// `work` holds 8 m values. False when a solve meets a singular system.
bool ring_solve(std::span<const double> lower, std::span<const double> main, std::span<const double> upper,
                std::span<const double> b, std::span<double> x, int m, std::span<double> work);

struct WaveState;
// True when the direction grid of `s` goes round the circle (its n_theta steps of dtheta
// cover 2 pi or more): the last direction is then the first one's neighbour.
bool direction_ring(const WaveState& s);

// Cell fields the direction step reads (NCELL each).
struct RefractionFields {
  std::span<const int> wave_wet;
  std::span<const double> WD;
  std::span<const double> dhdx, dhdy;
  std::span<const double> dudx, dudy, dvdx, dvdy;
};

// One sub-step dt_wave of `waves` for every wet cell and frequency: the implicit balance
// dN/dt + d(c_theta N)/dtheta = 0 over every direction in flux form, the flux through the
// face between two neighbouring directions taken from the upwind one at the mean speed of
// the two, so that the step moves action between directions, makes none and keeps it
// positive. On a grid round the circle the last direction and the first are neighbours; a
// sector's two outer edges let out what the refraction turns beyond them (the end
// direction's own speed) and let nothing in. Solved directly (tridiagonal_solve,
// ring_solve). Dry cells keep their action; with two directions or fewer nothing moves.
void solve_action_theta(const RefractionFields& f);

}  // namespace sol
