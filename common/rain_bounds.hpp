// The bounds past which both programs take a rain or interception value for a typing or
// unit fault and refuse it where they read it.
#pragma once

namespace zan {

// The heaviest rain an intensity may give [mm/h]: above the highest ever recorded (about
// 1,900 mm/h over a minute).
inline constexpr double rain_bound_mm_per_hour = 2500.0;

// The deepest interception store of a land use [m]: plant cover and litter hold a few
// millimetres of rain; a value past 5 cm is millimetres typed where metres are asked.
inline constexpr double intercept_bound_m = 0.05;

// The words the refusals of an intensity above rain_bound_mm_per_hour end with.
inline constexpr const char* rain_bound_reason = "more than the heaviest rain recorded (about 1,900 mm/h over a minute)";

}  // namespace zan
