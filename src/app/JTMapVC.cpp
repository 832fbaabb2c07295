/*
 * Fills in the first map service's hooks for the shared map body: a map under the 64-point bar
 * with traffic and points of interest, and the screen as map delegate only while it is visible. It
 * draws a purple dropping pin for the one point annotation and shows messages for unsent or failed
 * searches. Choosing a place stops the map from following the user.
 */
#include "app/JTMapVC.h"

#include "platform/runtime/Log.h"
#include "platform/ui/HUD.h"

using namespace platform;

void JTMapVC::setupMap()
{
    auto bounds = view()->bounds();
    mapView_ = std::make_shared<MapView>(Rect { 0, 64, bounds.width(), bounds.height() - 64 });
    mapView_->setMapType(MapType::Standard);
    mapView_->setShowsUserLocation(true);
    mapView_->setUserTrackingMode(UserTrackingMode::Follow);
    mapView_->setZoomLevel(kZoomLevel);
    mapView_->setShowsPointsOfInterest(true);
    mapView_->setShowsTraffic(true);
    view()->addSubview(mapView_);
    // The first map service's location updates reach the map while
    // locating; once stopped, the map no longer follows the user.
    locating_ = true;
}

void JTMapVC::viewWillAppear(bool animated)
{
    JTMapScreen::viewWillAppear(animated);
    // The delegate is set here and cleared on disappear, so a hidden screen gets no map callbacks.
    mapView_->setDelegate(std::weak_ptr<MapViewDelegate>(sharedSelf(this)));
}

void JTMapVC::viewWillDisappear(bool animated)
{
    JTMapScreen::viewWillDisappear(animated);
    mapView_->setDelegate({});
}

std::vector<std::string> JTMapVC::names() const
{
    std::vector<std::string> out;
    for (auto& tip : tips())
        out.push_back(tip.name);
    return out;
}

std::vector<MapCoordinate> JTMapVC::positions() const
{
    std::vector<MapCoordinate> out;
    for (auto& tip : tips())
        out.push_back(tip.location.value_or(MapCoordinate {}));
    return out;
}

void JTMapVC::didSendSearch(std::uint64_t number)
{
    if (number == 0)
        HUD::showError("关键字检索发送失败");
    else
        Log::write("建议检索发送成功");
}

void JTMapVC::didFailSearch(bool latest)
{
    // A failure of a stale request stays silent, so only the search for the current text reports
    // one.
    if (latest)
        HUD::showError("抱歉,未找到结果");
}

std::shared_ptr<AnnotationView> JTMapVC::viewForAnnotation(MapView& map, const std::shared_ptr<MapAnnotation>& annotation)
{
    // A new pin view is made each time; this screen takes none from the reuse queue.
    if (std::dynamic_pointer_cast<PointAnnotation>(annotation)) {
        auto pin = std::make_shared<PinAnnotationView>(annotation, kPinIdentifier);
        pin->setPinColor(PinColor::Purple);
        pin->setAnimatesDrop(true);
        return pin;
    }
    // Only the screen's own pin belongs on this map.
    map.removeAnnotation(annotation);
    return nullptr;
}

void JTMapVC::didPlacePin()
{
    locating_ = false;
    mapView_->setUserTrackingMode(UserTrackingMode::None);
}
