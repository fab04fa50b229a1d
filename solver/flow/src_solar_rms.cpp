// src_solar_rms: solar and atmospheric radiation into the water. The sun: declination
// 0.4092797 cos((172 - D) pi / 182.5) on day D, hour angle from the hour and the longitude's
// distance from its 15-degree meridian, altitude from the latitude; above 1.5 degrees its
// azimuth and the surface reflection a alpha^-b by cloud cover, kept within [0, 1]. Bank shade:
// a shadow of length H cos(|X - pi/2|) / tan(alpha) across the river, X the angle between sun
// and river axis, blends the absorbed share linearly from unshaded to Shade_solar over the
// river width; at night and before the fog lifts all water counts as shaded. Long-wave
// 5.14632e-13 (Tair + 273.16)^6 (1 + 0.17 C^2) [W/m2].
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/temperature.hpp"

namespace sol {

namespace {

constexpr double low_sun = 1.5;            // [deg] at or below it the water counts as shaded
constexpr double along_shade_line = 0.01;  // cos of a sun this close to the shade line leaves no shadow

// Surface reflection R = a alpha_deg^-b by cloud cover.
double reflection(double cloud_cover, double alpha_deg) {
  double a = 0.0, b = 0.0;
  if (cloud_cover <= 0.05) {
    a = 1.18, b = 0.77;
  } else if (cloud_cover <= 0.5) {
    a = 2.2, b = 0.97;
  } else if (cloud_cover <= 0.95) {
    a = 0.95, b = 0.75;
  } else if (cloud_cover <= 1.0) {
    a = 0.35, b = 0.45;
  } else {
    error_stop("Stopped in src_temp CLOUD_COVER", 1);
  }
  // a low sun under thin cloud gives R above 1: no water reflects more than it receives
  return std::clamp(a * std::pow(alpha_deg, -b), 0.0, 1.0);
}

struct Share {
  double f = 0.0;  // share of the solar radiation absorbed
  double s = 0.0;  // shade weight of the air temperature
};

// The shares of a cell under the sun of `sky`, with its shade point p (none: nullptr).
Share cell_share(const TemperatureBlock& tb, const SunAndSky& sky, const ShadePoint* p) {
  const Share shaded{tb.Shade_solar, tb.Shade_air_temperature};
  if (sky.alpha_deg <= low_sun || sky.hour < tb.Time_Fog_Lift) return shaded;
  const Share open{sky.absorbed, 0.0};
  if (p == nullptr) return open;
  double X = std::abs(sky.azimuth - p->Azi);
  if (X > run.PI) X -= run.PI;
  const double Y = std::cos(std::abs(X - run.PI / 2.0));
  const double L = p->Shade_Height * Y / std::tan(sky.alpha);  // shadow length across the river [m]
  if (L < p->Distance || Y < along_shade_line) return open;
  if (L <= p->Distance + p->river_width) {
    const double w = p->river_width;
    return {((p->Distance + w - L) * sky.absorbed + tb.Shade_solar * (L - p->Distance)) / w,
            (L - p->Distance) * tb.Shade_air_temperature / w};
  }
  return shaded;
}

}  // namespace

SunAndSky sun_and_sky(const TemperatureBlock& tb, const MetValues& met, double t) {
  const double pi = run.PI;
  SunAndSky s;
  s.hour = std::fmod(t / 3600.0, 24.0);
  const double day = tb.start_day + t / 86400.0;
  s.declination = 0.4092797 * std::cos((172.0 - day) * pi / 182.5);
  const double lambda = tb.Longitude;
  const double meridian = 15.0 * std::trunc(std::trunc(lambda) / 15.0);  // [deg]
  const double omega = pi * (1.0 - s.hour / 12.0 + (lambda - meridian) / 180.0);
  const double phi = tb.Latitude, delta = s.declination;
  // at noon with the latitude at the declination the sum can exceed 1 by rounding
  const double sin_alpha =
      std::clamp(std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(omega), -1.0, 1.0);
  s.alpha = std::asin(sin_alpha);
  s.alpha_deg = 180.0 * s.alpha / pi;
  if (s.alpha_deg > 90.0) error_stop("Stopped in src_temp ALPHA2", 2);
  if (s.alpha_deg > low_sun) {
    double c = (std::sin(delta) - std::sin(phi) * sin_alpha) / (std::cos(phi) * std::cos(s.alpha) + 1.0e-30);
    if (std::abs(c) > 1.0) c = std::copysign(0.999, c);
    s.azimuth = omega >= 0.0 ? std::acos(c) : 2.0 * pi - std::acos(c);
    s.absorbed = 1.0 - reflection(met.CC, s.alpha_deg);
  }
  const double Ta = met.Tair + 273.16;  // [K]
  s.longwave = longwave_factor * std::pow(Ta, 6) * (1.0 + 0.17 * met.CC * met.CC);
  return s;
}

void src_solar_rms(const TemperatureBlock& tb, const MetValues& met, OneBased<const int> wet, OneBased<double> SW,
                   OneBased<double> SU, OneBased<const double> VOL, OneBased<double> shade, double t) {
  if (tb.start_day < 0.5) return;
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of src_solar_rms", zan::To::summary);
  }
  const SunAndSky sky = sun_and_sky(tb, met, t);
  const bool shade_points = !tb.cell_shade_point.empty();
  for (int c = 1; c <= run.NCELL; ++c) {
    if (wet(c) != 1) continue;
    const ShadePoint* p = shade_points ? &tb.shade_point[entry_of(tb.cell_shade_point[entry_of(c)])] : nullptr;
    const Share share = cell_share(tb, sky, p);
    SW(c) = share.f * met.Solar;
    shade(c) = share.s;
    SU(c) += (SW(c) + sky.longwave) * VOL(c) / rho_c_water;
  }
  if (run.IPRT > 8) prt_array(SU.all().first(static_cast<std::size_t>(run.NCELL)), " SU in src_solar_rms");
  if (run.IPRT > 2) zan::say("END of src_solar_rms", zan::To::summary);
}

}  // namespace sol
