// The spectral grids of the wave model and the one allocation of its arrays.
#pragma once

#include "solver/core/case_data.hpp"

namespace sol {

// Builds the grids of `w` into `waves` and sizes its arrays for `ncell` cells, `nface` faces
// and `nbdf` boundary faces (n_theta_inner must be set):
//   directions: one direction is Ang_Mean with width dtheta = 1; else n_theta values from
//     Ang_Min to Ang_Max in steps dtheta, the middle one (n_theta/2 + 1) printed as
//     " ==> Mean Angle computed from Ang_Min and Ang_Max: " (1PE15.5, degrees); one more than
//     0.001 rad off Ang_Mean prints "===> Error Stop" with the reason and stops plainly;
//   frequencies: one frequency is Freq_Peak with dlnsigma = 1; else Freq_Min times
//     r = exp(dlnsigma) per step up to Freq_Max, dlnsigma = ln(Freq_Max/Freq_Min)/(n_sigma - 1),
//     the geometric mean printed (" ==> Mean Frequency computed from Freq_Min and Freq_Max: ");
//     the ends printed in Hz (" ==> Frequency space Min and Max points: ", 1P2E15.5), then
//     every value times 2 pi;
//   with the quadruplet term, the grid extended by r past sigma(n_sigma)/0.75 (y_sigma_extended,
//     n_sigma_ext, i_sigma_max);
//   tail factors 1/(3(3a+1)), 1/(4(4a+1)), 1/(2(2a+1)) with a = sqrt(exp(dlnsigma)) - 1,
//     and the weights of m0 as a sum over the bins (coast_m0_weights).
void coast_wave_setup(const WaveParams& w, int ncell, int nface, int nbdf);

}  // namespace sol
