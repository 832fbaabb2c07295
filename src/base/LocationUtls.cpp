/*
 * Shifts a WGS-84 latitude and longitude into the GCJ-02 system and returns both as text.
 * transformLat and transformLng compute offsets from a polynomial-and-sine series of the position
 * relative to 105°E, 35°N. WgsConvertToGcj turns those offsets into degrees using the ellipsoid's
 * radii at that latitude.
 */
#include "base/LocationUtls.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.141592653589793;
// Krasovsky 1940: semi-major axis and first eccentricity squared.
constexpr double kSemiMajorAxis = 6378245.0;
constexpr double kEccentricitySquared = 0.006693421622965943;
// kSemiMajorAxis * (1 - kEccentricitySquared), the meridian radius factor.
constexpr double kMeridianFactor = 6335552.717000426;

// The sine terms that both series share in their first harmonic.
double commonHarmonics(double x)
{
    return (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
}

std::string formatDegrees(double degrees)
{
    char text[64];
    // %f gives six decimals, about 0.1 m of latitude; digits beyond that are rounded.
    std::snprintf(text, sizeof text, "%f", degrees);
    return text;
}

}

double LocationUtls::transformLat(double x, double y)
{
    double result = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    result += commonHarmonics(x);
    result += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    result += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return result;
}

double LocationUtls::transformLng(double x, double y)
{
    double result = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    result += commonHarmonics(x);
    result += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    result += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return result;
}

std::vector<std::string> LocationUtls::WgsConvertToGcj(double wgs_lat, double wgs_lng)
{
    // The series are centred on 105°E, 35°N, so x and y are degree offsets from that point.
    double x = wgs_lng - 105.0;
    double y = wgs_lat - 35.0;
    double dLat = transformLat(x, y);
    double dLng = transformLng(x, y);
    double radLat = wgs_lat / 180.0 * kPi;
    // magic is 1 - e² sin²φ. The meridian radius a(1 - e²)/magic^1.5 and the parallel radius a cos
    // φ/√magic below divide the offsets into degrees.
    double magic = 1.0 - kEccentricitySquared * std::sin(radLat) * std::sin(radLat);
    double sqrtMagic = std::sqrt(magic);
    double gcjLat = wgs_lat + dLat * 180.0 / (kMeridianFactor / (magic * sqrtMagic) * kPi);
    double gcjLng = wgs_lng + dLng * 180.0 / (kSemiMajorAxis / sqrtMagic * std::cos(radLat) * kPi);
    // Latitude comes first in the returned pair.
    return { formatDegrees(gcjLat), formatDegrees(gcjLng) };
}
