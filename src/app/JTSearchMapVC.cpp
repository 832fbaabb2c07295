#include "app/JTSearchMapVC.h"

#include "app/AppDelegate.h"
#include "platform/device/MapSearchServices.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

// The search looks around Shanghai only: a place elsewhere finds nothing,
// which the user is told instead of being left with an empty list.
constexpr const char* kNothingFoundMessage = "没有找到相关地点";

}

void JTSearchMapVC::setupMap()
{
    auto bounds = Screen::mainBounds();
    mapView_ = std::make_shared<MapView>(Rect { 0, 64, bounds.width(), bounds.height() - 64 });
    // The user's position is switched on before the screen listens, so the
    // screen is not told that locating starts.
    mapView_->setShowsUserLocation(true);
    mapView_->setDelegate(std::weak_ptr<MapViewDelegate>(sharedSelf(this)));
    mapView_->setMapType(MapType::Standard);
    mapView_->setShowsTraffic(true);
    mapView_->setShowsScale(true);
    mapView_->setZoomLevel(kZoomLevel);
    mapView_->setUserTrackingMode(UserTrackingMode::Follow, true);
    view()->addSubview(mapView_);
}

void JTSearchMapVC::setupSearch()
{
    MapSearchServices::shared().setApiKey(AppDelegate::kMapSearchApiKey);
    JTMapScreen::setupSearch();
}

void JTSearchMapVC::viewDidDisappear(bool animated)
{
    JTMapScreen::viewDidDisappear(animated);
    if (mapView_)
        mapView_->setShowsTraffic(false);
}

bool JTSearchMapVC::shouldReturn(TextField& field)
{
    if (field.isFirstResponder()) {
        Search();
        field.resignFirstResponder();
    }
    return true;
}

std::shared_ptr<AnnotationView> JTSearchMapVC::viewForAnnotation(MapView& map, const std::shared_ptr<MapAnnotation>& annotation)
{
    // The user's position keeps the map's own view.
    if (!std::dynamic_pointer_cast<PointAnnotation>(annotation))
        return nullptr;
    auto view = std::dynamic_pointer_cast<PinAnnotationView>(map.dequeueReusableAnnotationView(kPinReuseIdentifier));
    if (!view)
        view = std::make_shared<PinAnnotationView>(annotation, kPinReuseIdentifier);
    view->setAnnotation(annotation);
    view->setCanShowCallout(true);
    view->setAnimatesDrop(true);
    view->setDraggable(false);
    view->setPinColor(PinColor::Purple);
    return view;
}

void JTSearchMapVC::didShowTips(const std::vector<PlaceTip>& tips)
{
    if (tips.empty())
        HUD::showInfo(kNothingFoundMessage);
}
