/*
 * Stands in for device location and reverse geocoding. Both services post their answer to the main
 * run loop and hold themselves weakly, so a service released before that turn answers no one.
 * Locating reads MapView::deviceLocation(). Reverse geocoding asks the installed Geocoder or, when
 * none is installed, tableGeocoder, which picks the nearest listed city by straight-line distance
 * in degrees. The installed geocoder is process-wide state shared by every searcher.
 */
#include "platform/device/LocationService.h"

#include "platform/runtime/ProcessState.h"
#include "platform/runtime/RunLoop.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace platform {

namespace {

// Error codes the services answer with.
constexpr int kNoFix = 1;
// The error passed to the reverse-geocode delegate when the geocoder finds nothing.
constexpr int kNotFound = 2;

struct ProvinceCity {
    const char* province;
    const char* city;
    MapCoordinate at;
};

// A province is named after its nearest listed city; farther than about
// 300 km from all of them nothing is found.
const ProvinceCity kProvinceCities[] = {
    { "上海市", "上海市", { 31.2304, 121.4737 } },
    { "北京市", "北京市", { 39.9042, 116.4074 } },
    { "天津市", "天津市", { 39.3434, 117.3616 } },
    { "重庆市", "重庆市", { 29.5630, 106.5516 } },
    { "江苏省", "南京市", { 32.0603, 118.7969 } },
    { "浙江省", "杭州市", { 30.2741, 120.1551 } },
    { "安徽省", "合肥市", { 31.8206, 117.2272 } },
    { "广东省", "广州市", { 23.1291, 113.2644 } },
    { "山东省", "济南市", { 36.6512, 117.1201 } },
    { "四川省", "成都市", { 30.5728, 104.0668 } },
    { "陕西省", "西安市", { 34.3416, 108.9398 } },
    { "内蒙古自治区", "呼和浩特市", { 40.8424, 111.7492 } },
    { "新疆维吾尔自治区", "乌鲁木齐市", { 43.8256, 87.6168 } },
    { "香港特别行政区", "香港", { 22.3193, 114.1694 } },
};
// The limit on that straight-line distance, measured in degrees of latitude and longitude taken
// together.
constexpr double kReachDegrees = 2.7;

ReverseGeoCodeSearcher::Geocoder& installedGeocoder()
{
    // Empty until setGeocoder installs one; an empty function means the table answers.
    static Global<ReverseGeoCodeSearcher::Geocoder> geocoder("geocoder");
    return *geocoder;
}

}

void LocationService::startUserLocationService()
{
    // Set before posting, so a stop called before the next turn suppresses the answer.
    running_ = true;
    std::weak_ptr<LocationService> weakSelf = weak_from_this();
    // One answer per call: the position is read once, not tracked.
    RunLoop::main().post([weakSelf] {
        auto self = weakSelf.lock();
        if (!self || !self->running_)
            return;
        auto delegate = self->delegate_.lock();
        if (!delegate)
            return;
        if (auto location = MapView::deviceLocation())
            delegate->didUpdateUserLocation(*location);
        else
            delegate->didFailToLocateUser(kNoFix);
    });
}

bool ReverseGeoCodeSearcher::reverseGeoCode(MapCoordinate location)
{
    // Coordinates off the globe are refused at once, and no answer is posted.
    if (std::abs(location.latitude) > 90 || std::abs(location.longitude) > 180)
        return false;
    std::weak_ptr<ReverseGeoCodeSearcher> weakSelf = weak_from_this();
    RunLoop::main().post([weakSelf, location] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // The geocoder is looked up when the answer is made, not when it was requested.
        auto& installed = installedGeocoder();
        auto result = installed ? installed(location) : tableGeocoder(location);
        // The delegate is read when the answer comes: a cleared one hears nothing.
        if (auto delegate = self->delegate_.lock())
            delegate->onGetReverseGeoCodeResult(result.value_or(ReverseGeoCodeResult {}), result ? 0 : kNotFound);
    });
    return true;
}

std::optional<ReverseGeoCodeResult> ReverseGeoCodeSearcher::tableGeocoder(MapCoordinate location)
{
    const ProvinceCity* nearest = nullptr;
    double best = std::numeric_limits<double>::max();
    // For example, (31.0, 121.0) is about 0.53 from Shanghai and 1.11 from Hangzhou, so Shanghai
    // wins and the address is "上海市". On a tie the city listed first is kept, because only a
    // strictly smaller distance replaces it.
    for (const auto& entry : kProvinceCities) {
        double distance = std::hypot(entry.at.latitude - location.latitude, entry.at.longitude - location.longitude);
        if (distance < best) {
            best = distance;
            nearest = &entry;
        }
    }
    // (0, 0) is farther than 2.7 from every entry, so nothing is found and the delegate gets error
    // 2 with an empty result.
    if (!nearest || best > kReachDegrees)
        return std::nullopt;
    // A province-level city is its own province: its name is said once, as
    // an address writes it ("上海市", not "上海市上海市").
    std::string address = nearest->province;
    if (std::string_view(nearest->city) != nearest->province)
        address += nearest->city;
    return ReverseGeoCodeResult { address, nearest->province, nearest->city };
}

// Replaces the geocoder for every searcher; passing an empty function returns them all to the
// table.
void ReverseGeoCodeSearcher::setGeocoder(Geocoder geocoder) { installedGeocoder() = std::move(geocoder); }

}
