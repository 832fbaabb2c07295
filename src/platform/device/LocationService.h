#pragma once
// The first map service's location service and reverse geocoder. There is
// no GPS here: the phone's position is MapView::deviceLocation() (none makes
// locating fail), and the geocoder names the province of a coordinate from a
// small table of provinces of our own (the nearest listed city), unless a
// test or the shell installs its own answers. Like the real services, both
// answer on a later turn of the main loop, and a delegate that is gone or
// cleared hears nothing.

#include "platform/device/MapView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class LocationServiceDelegate {
public:
    virtual ~LocationServiceDelegate() = default;
    virtual void didUpdateUserLocation(MapCoordinate) { }
    virtual void didFailToLocateUser(int /*error*/) { }
};

class LocationService : public std::enable_shared_from_this<LocationService> {
public:
    void setDelegate(std::weak_ptr<LocationServiceDelegate> delegate) { delegate_ = std::move(delegate); }
    // The first update (or the failure) comes on the next loop turn.
    void startUserLocationService();
    void stopUserLocationService() { running_ = false; }

private:
    std::weak_ptr<LocationServiceDelegate> delegate_;
    bool running_ = false;
};

struct ReverseGeoCodeResult {
    std::string address;
    std::string province;
    std::string city;
};

class ReverseGeoCodeSearchDelegate {
public:
    virtual ~ReverseGeoCodeSearchDelegate() = default;
    // error 0 with the result; another error with an empty result.
    virtual void onGetReverseGeoCodeResult(const ReverseGeoCodeResult&, int /*error*/) { }
};

class ReverseGeoCodeSearcher : public std::enable_shared_from_this<ReverseGeoCodeSearcher> {
public:
    using Geocoder = std::function<std::optional<ReverseGeoCodeResult>(MapCoordinate)>;

    void setDelegate(std::weak_ptr<ReverseGeoCodeSearchDelegate> delegate) { delegate_ = std::move(delegate); }
    // Answers whether the request was accepted (a coordinate on the globe);
    // the result comes on a later loop turn.
    bool reverseGeoCode(MapCoordinate location);

    // The province table's answer, or none far from every listed city.
    static std::optional<ReverseGeoCodeResult> tableGeocoder(MapCoordinate location);
    static void setGeocoder(Geocoder geocoder);

private:
    std::weak_ptr<ReverseGeoCodeSearchDelegate> delegate_;
};

}
