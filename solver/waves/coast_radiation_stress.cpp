// coast_radiation_stress and radiation_force: the stresses of the action spectrum per cell,
// and their divergence integrated over each cell by its faces (Green-Gauss), times the flow's
// gravity. wave_level turns that force into the jumps of a wave level across the faces, which
// the flow takes as it takes the jumps of its water surface; wave_level_transport gives the
// transports of a current across the faces as that force works on it, and wave_level_current
// the current the wave step takes from them, the flow's own where that is uniform.
#include "solver/waves/coast_radiation_stress.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "common/console.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/wave_level.hpp"
#include "solver/mesh/gradients.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

constexpr int wet_cell_mark_end = 99000000;  // dryf marks from here on name no wet cell

double trapezoid(std::span<const double> x, std::span<const double> y) {
  double sum = 0.0;
  for (std::size_t k = 0; k + 1 < x.size(); ++k) sum += 0.5 * (y[k] + y[k + 1]) * (x[k + 1] - x[k]);
  return sum;
}

// The least-squares gradient (gx, gy) of S in cell c from its neighbours across the faces
// open(f) holds, each difference weighted by the inverse square of the distance between the
// centres: exact for a field linear in x and y. A face side(f) holds (a SYMM side) adds the
// cell's mirror image in the face with the cell's own value, as the coast the side cuts through
// goes on unchanged beyond it: a triangle on the side has only two neighbours, both on one
// side of it, and their departures alone gave it a gradient across the side that the
// coast does not have (its force then drove a current along the side). False, with no
// gradient, for a cell without two such points off one line.
template <class Open, class Side>
bool least_squares_gradient(const MeshView& m, Open open, Side side, std::span<const double> S, int c, double& gx,
                            double& gy) {
  PlaneFit plane;
  for (int sl = m.first_slot(c); sl <= m.last_slot(c); ++sl) {
    const int f = m.LCLFC2(sl);
    if (side(f)) {
      plane.add_mirror_image(m, c, f);
      continue;
    }
    if (!open(f)) continue;
    const int nb = m.LCLFC3(sl);
    plane.add(m.CELL_X(nb) - m.CELL_X(c), m.CELL_Y(nb) - m.CELL_Y(c),
              S[static_cast<std::size_t>(nb - 1)] - S[static_cast<std::size_t>(c - 1)]);
  }
  gx = gy = 0.0;
  const double scale = plane.xx + plane.yy;
  if (!(plane.det() > 1e-6 * scale * scale)) return false;
  gx = plane.slope_x();
  gy = plane.slope_y();
  return true;
}

// The gradient of S in every cell into GX, GY: the least-squares gradient, or in a cell without
// one (a triangle in a corner of the mesh, one open face) the mean of the least-squares
// gradients of its open neighbours, also exact for a linear field; 0 where none has one. (With
// 0 there, the corner cell's faces took the stresses off their midpoints, and its force drove
// an eddy at the shore.)
template <class Open, class Side>
void stress_gradients(const MeshView& m, Open open, Side side, std::span<const double> S, std::span<double> GX,
                      std::span<double> GY) {
  for (int c = 1; c <= m.NCELL; ++c) {
    double gx = 0.0, gy = 0.0;
    if (!least_squares_gradient(m, open, side, S, c, gx, gy)) {
      int count = 0;
      for (int sl = m.first_slot(c); sl <= m.last_slot(c); ++sl) {
        double nx = 0.0, ny = 0.0;
        if (!open(m.LCLFC2(sl)) || !least_squares_gradient(m, open, side, S, m.LCLFC3(sl), nx, ny)) continue;
        gx += nx;
        gy += ny;
        ++count;
      }
      if (count > 0) {
        gx /= count;
        gy /= count;
      }
    }
    GX[static_cast<std::size_t>(c - 1)] = gx;
    GY[static_cast<std::size_t>(c - 1)] = gy;
  }
}

// The stresses S of the inner cell c of SYMM face f at the face's midpoint: the cell's value
// moved along the face by the part of its gradient along the face, none across it, as the
// coast the side cuts through goes on unchanged beyond it. (The cell's own value stands for
// its centre, which on triangles lies up or down the coast from the midpoint: on a beach at
// normal incidence the side cells felt the change of S_yy across the shore as a push across
// the side, one cell one way and the next the other, and the wave level built from those
// pushes drove the water round along the sides.)
double symmetry_face_value(const MeshView& m, int c, int f, std::span<const double> S, std::span<const double> GX,
                           std::span<const double> GY) {
  const std::size_t ic = static_cast<std::size_t>(c - 1);
  const double tx = -m.UNY(f), ty = m.UNX(f);
  const double mx = m.face_mid_x(f);
  const double my = m.face_mid_y(f);
  const double along = tx * (mx - m.CELL_X(c)) + ty * (my - m.CELL_Y(c));
  return S[ic] + (GX[ic] * tx + GY[ic] * ty) * along;
}

// What the value interpolated between the two cells of open face f (exact for a linear field
// at the point WTF stands for on the line between their centres) lacks of the value at the
// face's midpoint, by the cells' gradients GX, GY interpolated the same way. On a mesh whose
// lines between centres do not cross the faces at their midpoints (graded or irregular
// triangles) the face values without it gave a stress gradient along x a force along y, cell
// by cell, and the wave level built from those forces does not close round the mesh's
// vertices: at normal incidence the water circulated.
double midpoint_correction(const MeshView& m, int f, std::span<const double> GX, std::span<const double> GY) {
  const int c1 = m.cell1(f), c2 = m.cell2(f);
  const double w = m.WTF(f);
  const double mx = m.face_mid_x(f);
  const double my = m.face_mid_y(f);
  const double dx = mx - (m.CELL_X(c1) + w * (m.CELL_X(c2) - m.CELL_X(c1)));
  const double dy = my - (m.CELL_Y(c1) + w * (m.CELL_Y(c2) - m.CELL_Y(c1)));
  const std::size_t i1 = static_cast<std::size_t>(c1 - 1), i2 = static_cast<std::size_t>(c2 - 1);
  const double gx = GX[i1] + w * (GX[i2] - GX[i1]), gy = GY[i1] + w * (GY[i2] - GY[i1]);
  return gx * dx + gy * dy;
}

}  // namespace

void coast_radiation_stress(std::span<const int> wave_wet, std::span<double> S_xx, std::span<double> S_yy,
                            std::span<double> S_xy, std::span<const double> WD) {
  WaveState& s = waves;
  const std::size_t ns = static_cast<std::size_t>(s.n_sigma);
  const std::span<double> sxx(s.s_xx.data(), ns), syy(s.s_yy.data(), ns), sxy(s.s_xy.data(), ns);
  for (int c = 1; c <= s.ncell; ++c) {
    const std::size_t ic = static_cast<std::size_t>(c - 1);
    S_xx[ic] = S_yy[ic] = S_xy[ic] = 0.0;
    if (wave_wet[ic] < 1) continue;
    const double h = WD[ic];
    for (int j = 1; j <= s.n_sigma; ++j) {
      const double k = s.wave_k[s.at(c, j)];
      const double n = 0.5 + k * h / std::sinh(2.0 * k * h);  // 0.5 where sinh overflows
      double Axx = 0.0, Ayy = 0.0, Axy = 0.0;
      if (s.n_theta == 1) {
        const double N = s.action[s.at(c, 1, j)], cs = std::cos(s.theta[0]), sn = std::sin(s.theta[0]);
        Axx = (n * cs * cs + n - 0.5) * N;
        Ayy = (n * sn * sn + n - 0.5) * N;
        Axy = n * sn * cs * N;
      } else {
        for (int i = 1; i < s.n_theta; ++i) {
          const double t0 = s.theta[static_cast<std::size_t>(i - 1)], t1 = s.theta[static_cast<std::size_t>(i)];
          const double g = 0.5 * (s.action[s.at(c, i, j)] + s.action[s.at(c, i + 1, j)]) * (t1 - t0);
          const double phi = 0.5 * (t0 + t1), cs = std::cos(phi), sn = std::sin(phi);
          Axx += (n * cs * cs + n - 0.5) * g;
          Ayy += (n * sn * sn + n - 0.5) * g;
          Axy += n * sn * cs * g;
        }
      }
      const double sigma = s.sigma[static_cast<std::size_t>(j - 1)];
      sxx[static_cast<std::size_t>(j - 1)] = sigma * Axx;
      syy[static_cast<std::size_t>(j - 1)] = sigma * Ayy;
      sxy[static_cast<std::size_t>(j - 1)] = sigma * Axy;
    }
    if (ns == 1) {
      S_xx[ic] = sxx[0];
      S_yy[ic] = syy[0];
      S_xy[ic] = sxy[0];
    } else {
      S_xx[ic] = trapezoid(s.sigma, sxx);
      S_yy[ic] = trapezoid(s.sigma, syy);
      S_xy[ic] = trapezoid(s.sigma, sxy);
    }
  }
}

void radiation_force(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow,
                     std::span<const int> wave_wet, std::span<const double> S_xx, std::span<const double> S_yy,
                     std::span<const double> S_xy, std::span<double> SF, std::span<double> FX, std::span<double> FY,
                     std::span<double> GX, std::span<double> GY, OneBased<double> force_x, OneBased<double> force_y) {
  if (run.IPRT >= 3) {
    zan::say("", zan::To::summary);
    zan::say("START of radiation_force", zan::To::summary);
  }
  const OneBased<double> face = SF;
  const auto wet = [&](int c) { return wave_wet[static_cast<std::size_t>(c - 1)] >= 1; };
  const auto open = [&](int f) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    return c1 != c2 && wet(c1) && wet(c2) && (flow.dryf.empty() || flow.dryf(f) <= 0);
  };
  const auto symmetry_side = [&](const BoundaryRow& row) {
    return row.live() && row.ICELL > 0 && row.type() == SYMM && wet(row.cell());
  };
  // face values of one stress component into SF, which marks the SYMM sides (1) for the
  // gradients first
  const auto face_values = [&](std::span<const double> S) {
    std::fill(SF.begin(), SF.end(), 0.0);
    for (int b = 1; b <= bt.NBDF; ++b)
      if (symmetry_side(bt.row(b))) face(bt.row(b).IFACE) = 1.0;
    stress_gradients(m, open, [&](int f) { return face(f) != 0.0; }, S, GX, GY);
    for (int f = 1; f <= m.NFACE; ++f) {
      std::size_t c1 = static_cast<std::size_t>(m.cell1(f) - 1), c2 = static_cast<std::size_t>(m.cell2(f) - 1);
      double w = m.WTF(f);
      const int mark = flow.dryf.empty() ? 0 : flow.dryf(f);
      if (mark >= 1 && mark < wet_cell_mark_end) {  // a wet-dry face carries its wet cell's stresses
        c1 = c2 = static_cast<std::size_t>(mark - 1);
        w = 0.0;
      }
      face(f) = S[c1] + (S[c2] - S[c1]) * w;
      if (open(f)) face(f) += midpoint_correction(m, f, GX, GY);
    }
    for (int b = 1; b <= bt.NBDF; ++b) {
      const BoundaryRow row = bt.row(b);
      if (symmetry_side(row)) face(row.IFACE) = symmetry_face_value(m, row.cell(), row.IFACE, S, GX, GY);
    }
    extrapolate_rows(face, OneBased<const double>(S), m, bt,
                     [&](int b) { return bt.row(b).live() && level_extrapolated(m, bt.row(b), flow); });
  };
  face_values(S_xx);
  for (int f = 1; f <= m.NFACE; ++f) FX[static_cast<std::size_t>(f - 1)] = face(f) * m.UNX(f);
  face_values(S_xy);
  for (int f = 1; f <= m.NFACE; ++f) {
    FX[static_cast<std::size_t>(f - 1)] += face(f) * m.UNY(f);
    FY[static_cast<std::size_t>(f - 1)] = face(f) * m.UNX(f);
  }
  face_values(S_yy);
  for (int f = 1; f <= m.NFACE; ++f) FY[static_cast<std::size_t>(f - 1)] += face(f) * m.UNY(f);
  const double g = run.GRAV;  // the flow's gravity: the force acts in the flow's equations
  for (int c = 1; c <= m.NCELL; ++c) {
    force_x(c) = force_y(c) = 0.0;
    if (wave_wet[static_cast<std::size_t>(c - 1)] < 1) continue;
    double sx = 0.0, sy = 0.0;
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      const int f = m.LCLFC2(s);
      sx += m.LOUT(s) * FX[static_cast<std::size_t>(f - 1)] * m.AREA(f);
      sy += m.LOUT(s) * FY[static_cast<std::size_t>(f - 1)] * m.AREA(f);
    }
    force_x(c) = -g * sx;
    force_y(c) = -g * sy;
  }
  if (run.IPRT >= 3) zan::say("END of radiation_force", zan::To::summary);
}

void wave_level(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow, std::span<const int> wave_wet,
                std::span<const double> WD, std::span<double> R, std::span<const double> zero, std::span<double> TX,
                std::span<double> TY, OneBased<double> Z, OneBased<double> force_x, OneBased<double> force_y) {
  const auto wet = [&](int c) { return wave_wet[static_cast<std::size_t>(c - 1)] >= 1; };
  // The force of each wet cell as a slope, F / (g h VOL); the cell keeps none of it.
  const double g = run.GRAV;
  for (int c = 1; c <= m.NCELL; ++c) {
    const std::size_t ic = static_cast<std::size_t>(c - 1);
    TX[ic] = TY[ic] = 0.0;
    if (wet(c)) {
      TX[ic] = force_x(c) / (g * WD[ic] * m.VOL(c));
      TY[ic] = force_y(c) / (g * WD[ic] * m.VOL(c));
    }
    force_x(c) = force_y(c) = 0.0;
  }
  // Between two wet cells across an open face the level rises against the slope, by the
  // trapezoid rule along the line between their centroids: -(r2 - r1).(T1 + T2)/2. (So the
  // levels of a slope without curl close around every loop of cells.)
  for (int f = 1; f <= m.NFACE; ++f) {
    Z(f) = 0.0;
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    if (c1 == c2 || !wet(c1) || !wet(c2) || (!flow.dryf.empty() && flow.dryf(f) > 0)) continue;
    const std::size_t i1 = static_cast<std::size_t>(c1 - 1), i2 = static_cast<std::size_t>(c2 - 1);
    const double tx = 0.5 * (TX[i1] + TX[i2]), ty = 0.5 * (TY[i1] + TY[i2]);
    Z(f) = -((m.CELL_X(c2) - m.CELL_X(c1)) * tx + (m.CELL_Y(c2) - m.CELL_Y(c1)) * ty);
  }
  // The boundary faces the flow extrapolates its surface at, the faces of one cell together,
  // from the levels of the cell's other faces relative to the cell (the cell's own level 0).
  const OneBased<double> face = R;
  const OneBased<const double> own = zero;
  const auto extrapolated = [&](int b) {
    const BoundaryRow row = bt.row(b);
    return row.live() && row.ICELL > 0 && wet(row.cell()) && level_extrapolated(m, row, flow);
  };
  for_each_extrapolated_cell(bt, extrapolated, [&](int P, std::span<const int> faces) {
    for (int s = m.first_slot(P); s <= m.last_slot(P); ++s) {
      const int t = m.LCLFC2(s);
      face(t) = m.cell1(t) == m.cell2(t) ? 0.0 : wave_level_from(m, Z, P, t);
    }
    face_extrap_faces(face, own, P, faces, m);
    for (const int f : faces) Z(f) = face(f);
  });
}

void wave_level_transport(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow,
                          std::span<const int> wave_wet, std::span<const double> WD, OneBased<const double> U,
                          OneBased<const double> V, std::span<double> L, std::span<const double> zero,
                          std::span<double> Q, std::span<double> QX, std::span<double> QY) {
  const auto wet = [&](int c) { return wave_wet[static_cast<std::size_t>(c - 1)] >= 1; };
  // the faces wave_level gives a jump
  const auto carries = [&](int f) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    return c1 != c2 && wet(c1) && wet(c2) && (flow.dryf.empty() || flow.dryf(f) <= 0);
  };
  // levels of one face at a time, 0 everywhere between uses
  const OneBased<double> probe = L;
  for (int f = 1; f <= m.NFACE; ++f) probe(f) = 0.0;
  const auto share = [&](int c, int f) {  // of a jump 1 across f, cell c's
    probe(f) = 1.0;
    const double part = wave_level_from(m, probe, c, f);
    probe(f) = 0.0;
    return part;
  };
  // h G.U of cell c for its slot s (face f), times a share, into the transports of face t
  const OneBased<double> q = Q, qx = QX, qy = QY;
  for (int f = 1; f <= m.NFACE; ++f) q(f) = qx(f) = qy(f) = 0.0;
  const auto add = [&](int t, double part, int c, int s, int f) {
    const double a = part * WD[static_cast<std::size_t>(c - 1)] * m.LOUT(s) * m.AREA(f);
    q(t) += a * (m.UNX(f) * U(c) + m.UNY(f) * V(c));
    qx(t) += a * m.UNX(f);
    qy(t) += a * m.UNY(f);
  };
  for (int c = 1; c <= m.NCELL; ++c)
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s)
      if (const int f = m.LCLFC2(s); carries(f)) add(f, share(c, f), c, s, f);
  // An extrapolated boundary face of a cell takes a sum of the levels of the cell's other
  // faces relative to the cell: each such face's part in it found with that face's level alone.
  const auto extrapolated = [&](int b) {
    const BoundaryRow row = bt.row(b);
    return row.live() && row.ICELL > 0 && wet(row.cell()) && level_extrapolated(m, row, flow);
  };
  const OneBased<const double> own = zero;
  for_each_extrapolated_cell(bt, extrapolated, [&](int P, std::span<const int> faces) {
    for (int s = m.first_slot(P); s <= m.last_slot(P); ++s) {
      const int t = m.LCLFC2(s);
      if (!carries(t)) continue;
      probe(t) = share(P, t);
      face_extrap_faces(probe, own, P, faces, m);
      for (int r = m.first_slot(P); r <= m.last_slot(P); ++r) {
        const int b = m.LCLFC2(r);
        if (std::find(faces.begin(), faces.end(), b) != faces.end()) add(t, probe(b), P, r, b);
      }
      for (int r = m.first_slot(P); r <= m.last_slot(P); ++r) probe(m.LCLFC2(r)) = 0.0;
    }
  });
}

std::pair<double, double> uniform_current_part(OneBased<const double> U, OneBased<const double> V,
                                               std::span<const int> cells) {
  double mean_u = 0.0, mean_v = 0.0;
  for (const int c : cells) {
    mean_u += U(c);
    mean_v += V(c);
  }
  mean_u /= static_cast<double>(cells.size());
  mean_v /= static_cast<double>(cells.size());
  double departure = 0.0;
  for (const int c : cells) departure = std::max(departure, std::hypot(U(c) - mean_u, V(c) - mean_v));
  const double speed = std::hypot(mean_u, mean_v);
  const double uniform = speed > departure ? 1.0 - departure / speed : 0.0;
  return {uniform * mean_u, uniform * mean_v};
}

void wave_level_current(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow,
                        std::span<const int> wave_wet, std::span<const double> WD, OneBased<const double> U,
                        OneBased<const double> V, std::span<double> R, std::span<double> L, std::span<double> QX,
                        std::span<double> QY, std::span<const double> zero, std::span<double> WU,
                        std::span<double> WV) {
  wave_level_transport(m, bt, flow, wave_wet, WD, U, V, L, zero, R, QX, QY);
  const OneBased<const double> q = std::span<const double>(R), qx = std::span<const double>(QX),
                               qy = std::span<const double>(QY);
  // the neighbour of cell c across face f where the face carries a level, else 0
  const auto neighbour = [&](int c, int f) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    if (c1 == c2 || (qx(f) == 0.0 && qy(f) == 0.0)) return 0;
    return c1 == c ? c2 : c1;
  };
  std::array<int, max_current_group> group{};  // the cell and its neighbours with a level
  for (int c = 1; c <= m.NCELL; ++c) {
    const std::size_t i = static_cast<std::size_t>(c - 1);
    WU[i] = WV[i] = 0.0;
    if (wave_wet[i] < 1) continue;
    // W = sum q (r2 - r1) / (2 h VOL), and M, the same sums of qx and qy, as its columns
    double wu = 0.0, wv = 0.0, mxx = 0.0, mxy = 0.0, myx = 0.0, myy = 0.0;
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      const int f = m.LCLFC2(s);
      if (m.cell1(f) == m.cell2(f)) continue;  // no level, no transport
      const double dx = m.CELL_X(m.cell2(f)) - m.CELL_X(m.cell1(f)), dy = m.CELL_Y(m.cell2(f)) - m.CELL_Y(m.cell1(f));
      wu += q(f) * dx;
      wv += q(f) * dy;
      mxx += qx(f) * dx;
      myx += qx(f) * dy;
      mxy += qy(f) * dx;
      myy += qy(f) * dy;
    }
    group[0] = c;
    std::size_t n = 1;
    for (int s = m.first_slot(c); s <= m.last_slot(c) && n < group.size(); ++s)
      if (const int nb = neighbour(c, m.LCLFC2(s)); nb > 0) group[n++] = nb;
    const auto [bu, bv] = uniform_current_part(U, V, std::span<const int>(group.data(), n));
    // W + (I - M) B: B itself where the current is uniform
    const double k = 0.5 / (WD[i] * m.VOL(c));
    WU[i] = k * (wu - mxx * bu - mxy * bv) + bu;
    WV[i] = k * (wv - myx * bu - myy * bv) + bv;
  }
}

void open_boundary_current(const MeshView& m, const BoundaryTable& bt, std::span<const int> wave_wet,
                           OneBased<const double> U, OneBased<const double> V, std::span<double> WU,
                           std::span<double> WV) {
  const auto wet = [&](int c) { return wave_wet[static_cast<std::size_t>(c - 1)] >= 1; };
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    const int type = row.type();
    if (row.ICELL <= 0 || type == SYMM || type == WALL || type == BLOCK_FACE || !wet(row.cell())) continue;
    const int P = row.cell();
    for (int s = m.first_slot(P); s <= m.last_slot(P); ++s) {
      const int f = m.LCLFC2(s);
      for (const int c : {P, m.cell1(f) == P ? m.cell2(f) : m.cell1(f)}) {
        if (c < 1 || c > m.NCELL || !wet(c)) continue;
        WU[static_cast<std::size_t>(c - 1)] = U(c);
        WV[static_cast<std::size_t>(c - 1)] = V(c);
      }
    }
  }
}

}  // namespace sol
