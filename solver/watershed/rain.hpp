// Rain per cell before the flow solve of a step: the gauges' rain over the step
// (uti_intp_rain), spread over the cells by inverse distance squared (rain_to_cells) or the
// constant intensity, and in a watershed run the interception store of every cell filled
// first (tain_cell_int). A step runs from TIME - DT to TIME; its rain is what the series
// give over that time within the rain window, so that the rain of a run is the series'
// whatever the step. Intensities in m/s, depths in m, times in s.
#pragma once
#include <array>
#include <span>
#include <vector>

#include "solver/core/case_data.hpp"
#include "solver/core/pool_view.hpp"

namespace sol {

// The series of the gauges: point k of gauge j at entry (k - 1) NGAUGE + (j - 1), gauge
// fastest, as the gauge reader stores them.
struct GaugeSeries {
  std::span<const double> time;       // [s], increasing along each gauge
  std::span<const double> intensity;  // [m/s]
};

// The mean intensity of every gauge over the step step_start .. step_end: the integral of its
// step function over the part of the step within RAIN_START .. RAIN_END, divided by the
// step's length. A point's value holds over the interval that ends at its time, the first
// value before the first time, nothing after the last time; a gauge without points has 0.
void uti_intp_rain(std::span<RainGauge> gauges, const GaugeSeries& series, double step_start, double step_end,
                   double RAIN_START, double RAIN_END);

// The gauges' intensities spread over the cells: with one gauge its intensity everywhere;
// with several, sum (r_j / d_j^2) / sum (1 / d_j^2) over the gauges, d_j the distance from
// the cell centre, and a cell whose centre lies within 1e-5 m of a gauge takes that gauge's
// intensity (the last such gauge of the list).
void rain_to_cells(std::span<const RainGauge> gauges, OneBased<double> CELL_RAIN_INT, OneBased<const double> CELL_X,
                   OneBased<const double> CELL_Y);

// The ground rain of every cell over the step in pieces, for the implicit step's soil: a soil
// near ponding takes all of a light block of the gauges' series and not all of the heavy one
// after it, which the step's mean intensity hides when the step spans both. The pieces end at
// the gauges' times (and at RAIN_START and RAIN_END) within the step; over each, a cell gets
// the intensity its gauges give there (spread as rain_to_cells does, or the constant one),
// the interception store takes the first of it, and the pieces of a cell add up to its
// CELL_RAIN_INT DT. A step with more such times than `most` - 1 is cut into `most` pieces
// of one length. Kept only when sized (rain_pieces_start); `count` 0 otherwise.
struct RainPieces {
  static constexpr int most = 16;
  int count = 0;                      // pieces of the current step
  std::array<double, most> length{};  // [s]
  std::vector<double> depth;          // per cell c and piece i, at (c - 1) most + i [m]
  std::vector<double> gauge;          // per gauge j and piece i, at j most + i: its intensity [m/s]
};

inline RainPieces rain_pieces;

// rain_pieces sized to `ncell` cells and `ngauge` gauges, or not kept when `ncell` is 0 (the
// run driver, before the time loop: kept for a run whose implicit step has soils and rain).
void rain_pieces_start(int ncell, int ngauge);

// The ground rain [m] of cell c over piece i of the step (from 0).
inline double piece_rain(const RainPieces& p, int c, int i) {
  return p.depth[static_cast<std::size_t>(c - 1) * RainPieces::most + static_cast<std::size_t>(i)];
}

// What tain_cell_int reads and updates per cell.
struct RainCells {
  OneBased<const int> cell_type;      // 0 no part in the flow, 1 land (or a wet cell), 2 channel, -2 dry (2-D)
  OneBased<const double> CELL_X, CELL_Y;  // cell centre [m]
  OneBased<double> CELL_RAIN_INT;     // intensity reaching the ground in the step [m/s]
  OneBased<double> CELL_INTERCEPT;    // interception capacity left [m]
  OneBased<double> CELL_TOTRAIN_DEP;  // rain that has reached the ground since the start [m]
};

// CELL_RAIN_INT of the step TIME - DT .. TIME: 0 everywhere when no part of the step lies
// within RAIN_START .. RAIN_END; else the constant intensity times the share of the step
// within the window (MOD_RAIN 1) or the gauges' rain of the step (MOD_RAIN 2) on every cell
// that takes part in the flow (cell_type not 0), 0 on the others. In a watershed run
// (MOD_MODULE 2) channel cells get none when USER(1) > 0, and the rain of a step fills a
// cell's interception store first: a store of I > 0 that the step's rain r DT covers is
// emptied and the cell gets r - I / DT, a larger one keeps I - r DT and the cell gets 0.
// CELL_TOTRAIN_DEP grows by the intensity reaching the ground times DT, in every run, so
// that the water balance counts the rain a river run takes too. MOD_RAIN other than 1 and 2
// in a step that rains stops the run ("Stopped in tain_cell_int MOD_RAIN>2", code MOD_RAIN).
// With `pieces` sized to the cells and gauges (rain_pieces_start) it also fills them from
// `series`, the interception store taking the first of the step's rain.
void tain_cell_int(const RainCells& cells, std::span<const RainGauge> gauges, const GaugeSeries& series = {},
                   RainPieces* pieces = nullptr);

// ---- on the fields of the pools ----

void uti_intp_rain();
void tain_cell_int();

}  // namespace sol
