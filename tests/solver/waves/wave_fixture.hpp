// Fixture of the wave-model tests: fresh module data and a private folder (the screen as a
// string), and the wave parameters of a small case that a test changes before building
// the grids: 5 directions over -40 to 40 degrees, 11 frequencies over 0.05 to 0.5 Hz, a
// JONSWAP spectrum of 1.5 m peaking at 0.1 Hz with HAT spreading, no source term.
#pragma once
#include <cmath>
#include <numbers>
#include <vector>

#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/waves/coast_wave_setup.hpp"
#include "solver/waves/wave_state.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace wavetest {

using sol::case_data;
using sol::run;
using sol::waves;

inline constexpr double pi = std::numbers::pi;

struct WaveTest : soltest::SolverTest {
  sol::WaveParams& w = case_data.wave;

  void SetUp() override {
    SolverTest::SetUp();
    w.dt_wave = 10.0;
    w.n_theta = 5;
    w.Ang_Mean = 0.0;
    w.Ang_Min = -40.0;
    w.Ang_Max = 40.0;
    w.n_sigma = 11;
    w.Freq_Peak = 0.1;
    w.Freq_Min = 0.05;
    w.Freq_Max = 0.5;
    w.freq_type = 2;
    w.angle_type = 0;
    w.Wave_Height = 1.5;
  }

  // The grids and arrays of `ncell` cells as the first wave call builds them.
  void build(int ncell = 1) {
    waves.n_theta_inner = w.n_theta - 2;
    sol::coast_wave_setup(w, ncell, 0, 0);
  }
  // The screen printed so far, then cleared.
  std::string printed() {
    const std::string s = screen.str();
    screen.str("");
    return s;
  }
};

}  // namespace wavetest
