// structure_hy8: the culvert crossings whose discharge comes from the outside culvert
// program, from the tables it prepared (table mode) or from the running program through the
// live link (one request a step). The outer iterations take it at their levels; after each
// step what the faces passed is relaxed into the stored discharge and logged in
// <case>_HY<i>.dat.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/structures/structures.hpp"

namespace sol {

inline StructureLogs hy8_logs;
StructureRef structure_ref(Hy8Data& h);

// The level of one side of a crossing: on its wet structure faces (the larger of the
// extrapolated and the cell level over the face's own bed, from 1.12 WD_MIN), or on its
// BCDATA faces; dry_side_level when the side is dry. With HEAD 1 the velocity head, at most
// the mean depth, is added.
double hy8_side_level(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells,
                      std::span<const int> rows, std::span<const int> bcdata_faces, bool has_bcdata, int HEAD);

// The discharge of crossing h at levels H_up, H_dn [m3/s], positive downstream; the levels
// come back moved into the table's range in table mode. A dry side comes as dry_side_level.
double crossing_discharge(const Hy8Data& h, double& H_up, double& H_dn, bool up_dry, bool dn_dry);
// The same with the dry sides of lv: the law of the outer iterations in table mode.
double crossing_law(const Hy8Data& h, const StructureLevels& lv, double H_up, double H_dn);
// The law of the outer iterations through the live link, which asks the program once a step:
// at the first levels of the step that pass water, the program's answer; at other levels of
// the step, that answer continued by the slopes fitted to the answers so far (h.live).
double live_crossing_law(Hy8Data& h, const StructureLevels& lv, double H_up, double H_dn);

// The store of a crossing: the new discharge itself at the first step, else 0.1 of it and
// 0.9 of the stored value.
void store_hy8_discharge(double& Q_Structure, double Q_new);

// After the flow of a step: what every crossing passed, stored and logged with the levels the
// step left, which the restart file keeps as the previous levels.
void structure_hy8(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells,
                   OneBased<const double> CONV);
void structure_hy8();  // on the pools and the records of the case

}  // namespace sol
