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

// Cell fields the direction step reads (NCELL each).
struct RefractionFields {
  std::span<const int> wave_wet;
  std::span<const double> WD;
  std::span<const double> dhdx, dhdy;
  std::span<const double> dudx, dudy, dvdx, dvdy;
};

// One sub-step dt_wave of `waves` for every wet cell and frequency: the Crank-Nicolson
// (weight theta_weight) central balance dN/dt + d(c_theta N)/dtheta = 0 over the interior
// directions 2 .. n_theta - 1, the two edge directions held at their values as boundary
// values, solved by Gauss-Seidel sweeps. Where the refraction over a sub-step is so strong
// that the sweeps do not converge (dt_wave c_theta / dtheta above about 1, at steep banks or
// in current shear), the same system is solved directly instead. Dry cells and the edge
// directions keep their action; with two directions or fewer nothing moves.
void solve_action_theta(const RefractionFields& f);

}  // namespace sol
