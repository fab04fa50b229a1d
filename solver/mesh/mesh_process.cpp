// mesh_process, inter_poly, inter_TRIA. For face f from P to Q (t = Q - P, midpoint m) with
// cells c1, c2: AREA = |t|, n = (ty, -tx)/|t|, d1 = |centroid(c1) - m|, WTF = d1/(d1 + d2),
// RDISP = 1/(|(centroid(c1) - m).n| + |(centroid(c2) - m).n|) (doubled at a boundary face,
// where c1 = c2), SALP = n.D/(|D| + 1e-8), DCRS = -(D.t/|t|)/(n.D). The report lines go to
// the run summary: edge lengths, cell areas [m2] and the smallest angle between D and a face.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/mesh_data.hpp"
#include "solver/mesh/mesh_geometry.hpp"

namespace sol {

namespace {

constexpr double short_edge = 1.0e-7;  // [m] below it the grid match operations may fail
constexpr double min_cell_area = 1.0e-10;  // [m2]
constexpr double zero_length = 1.0e-10;    // [m] a face or centre-to-centre vector this short is none

void summary(const std::string& text) { zan::say(text, zan::To::summary); }
std::string sci(double v, int w, int d) { return zan::fmt_E(v, w, d, 0, 1); }  // 1PEw.d

// Face midpoints and the range of the face lengths.
void face_midpoints(const MeshView& m, const FaceScratch& scr) {
  double shortest = 1e20, longest = -1e20;
  for (int f = 1; f <= m.NFACE; ++f) {
    const int p = m.vertex1(f), q = m.vertex2(f);
    scr.XF(f) = 0.5 * (m.X(p) + m.X(q));
    scr.YF(f) = 0.5 * (m.Y(p) + m.Y(q));
    const double hx = scr.XF(f) - m.X(p), hy = scr.YF(f) - m.Y(p);
    const double length = 2 * std::sqrt(hx * hx + hy * hy);
    shortest = std::min(shortest, length);
    longest = std::max(longest, length);
  }
  if (run.IPRT > 0 && run.ITIME <= 0) {
    summary("");
    summary(" ==> Minimum Edge Distance(m) of the mesh = " + sci(shortest, 12, 3));
    summary("     Maximum Edge Distance(m) of the mesh = " + sci(longest, 12, 3) + " Rato =" +
            zan::fmt_F(longest / std::max(shortest, 1e-50), 10, 1));
  }
  if (shortest < short_edge) {
    summary("");
    summary(" !!! Warning: Minimum Edge Distance is less than 1.0e-7 meter; grid match operation may fail! d_min=" +
            sci(shortest, 18, 8));
  }
}

// Raster meshes give the bed at the cell centres: a vertex takes the mean of the cells
// around it, whether four or fewer (edge of the raster, missing cells). `count` is a
// per-vertex work array.
void raster_vertex_elevations(const MeshView& m, OneBased<double> count) {
  for (int iv = 1; iv <= m.NVERT; ++iv) {
    m.ELEV(iv) = 0;
    count(iv) = 0;
  }
  for (int c = 1; c <= m.NCELL; ++c)
    for (int iv : m.cell_vertices(c)) {
      m.ELEV(iv) += m.CELL_ELEV(c);
      count(iv) += 1;
    }
  for (int iv = 1; iv <= m.NVERT; ++iv)
    if (count(iv) > 0) m.ELEV(iv) /= count(iv);
}

// Smallest, largest and total cell area; a cell of zero, tiny or negative area ends the run.
void check_cell_areas(const MeshView& m, double& smallest, double& largest, double& total) {
  smallest = 1e20, largest = -1e20, total = 0;
  for (int c = 1; c <= m.NCELL; ++c) {
    const double vol = m.VOL(c);
    if (vol < min_cell_area) {
      plain_stop("\n *** Error Message:\n     Negative Volume is found with the mesh! at CELL ID=" + zan::fmt_I(c, 8),
                 zan::To::both);
    }
    smallest = std::min(smallest, vol);
    largest = std::max(largest, vol);
    total += vol;
  }
}

// Length, unit normal and the centre-to-centre vector D of every face.
void face_vectors(const MeshView& m, const FaceScratch& scr) {
  for (int f = 1; f <= m.NFACE; ++f) {
    const int p = m.vertex1(f), q = m.vertex2(f), c1 = m.cell1(f), c2 = m.cell2(f);
    const double tx = m.X(q) - m.X(p), ty = m.Y(q) - m.Y(p);
    const double length = std::sqrt(tx * tx + ty * ty);
    m.AREA(f) = length;
    m.UNX(f) = ty / length;
    m.UNY(f) = -tx / length;
    if (c1 != c2) {
      scr.DX(f) = m.CELL_X(c2) - m.CELL_X(c1);
      scr.DY(f) = m.CELL_Y(c2) - m.CELL_Y(c1);
      continue;
    }
    double dx = 2 * (scr.XF(f) - m.CELL_X(c1)), dy = 2 * (scr.YF(f) - m.CELL_Y(c1));
    if (dx * m.UNX(f) + dy * m.UNY(f) < 0) dx = -dx, dy = -dy;
    scr.DX(f) = dx;
    scr.DY(f) = dy;
  }
}

double distance(double ax, double ay, double bx, double by) {
  return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

// Interpolation weights and normal distances; the pressurised-area measure when asked.
void face_weights(const MeshView& m, const FaceScratch& scr, OneBased<double> cell_press_area) {
  const bool press_area = run.N_PRESS != 0 && run.USER[21] > 0;
  const bool high_order = run.SCHEME_MAX >= 3;
  if (press_area)
    for (double& a : cell_press_area.all()) a = 0;
  for (int f = 1; f <= m.NFACE; ++f) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    const double xf = scr.XF(f), yf = scr.YF(f), nx = m.UNX(f), ny = m.UNY(f);
    const double d1 = distance(m.CELL_X(c1), m.CELL_Y(c1), xf, yf);
    const double d2 = distance(m.CELL_X(c2), m.CELL_Y(c2), xf, yf);
    m.WTF(f) = d1 / (d1 + d2);
    const double normal_distance = std::abs((m.CELL_X(c1) - xf) * nx + (m.CELL_Y(c1) - yf) * ny) +
                                   std::abs((m.CELL_X(c2) - xf) * nx + (m.CELL_Y(c2) - yf) * ny);
    m.RDISP(f) = (c1 == c2 ? 2.0 : 1.0) / normal_distance;
    if (press_area) {
      cell_press_area(c1) += d1 * m.AREA(f);
      if (c1 != c2) cell_press_area(c2) += d2 * m.AREA(f);
    }
    if (!high_order) continue;
    const int u1 = m.LFCCL2(2 * f - 1), u2 = m.LFCCL2(2 * f);
    const double e1 = distance(m.CELL_X(u1), m.CELL_Y(u1), m.CELL_X(c1), m.CELL_Y(c1));
    const double e2 = distance(m.CELL_X(u2), m.CELL_Y(u2), m.CELL_X(c2), m.CELL_Y(c2));
    m.HDC1(f) = u1 == c1 ? 0.5 : e1 / (d1 + d2 + e1);
    m.HDF1(f) = u1 == c1 ? 0.75 : (d1 + e1) / (d1 + d2 + e1);
    m.HDC2(f) = u2 == c2 ? 0.5 : e2 / (d1 + d2 + e2);
    m.HDF2(f) = u2 == c2 ? 0.75 : (d2 + e2) / (d1 + d2 + e2);
  }
}

// SALP and DCRS; the second cell's centre must lie on the normal side of the first.
void non_orthogonality(const MeshView& m, const FaceScratch& scr) {
  for (int f = 1; f <= m.NFACE; ++f) {
    const double dx = scr.DX(f), dy = scr.DY(f), nx = m.UNX(f), ny = m.UNY(f);
    const double dn = nx * dx + ny * dy;
    m.SALP(f) = dn / (std::sqrt(dx * dx + dy * dy) + 1e-8);
    if (m.SALP(f) < 1e-30 || m.SALP(f) > 1.0) error_stop("Stopped in mesh_process.f90 SALP", f);
    const double tx = m.X(m.vertex2(f)) - m.X(m.vertex1(f)), ty = m.Y(m.vertex2(f)) - m.Y(m.vertex1(f));
    const double tlen = std::sqrt(tx * tx + ty * ty) + 1e-40;
    m.DCRS(f) = -((dx * tx + dy * ty) / tlen) / dn;
  }
}

// The acute angle between D and the face line, smallest over the faces (the first face wins
// a tie), written while ITIME <= 0; faces of no length and cells without a centre-to-centre
// distance end the run.
void angle_report(const MeshView& m, const FaceScratch& scr) {
  double smallest = 1e20;
  int at_face = 0, zero_faces = 0, thin = 0;
  for (int f = 1; f <= m.NFACE; ++f) {
    const double tx = m.X(m.vertex2(f)) - m.X(m.vertex1(f)), ty = m.Y(m.vertex2(f)) - m.Y(m.vertex1(f));
    const double dx = scr.DX(f), dy = scr.DY(f);
    const double tlen = std::sqrt(tx * tx + ty * ty), dlen = std::sqrt(dx * dx + dy * dy);
    const double cosine = std::clamp(-(dx * tx + dy * ty) / (tlen * dlen + 1e-20), -1.0, 1.0);
    double theta = std::acos(cosine);
    if (theta > std::numbers::pi / 2) theta = std::numbers::pi - theta;
    zero_faces += tlen < zero_length;
    thin += dlen < zero_length;
    if (theta < smallest) {
      smallest = theta;
      at_face = f;
    }
  }
  if (run.ITIME <= 0) {
    summary("");
    summary(" ==> Smallest Angle between Cell-to-Cell-Base-Vector and Face =" +
            sci(smallest * 180 / std::numbers::pi, 12, 3));
    const int c1 = at_face > 0 ? m.cell1(at_face) : 0, c2 = at_face > 0 ? m.cell2(at_face) : 0;
    summary(zan::ffmt("(A,I8,A,2I8)", "     Located at Face=", at_face, ";    Between two cells:", c1, c2));
  }
  if (zero_faces > 0)
    plain_stop("\n *** Error Message:\n     The length of a face is almost zero! Check your mesh. Number of such faces = " +
                   zan::fmt_I(zero_faces, 5),
               zan::To::summary);
  if (thin > 0)
    plain_stop("\n *** Error Message:\n     Extremely thin cells are found in the mesh! Check your mesh. Number of such cells = " +
                   zan::fmt_I(thin, 5),
               zan::To::summary);
}

// GBND(1, k): the normal distance from the inner cell's centre to the face.
void wall_distances(const MeshView& m, const BoundaryTable& bt, const FaceScratch& scr) {
  for (int k = 1; k <= bt.NBDF; ++k) {
    const BoundaryRow row = bt.row(k);
    const int c = row.cell(), f = row.IFACE;
    bt.GBND(1, k) = std::abs((m.CELL_X(c) - scr.XF(f)) * m.UNX(f) + (m.CELL_Y(c) - scr.YF(f)) * m.UNY(f)) + 1e-60;
  }
}

void dumps(const MeshView& m, const FaceScratch& scr) {
  prt_array(m.CELL_X.all(), "Cell Center X");
  prt_array(m.CELL_Y.all(), "Cell Center Y");
  prt_array(m.CELL_ELEV.all(), "Cell Center Elevation");
  prt_array(scr.XF.all().first(static_cast<std::size_t>(m.NFACE)), "XF");
  prt_array(scr.YF.all().first(static_cast<std::size_t>(m.NFACE)), "YF");
  prt_array(m.AREA.all(), "Face Area");
  prt_array(m.VOL.all(), "Volume");
  prt_array(m.UNX.all(), "Face Unx");
  prt_array(m.UNY.all(), "Face Uny");
  prt_array(m.RDISP.all(), "Face RDisp");
  prt_array(m.WTF.all(), "WTF");
  prt_array(m.DCRS.all(), "Dcrs at Face");
  prt_array(m.SALP.all(), "SIN(alpha) at Face");
}

}  // namespace

void mesh_process(const MeshView& m, const BoundaryTable& bt, const FaceScratch& scratch,
                  OneBased<double> cell_press_area) {
  if (run.IPRT > 2) summary(" ==> START mesh_process.f90");
  face_midpoints(m, scratch);
  for (int c = 1; c <= m.NCELL; ++c) {
    const CellCentroid g = cell_centroid(m, c);
    m.VOL(c) = g.area;
    m.CELL_X(c) = g.x;
    m.CELL_Y(c) = g.y;
  }
  if (run.IGFORM == 0) {
    raster_vertex_elevations(m, scratch.DX);  // D is formed later
  } else {
    for (int c = 1; c <= m.NCELL; ++c)
      m.CELL_ELEV(c) = inter_poly(m.CELL_X(c), m.CELL_Y(c), m.X, m.Y, m.ELEV, m.cell_vertices(c), c);
  }
  double smallest = 0, largest = 0, total = 0;
  check_cell_areas(m, smallest, largest, total);
  face_vectors(m, scratch);
  face_weights(m, scratch, cell_press_area);
  non_orthogonality(m, scratch);

  mesh_data.elev_min = 1e20;
  mesh_data.elev_max = -1e20;
  for (double z : m.ELEV.all()) {
    mesh_data.elev_min = std::min(mesh_data.elev_min, z);
    mesh_data.elev_max = std::max(mesh_data.elev_max, z);
  }
  if (run.ITIME <= 0) {
    summary("");
    summary(" ==> Mesh Size Info over Solution Domain");
    summary("     Minimum Mesh Cell Area (m^2)      =" + sci(smallest, 12, 3));
    summary("     Maximum Mesh Cell Area (m^2)      =" + sci(largest, 12, 3));
    summary("     Total Solution Domain Area (m^2)  =" + sci(total, 12, 3));
  }
  angle_report(m, scratch);
  if (run.MOD_SOLVER == 3) wall_distances(m, bt, scratch);
  if (run.IPRT > 2) {
    dumps(m, scratch);
    summary(" ==> END of mesh_process.f90");
  }
}

double inter_poly(double x, double y, OneBased<const double> X, OneBased<const double> Y, OneBased<const double> Z,
                  std::span<const int> vertices, int cell) {
  const int a = vertices[0];
  const double xa = X(a), ya = Y(a);
  double twice_area = 0;
  for (std::size_t k = 1; k + 1 < vertices.size(); ++k) {
    const int b = vertices[k], c = vertices[k + 1];
    const double xb = X(b), yb = Y(b), xc = X(c), yc = Y(c);
    const double fan = (xb - xa) * (yc - ya) - (xc - xa) * (yb - ya);
    twice_area += fan;
    if (fan <= 0) continue;
    // twice the areas of the triangles the point makes with each side
    const double wa = (xb - x) * (yc - y) - (xc - x) * (yb - y);
    const double wb = (xc - x) * (ya - y) - (xa - x) * (yc - y);
    const double wc = (xa - x) * (yb - y) - (xb - x) * (ya - y);
    const double margin = -1e-5 * std::abs(wa + wb + wc);
    if (wa >= margin && wb >= margin && wc >= margin) return inter_TRIA(x, y, xa, xb, xc, ya, yb, yc, Z(a), Z(b), Z(c));
  }
  std::string listed;
  for (const int v : vertices) listed.append(" ").append(std::to_string(v));
  error_stop("Failed to interpolate in mesh_process.f90 inter_poly(): cell " + std::to_string(cell) + " (vertices" +
                 listed + ") " +
                 (twice_area < 0 ? "runs clockwise" : "does not hold its centre in a triangle of its own vertices"),
             cell);
}

double inter_TRIA(double x, double y, double x1, double x2, double x3, double y1, double y2, double y3, double z1,
                  double z2, double z3) {
  const double ax = x2 - x1, ay = y2 - y1, az = z2 - z1;
  const double bx = x3 - x1, by = y3 - y1, bz = z3 - z1;
  const double area2 = ax * by - bx * ay;
  if (area2 <= 0) error_stop("Negtive area detected igg_sigma2.f90 inter_TRIA()", 1);
  return z1 + ((by * az - ay * bz) * (x - x1) - (bx * az - ax * bz) * (y - y1)) / area2;
}

}  // namespace sol
