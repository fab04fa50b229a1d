// pf_plane: the inflow profile of a boundary whose discharge is spread by the SD
// distribution: the value of a profile file at the distance of each face's mid-point from
// a start point becomes the face's second boundary value, which the solver takes as the
// face's share of the discharge. Command and profile file in boundary_lines.hpp.
#include <cmath>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/boundaries/boundary_lines.hpp"
#include "preprocessor/core/data_table.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"

namespace pre {

namespace {

constexpr int unit_profile = 136;
constexpr int max_profile_points = 1000;

struct Profile {
  std::vector<double> d, v;  // distances (increasing) and values, point k at entry k-1
  double at(double x) const {
    if (x <= d.front()) return v.front();
    if (x > d.back()) return v.back();
    std::size_t k = 1;
    while (x > d[k]) ++k;
    return ((d[k] - x) * v[k - 1] + (x - d[k - 1]) * v[k]) / (d[k] - d[k - 1]);
  }
};

Profile read_profile(const std::string& name) {
  if (!zan::file_exists(name)) fatal_stop("Spatially distributed data file does not exist", 3);
  TableFile f{unit_profile, name};
  if (!zan::unit_open(unit_profile, name, zan::FileStatus::old))
    fatal_stop("Stopped in pf_plane: unable to open the profile file " + name, 3);
  std::string comment;
  for (int k = 0; k < 3; ++k)
    if (zan::unit_read_line(unit_profile, comment)) ++f.line;
  double count[1] = {0.0};
  if (!read_table_row(f, count) || count[0] < 1.0 || count[0] != std::floor(count[0]))
    fatal_stop("Stopped in pf_plane: the profile file " + name + " gives no point count of 1 or more (line 4)", 1);
  if (count[0] > max_profile_points) fatal_stop("Number of sata points exceeds 1000 in pf_bc", 1);
  Profile p;
  const int n = static_cast<int>(count[0]);
  for (int k = 1; k <= n; ++k) {
    double row[2];
    if (!read_table_row(f, row))
      fatal_stop("Stopped in pf_plane: the profile file " + name + " ends before its point " + zan::fmt_I(k, 0), k);
    p.d.push_back(row[0]);
    p.v.push_back(row[1]);
  }
  zan::unit_close(unit_profile);
  return p;
}

}  // namespace

void pf_plane(const WordBuf& wb) {
  int err = 0;
  const int IDBD = word_to_int(word(wb, 1), err);
  if (err != 0 || IDBD < 0 || IDBD > MAXBOD) fatal_stop("Wrong boundary ID", err != 0 ? 0 : IDBD);
  if (IDBD > msh.Nbound) fatal_stop("boundary ID exceeds maximum", IDBD);
  const double x0 = word_to_real(word(wb, 2), err);
  int err_y = 0;
  const double y0 = word_to_real(word(wb, 3), err_y);
  if (err != 0 || err_y != 0) fatal_stop("Stopped in pf_plane: X0 and Y0 of the profile must be numbers", IDBD);
  // the profile value is the second value of a row, the velocity U of the dynamic-wave solver
  if (pd.nvar_flow < 2) fatal_stop("Stopped in pf_plane: inflow profiles need the dynamic-wave solver", IDBD);
  const Profile profile = read_profile(std::string(zan::trim(word(wb, 4))));
  const auto store = [&](int ib, double xm, double ym) { row_values(ib)[1] = profile.at(std::hypot(xm - x0, ym - y0)); };

  if (structured_mesh(pd.IGFORM)) {
    const PatchRecord& p = bnd.bnd_patch[static_cast<std::size_t>(IDBD)];
    const int Ixyz = p.Ixyz > 10 ? p.Ixyz - 10 : p.Ixyz;
    if (Ixyz != 1 && Ixyz != 2) fatal_stop("Wrong IXYZ in pf_bc", IDBD);
    const auto face = [&](int f, int a, int b) {
      const int ib = msh.face_bdf[f];
      if (ib > msh.NBDF) fatal_stop("Wrong IbdOld in pf_plane", 3);
      store(ib, 0.5 * (msh.X[a] + msh.X[b]), 0.5 * (msh.Y[a] + msh.Y[b]));
    };
    if (Ixyz == 1)
      for (int j = p.J1; j <= p.JL; ++j)
        face(block_jface(p.IBLOCK, p.I1, j), block_point(p.IBLOCK, p.I1, j), block_point(p.IBLOCK, p.I1, j + 1));
    else
      for (int i = p.I1; i <= p.IL; ++i)
        face(block_iface(p.IBLOCK, i, p.J1), block_point(p.IBLOCK, i, p.J1), block_point(p.IBLOCK, i + 1, p.J1));
    return;
  }
  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    if (msh.LBND[ib].BD_ID != IDBD) continue;
    const int at = msh.Lfcvt1[msh.LBND[ib].Iface];
    const int a = msh.LFCVT2[at + 1], b = msh.LFCVT2[at + 2];
    store(ib, 0.5 * (msh.X[a] + msh.X[b]), 0.5 * (msh.Y[a] + msh.Y[b]));
  }
}

}  // namespace pre
