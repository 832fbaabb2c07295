#pragma once
// Conversion of a WGS-84 position (what a satellite receiver reports) into
// the GCJ-02 system that maps in mainland China are drawn in. The shift is the
// published approximation: two polynomial-and-sine series in the offset from
// longitude 105, latitude 35, scaled by the Krasovsky 1940 ellipsoid. Every
// position is shifted; nothing checks whether it lies in China.

#include <string>
#include <vector>

class LocationUtls {
public:
    // The GCJ-02 latitude and longitude, in that order, each as "%f" (six
    // decimals).
    static std::vector<std::string> WgsConvertToGcj(double wgs_lat, double wgs_lng);

    // The two series, in metres, of x = longitude - 105 and y = latitude - 35.
    static double transformLat(double x, double y);
    static double transformLng(double x, double y);
};
