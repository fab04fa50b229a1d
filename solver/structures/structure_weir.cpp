// The weir law Q = f Cw sqrt(g) L h^1.5 over a crest (or summed over the segments of a crest
// profile stretched to L), f the submergence factor (1 - r^a)^b with r the downstream head
// over the upstream head above the crest. L is the mean wet length of the two sides, or the
// upstream wet length when the water spills out of the mesh. A dry side is computed with a
// level far below any bed and logged as 0. Water passes a weir only downstream. After the
// flow of a step, structure_weir logs what the weir's faces passed, before it is relaxed into
// the stored value, with the levels the step left. open_structure_logs opens the logs of every
// kind; a hot start continues them after the records of the times its restart file holds.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/boundaries/boundary_logs.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/results/monitor_files.hpp"
#include "solver/structures/structures.hpp"

namespace sol {

namespace {

constexpr int max_log_index = 999;
constexpr double cfs_per_cms = 35.31445483391203;

// The crest of one segment passes water only above it by more than WD_MIN.
double segment_discharge(const WeirData& w, double H_up, double H_dn, double zc, double width) {
  const double h = H_up - zc;
  return weir_submergence(H_up, H_dn, zc, w.a, w.b) * w.Cw * structure_sqrt_g * width * h * std::sqrt(h);
}

StructureLogTexts weir_log_texts(bool english) {
  return {"Stopped in structure_weir Number of Weirs>999 occurred!", "Stopped in structure_weir IREST Issue", "WEIR",
          "// Information at the 1D Weir",
          english ? std::string("   Time(hr)     ") + "   Discharge(cfs)" + "  WSE_up(ft)   " + "   WSE_dn(ft)   " +
                        "   Elev_crest(ft)"
                  : std::string("   Time(hr)     ") + "   Discharge(cms)" + "  WSE_up(m)    " + "   WSE_dn(m)    " +
                        "   Elev_crest(m) ",
          {}};
}

}  // namespace

double weir_submergence(double H_up, double H_dn, double zc, double a, double b) {
  if (H_dn <= zc) return 1.0;
  const double r = (H_dn - zc) / (H_up - zc);
  if (r >= 1.0) return 0.0;
  return std::pow(1.0 - std::pow(r, a), b);
}

double weir_discharge(const WeirData& w, double H_up, double H_dn, double L, double WD_MIN) {
  const CrestProfile& p = w.crest;
  if (p.NP_CREST <= 1) {
    if (H_up < w.Zc + WD_MIN) return 0.0;
    return segment_discharge(w, H_up, H_dn, w.Zc, L);
  }
  const auto at = [](const std::vector<double>& v, int k) { return v[static_cast<std::size_t>(k - 1)]; };
  const double D = at(p.d, p.NP_CREST) - at(p.d, 1);
  if (static_cast<float>(D) <= 1e-6f) error_stop("Stopped in structure_weir: Wrong distance data in the Weir Crest File", 1);
  double Q = 0.0;
  for (int j = 1; j <= p.NP_CREST - 1; ++j) {
    const double zc = 0.5 * (at(p.Zcrest, j) + at(p.Zcrest, j + 1));
    if (H_up <= zc + WD_MIN) continue;
    Q += segment_discharge(w, H_up, H_dn, zc, (at(p.d, j + 1) - at(p.d, j)) * L / D);
  }
  return Q;
}

double weir_crest_value(const WeirData& w) {
  const CrestProfile& p = w.crest;
  if (p.NP_CREST <= 1) return w.Zc;
  return 0.5 * (p.Zcrest[static_cast<std::size_t>(p.NP_CREST - 2)] + p.Zcrest[static_cast<std::size_t>(p.NP_CREST - 1)]);
}

void open_structure_log(int unit, const std::string& path, const BoundaryLogTexts& texts) {
  const bool continued = run.IREST > 0 && zan::file_exists(path);
  open_boundary_log(unit, path, texts);
  std::error_code ec;
  // a log that could not be continued was started anew, empty
  if (!continued || !(std::filesystem::file_size(path, ec) > 0) || ec) return;
  std::string header;
  for (const std::string& line : texts.header) header += (header.empty() ? "" : "\n") + line;
  continue_monitor_file(unit, path, header);
}

void open_structure_logs(StructureLogs& logs, int count, const StructureLogTexts& t) {
  if (count > max_log_index) error_stop(t.too_many, count);
  logs.unit_base = run.next_unit;
  run.next_unit += count;
  const std::string file = "_" + t.suffix + "i.dat file! name: ";
  const std::string warning = " *** WARNING: unable to open " + file;
  const std::string notice = "     New _" + t.suffix + "i.dat file is opened and used.";
  const std::string error = "\n *** ERROR: unable to open " + file;  // after an empty line
  for (int i = 1; i <= count; ++i) {
    const std::string& columns = t.columns_each.empty() ? t.columns : t.columns_each[static_cast<std::size_t>(i - 1)];
    const BoundaryLogTexts texts{t.irest_stop.c_str(), {"//", t.title, "//", columns}, {}, warning.c_str(),
                                 notice.c_str(),       notice.c_str(), error.c_str(),    error.c_str()};
    open_structure_log(logs.unit_base + i,
                       run.misc_folder + case_data.casename + "_" + t.suffix + std::to_string(i) + ".dat", texts);
  }
  logs.open = true;
}

bool structure_log_due() { return run.ITIME_FREQ > 0 && run.ITIME % run.ITIME_FREQ == 0; }

void write_structure_log(int unit, std::span<const double> values) {
  std::string line = zan::ffmt("(1P,E16.7)", run.TIME / zan::seconds_per_hour);
  for (const double v : values) line += zan::ffmt("(1P,E16.7)", v);
  monitor_write(unit, line);
}

double weir_law(const WeirData& w, const StructureLevels& lv, double H_up, double H_dn) {
  if (lv.up.dry || H_dn >= H_up) return 0.0;
  // water spilling out of the mesh has no wet downstream faces to share the length with
  const double L = w.faces.DN_EXTERNAL == 1 ? lv.up.wet_length : 0.5 * (lv.up.wet_length + lv.dn.wet_length);
  return weir_discharge(w, H_up, H_dn, L, run.WD_MIN);
}

double passed_discharge(const StructureNodes& nodes, const StructureFaces& faces, const MeshView& m,
                        const BoundaryTable& bt, OneBased<const double> CONV) {
  double q = 0.0;
  for (int k = 0; k < nodes.Number_of_Nodes_Upstream - 1; ++k) {
    const BoundaryRow row = bt.row(faces.IBDF_Up[static_cast<std::size_t>(k)]);
    q += m.LOUT(row.ILINK) * CONV(row.IFACE);
  }
  return q;
}

void structure_weir(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells,
                    OneBased<const double> CONV) {
  const int count = static_cast<int>(structures.weir_data.size());
  const bool english = run.UNIT == 2;
  if (run.ITRANS == 1 && !weir_logs.open)
    open_structure_logs(weir_logs, count, weir_log_texts(english));
  const bool log_due = weir_logs.open && structure_log_due();
  const double G = english ? zan::feet_per_metre : 1.0;
  const double GQ = english ? cfs_per_cms : 1.0;
  int i = 0;
  for (WeirData& w : structures.weir_data) {
    ++i;
    const double Q = passed_discharge(w.nodes, w.faces, m, bt, CONV);
    store_discharge(w.faces.Q_Structure, Q);
    if (!log_due) continue;
    const StructureLevels lv = structure_levels(m, bt, cells, structure_ref(w));
    const double values[] = {Q * GQ, lv.up.level * G, lv.dn.level * G, weir_crest_value(w) * G};
    write_structure_log(weir_logs.unit_base + i, values);
  }
}

void structure_weir() { structure_weir(mesh_view(), boundary_table(), structure_cells(), real_view(pool.rs.CONV)); }

double external_structure_outflow(const MeshView& m, const BoundaryTable& bt, OneBased<const double> CONV) {
  double q = 0.0;
  for_each_in_stream([&](const StructureNodes& nodes, const StructureFaces& faces) {
    if (faces.DN_EXTERNAL == 1) q += passed_discharge(nodes, faces, m, bt, CONV);
  });
  return q;
}

}  // namespace sol
