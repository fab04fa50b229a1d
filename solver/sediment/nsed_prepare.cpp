// nsed_prepare and its stages: plain passes over the cells and faces, classes innermost,
// one cosine and one sine per face and class; nothing is allocated but qs_face_y, once per
// run start.
#include "solver/sediment/nsed_prepare.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "solver/capacity/fall_velocity.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/sediment/nsed_init.hpp"
#include "solver/sediment/nsed_overbank.hpp"
#include "solver/sediment/sed_direction.hpp"
#include "solver/sediment/sed_mode_split.hpp"
#include "solver/sediment/sed_velocity_ratio.hpp"

namespace sol {

namespace {

constexpr double slope_gravity = 9.808;  // [m/s2] of the bed-slope factor
constexpr double min_speed = 1e-10;      // [m/s] divisor floor of the slope along the flow

void fill(Table2<double> t, double value) {
  for (int k = 1; k <= t.n2; ++k)
    for (double& x : t.column(k).all()) x = value;
}

}  // namespace

TransportFlow transport_flow() {
  const RealSlices& rs = pool.rs;
  return {int_view(pool.is.ISCR),   real_view(rs.WSE),      real_view(rs.WD),    real_view(rs.U),
          real_view(rs.V),          real_view(rs.N_MANN),   real_view(rs.SLP_BEDX), real_view(rs.SLP_BEDY),
          real_view(rs.PCFU1),      real_view(rs.COEFP),    real_view(rs.UFACE), real_view(rs.VFACE),
          real_view(rs.SWEPT_FLUX), real_view(rs.SCR1)};
}

void transport_mode_split(OneBased<const int> cell_wet, OneBased<const double> ustar, int NTSTEP) {
  const Table2<double> susp_frac = cell_class(sed.susp_frac);
  const Table2<const double> fall_vel = cell_class(sed.fall_vel);
  const int classes = susp_frac.n2;
  const int mode = run.mod_transport_mode;
  if (mode < 0) {
    // every code first, so that a bad one leaves no column half done; a block read with
    // another mode gave no codes (mode -2), which is as bad
    if (sed.class_transport_mode.size() < static_cast<std::size_t>(classes))
      sed_error_stop("Stopped in nsed_solver mod_transport_mode #2", 2);
    for (int k = 1; k <= classes; ++k) {
      const int code = sed.class_transport_mode[entry_of(k)];
      if (code < 0 || code > 2) sed_error_stop("Stopped in nsed_solver mod_transport_mode #2", 2);
    }
    for (int k = 1; k <= classes; ++k) {
      switch (sed.class_transport_mode[entry_of(k)]) {
        case 0:
          sed_mode_split_rouse(cell_wet, sed.DIAM_medium[entry_of(k)], ustar, susp_frac.column(k), fall_vel.column(k));
          break;
        case 1:
          for (double& x : susp_frac.column(k).all()) x = 0.0;
          break;
        default:
          for (double& x : susp_frac.column(k).all()) x = 1.0;
      }
    }
    return;
  }
  switch (mode) {
    case 0:
      sed_mode_split_mixed(cell_wet, ustar, fall_vel, susp_frac, NTSTEP);
      break;
    case 1:
      fill(susp_frac, 0.0);
      break;
    case 2:
      fill(susp_frac, 1.0);
      break;
    default:
      sed_error_stop("Stopped in nsed_solver mod_transport_mode #1", 1);
  }
}

void bed_slope_ratio(const TransportFlow& flow, OneBased<double> slope_ratio) {
  const double C = run.C_GRAV2;
  for (int c = 1; c <= slope_ratio.n; ++c) {
    double r = 1.0;
    if (flow.cell_wet(c) > 0) {
      const double u = flow.U(c), v = flow.V(c);
      const double s = (flow.SLP_BEDX(c) * u + flow.SLP_BEDY(c) * v) / std::max(std::sqrt(u * u + v * v), min_speed);
      if (s < 0.0) {
        const double n = flow.N_MANN(c);
        r = 1.0 - s * C * std::cbrt(flow.WD(c)) / (slope_gravity * n * n);
      }
    }
    slope_ratio(c) = r;
  }
}

void bedload_face_fluxes(const MeshView& m, const TransportFlow& flow) {
  const int classes = sed.sed_nfract;
  const Table2<const double> angle(sed.bedload_dir.data(), m.NFACE, classes);
  const Table2<const double> ratio = cell_class(sed.sed_vel_ratio);
  const Table2<double> qs_face(sed.qs_face.data(), m.NFACE, classes);
  const bool overbank = run.N_OVERBANK > 0;
  assert(!overbank || sed.qs_face_y.size() == sed.qs_face.size());
  const Table2<double> qs_face_y(overbank ? sed.qs_face_y.data() : nullptr, m.NFACE, classes);
  for (int f = 1; f <= m.NFACE; ++f) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    const double w = m.WTF(f);
    const double speed = std::sqrt(flow.FACE_U(f) * flow.FACE_U(f) + flow.FACE_V(f) * flow.FACE_V(f));
    const double nx = m.UNX(f) * m.AREA(f), ny = m.UNY(f) * m.AREA(f);
    // classes that move in one direction share its cosine and sine
    std::uint64_t t_last = 0;  // the bits of the angle of cx and sy
    double cx = 0.0, sy = 0.0;
    for (int k = 1; k <= classes; ++k) {
      const double r = ratio(c1, k) + (ratio(c2, k) - ratio(c1, k)) * w;
      const double q = r * speed, t = angle(f, k);
      if (k == 1 || std::bit_cast<std::uint64_t>(t) != t_last) {
        t_last = std::bit_cast<std::uint64_t>(t);
        cx = std::cos(t);
        sy = std::sin(t);
      }
      if (overbank) {
        qs_face(f, k) = q * cx;
        qs_face_y(f, k) = q * sy;
      } else {
        qs_face(f, k) = q * (cx * nx + sy * ny);
      }
    }
  }
  if (overbank)
    nsed_overbank(m, flow.SLP_BEDX, flow.SLP_BEDY, qs_face, qs_face_y, cell_class(sed.fall_vel), flow.ustar,
                  flow.WSE, flow.WD);
}

void nsed_prepare(const MeshView& m, const TransportFlow& flow, int mesh_moved, int NTSTEP) {
  const int classes = sed.sed_nfract;
  if (run.sed_step_count == 0) nsed_init();
  // the overbank cells become their faces once per run start
  const bool run_start = run.sed_step_count == 0 || (run.IREST >= 1 && run.sed_step_count == sed.sed_step_count_rst);
  if (run.N_OVERBANK >= 1 && run_start) {
    overbank_setup(m, flow.face_work);
    sed.qs_face_y.resize(static_cast<std::size_t>(sed.nface) * static_cast<std::size_t>(classes));
  }
  nsed_fall_velocity(1, cell_class(sed.fall_vel), cell_class(sed.sed_conc), NTSTEP);
  transport_mode_split(flow.cell_wet, flow.ustar, NTSTEP);
  sed_direction(m, {flow.FACE_U, flow.FACE_V, flow.cell_wet, flow.WD, flow.N_MANN, flow.ustar, flow.SLP_BEDX,
                    flow.SLP_BEDY, flow.inv_radius});
  bed_slope_ratio(flow, OneBased<double>(std::span<double>(sed.slope_ratio)));
  if (run.mod_sed_velocity == 1)
    sed_velocity_ratio(cell_class(sed.sed_vel_ratio), flow.ustar, flow.U, flow.V, flow.cell_wet, NTSTEP);
  else
    fill(cell_class(sed.sed_vel_ratio), 1.0);
  bedload_face_fluxes(m, flow);
  const Table2<double> qs_face(sed.qs_face.data(), m.NFACE, classes);
  if (mesh_moved == 1) {
    assert(flow.SWEPT_FLUX.n >= m.NFACE);  // a mesh moves only in runs that keep the swept flux
    for (int k = 1; k <= classes; ++k)
      for (int f = 1; f <= m.NFACE; ++f) qs_face(f, k) -= flow.SWEPT_FLUX(f);
  }
  dry_faces_carry_nothing(m, int_view(pool.is.cell_type));
}

void dry_faces_carry_nothing(const MeshView& m, OneBased<const int> cell_type) {
  // what a face carried into a dry cell would leave its wet neighbour and reach no cell, as
  // the sweep of a moving bank toe between a wet channel cell and a dry bank cell did
  const Table2<double> qs_face(sed.qs_face.data(), m.NFACE, sed.sed_nfract);
  for (int f = 1; f <= m.NFACE; ++f) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    if (c1 == c2 || (cell_type(c1) >= 1 && cell_type(c2) >= 1)) continue;
    for (int k = 1; k <= sed.sed_nfract; ++k) qs_face(f, k) = 0.0;
  }
}

}  // namespace sol
