// pressure_ceiling_input, read_pressure_ceiling and pressure_cells_below_bed: pressure zones
// from one ceiling file, and the zone cells that the ceiling leaves no room under.
//   2DM ceiling file: element materials are zone numbers (0 or above N_PRESS: no zone); a
//     FLAT zone has the ceiling ZC1, a 2DM zone the node Z values interpolated at the centroid.
//   REZIDUZIVU file, read with the word reader: header lines whose first word is a beginning
//     of ZOVAVOZEVIZ of 3 letters or more, or of GRIDUNIT of 4 or more, are skipped (their unit
//     is not applied); every other line is "cell_id ceiling [...]", all in zone 1. The keyword
//     rule decides, not the file's other spellings: a word that is no beginning of those
//     keywords is a cell line.
#include <cmath>
#include <limits>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/read_aline.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/input/read_2dm.hpp"
#include "solver/input/read_hy8_tables.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "solver/structures/pressure_zones.hpp"

namespace sol {

void read_pressure_ceiling(OneBased<int> cell_press, OneBased<double> cell_ceiling, const std::string& file) {
  for (int c = 1; c <= run.NCELL; ++c) {
    cell_press(c) = 0;
    cell_ceiling(c) = no_ceiling;
  }
  if (!zan::unit_open(unit_aux, file, zan::FileStatus::old))
    plain_stop("\n *** ERROR: unable to open REZIDUZIVU file named " + file, zan::To::both);
  WordList& w = word_reader.word_list;
  int nw = 0, ieof = 0, cells = 0;
  for (;;) {
    read_aline(nw, w, unit_aux, ieof);
    if (ieof == 1) break;
    if (match_keyword(w[0], "ZOVAVOZEVIZ", 3) || match_keyword(w[0], "GRIDUNIT", 4)) continue;
    const int id = iread(w[0], unit_aux);
    // an id outside the mesh would mark a cell that does not exist
    if (id < 1 || id > run.NCELL)
      error_stop("Stopped in read_pressure_ceiling: cell id outside 1..NCELL at " + zan::unit_place(unit_aux), id);
    cell_press(id) = -1;
    cell_ceiling(id) = rread(w[1], unit_aux);
    ++cells;
  }
  zan::unit_close(unit_aux);
  if (cells > 0 && !structures.press_data.empty()) {
    PressData& z = structures.press_data.front();
    z.Manning = rezi_manning;
    z.ceiling_friction = rezi_manning * rezi_manning;
  }
  zan::say("");
  zan::say(zan::ffmt("(A,I4)", " ==> MAX Pressure-Zone ID in the REZIDUZIVU File = ", cells > 0 ? 1 : 0));
}

void pressure_ceiling_input(const MeshView& m, OneBased<int> cell_press, OneBased<double> cell_ceiling,
                            OneBased<double> node_z, const std::string& file) {
  if (structures.press_data.empty()) error_stop("Stopped in pressure_ceiling_input: no pressure zone", 0);
  if (structures.press_data.front().TYPE == 4) {
    read_pressure_ceiling(cell_press, cell_ceiling, file);
    return;
  }
  // a file without node cards leaves the buffer unset: a 2DM ceiling must not read it
  const double unset = std::numeric_limits<double>::quiet_NaN();
  for (double& z : node_z.all()) z = unset;
  int MAT = 0;
  read_2dm(mode_pressure_zones, {}, node_z.all(), m.LCLVT1.all(), m.LCLVT2.all(), cell_press.all(), MAT, file);
  for (int c = 1; c <= m.NCELL; ++c) {
    const int zone = cell_press(c);
    if (zone < 1 || zone > run.N_PRESS) {
      cell_press(c) = 0;
      cell_ceiling(c) = no_ceiling;
      continue;
    }
    cell_press(c) = -zone;
    const PressData& z = structures.press_data[entry_of(zone)];
    if (z.TYPE == 1) {
      cell_ceiling(c) = z.ZC1;
    } else if (z.TYPE == 3) {
      const CellCentroid cc = cell_centroid(m, c);
      const std::span<const int> vertices = m.LCLVT2.all().subspan(static_cast<std::size_t>(m.LCLVT1(c)),
                                                                    static_cast<std::size_t>(m.LCLVT1(c + 1) - m.LCLVT1(c)));
      for (const int v : vertices)
        if (std::isnan(node_z(v)))
          error_stop("Stopped in pressure_ceiling_input: the 2DM file gives no node elevations for the ceiling", zone);
      cell_ceiling(c) = inter_poly(cc.x, cc.y, m.X, m.Y, node_z, vertices, c);
    } else {
      error_stop("Stopped in structure_pressure_flow: Onlt FLAT or 2DM type may be used foe pressure zone ceiling", zone);
    }
  }
  for (PressData& z : structures.press_data) z.ceiling_friction = z.Manning * z.Manning;
}

void pressure_ceiling_input() {
  pressure_ceiling_input(mesh_view(), int_view(pool.is.cell_press), real_view(pool.rs.cell_ceiling),
                         real_view(pool.rs.SCR1), structures.ceiling_file);
}

int pressure_cells_below_bed(OneBased<int> cell_type, OneBased<int> cell_press, OneBased<double> cell_ceiling,
                             OneBased<const double> CELL_ELEV) {
  int cut = 0;
  for (int c = 1; c <= run.NCELL; ++c) {
    if (cell_press(c) == 0 || cell_type(c) <= 0 || cell_ceiling(c) > CELL_ELEV(c) + run.WD_MIN) continue;
    cell_press(c) = 0;
    cell_ceiling(c) = no_ceiling;
    cell_type(c) = 0;
    ++cut;
  }
  if (cut == 0) return 0;
  for (const zan::To to : {zan::To::summary, zan::To::screen}) {
    zan::say("", to);
    zan::say(" ==> Informational Output (These cells are set as INACTIVE/CUT-AWAY):", to);
    zan::say(zan::ffmt("(A,I6)", "     There are pressure cells whose ceiling is below bed; Number =", cut), to);
  }
  return cut;
}

void pressure_cells_below_bed() {
  pressure_cells_below_bed(int_view(pool.is.cell_type), int_view(pool.is.cell_press), real_view(pool.rs.cell_ceiling),
                           real_view(pool.rs.CELL_ELEV));
}

}  // namespace sol
