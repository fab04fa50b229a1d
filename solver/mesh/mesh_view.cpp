// mesh_view: the one-based views of the mesh slices that the memory planner placed, with the
// mesh counts of the run; absent slices (LFCCL2, HDC1 .. HDF2 below the higher-order schemes)
// give empty views.
#include "solver/mesh/mesh_view.hpp"

#include "solver/core/run_data.hpp"

namespace sol {

MeshView mesh_view() {
  const IntSlices& is = pool.is;
  const RealSlices& rs = pool.rs;
  MeshView m;
  m.NCELL = run.NCELL;
  m.NFACE = run.NFACE;
  m.NVERT = run.NVERT;
  m.LCLVT1 = int_view(is.LCLVT1);
  m.LCLVT2 = int_view(is.LCLVT2);
  m.LFCVT2 = int_view(is.LFCVT2);
  m.LFCCL = int_view(is.LFCCL);
  m.LCLFC2 = int_view(is.LCLFC2);
  m.LOUT = int_view(is.LOUT);
  m.LCLFC3 = int_view(is.LCLFC3);
  m.LACAC = int_view(is.LACAC);
  m.LFCCL2 = int_view(is.LFCCL2);
  m.X = real_view(rs.X);
  m.Y = real_view(rs.Y);
  m.ELEV = real_view(rs.ELEV);
  m.AREA = real_view(rs.AREA);
  m.UNX = real_view(rs.UNX);
  m.UNY = real_view(rs.UNY);
  m.WTF = real_view(rs.WTF);
  m.RDISP = real_view(rs.RDISP);
  m.SALP = real_view(rs.SALP);
  m.DCRS = real_view(rs.DCRS);
  m.HDC1 = real_view(rs.HDC1);
  m.HDC2 = real_view(rs.HDC2);
  m.HDF1 = real_view(rs.HDF1);
  m.HDF2 = real_view(rs.HDF2);
  m.VOL = real_view(rs.VOL);
  m.CELL_X = real_view(rs.CELL_X);
  m.CELL_Y = real_view(rs.CELL_Y);
  m.CELL_ELEV = real_view(rs.CELL_ELEV);
  m.WTFV = real_view(rs.WTFV);
  return m;
}

}  // namespace sol
