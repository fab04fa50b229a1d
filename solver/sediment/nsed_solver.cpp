// nsed_solver: the sediment step of a mobile bed.
#include "solver/sediment/nsed_solver.hpp"

#include "solver/core/error_stop.hpp"

namespace sol {

void nsed_solver(const MeshView&, const BoundaryTable&, double, double) { not_ready("nsed_solver"); }

}  // namespace sol
