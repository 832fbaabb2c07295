#include "app/JTMapVC.h"

#include "app/JTMapSearchField.h"
#include "platform/runtime/Log.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Screen.h"

using namespace platform;

void JTMapVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("路况查询");
    setupSearchField();
    setupMap();
    startLocating();
    search_ = std::make_shared<PlaceSearch>();
    search_->setDelegate(std::weak_ptr<PlaceSearchDelegate>(sharedSelf(this)));
}

void JTMapVC::setupSearchField()
{
    textKeys_ = JTMapSearchField::install(*this, sharedSelf(this), weakAction(*this, &JTMapVC::Search),
        weakAction(*this, &JTMapVC::textFieldChanged));
}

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
}

// The first map service's location updates reach the map while locating;
// once stopped, the map no longer follows the user.
void JTMapVC::startLocating()
{
    locating_ = true;
}

void JTMapVC::stopLocating()
{
    locating_ = false;
    mapView_->setUserTrackingMode(UserTrackingMode::None);
}

void JTMapVC::viewWillAppear(bool animated)
{
    PKViewController::viewWillAppear(animated);
    mapView_->setDelegate(std::weak_ptr<MapViewDelegate>(sharedSelf(this)));
}

void JTMapVC::viewWillDisappear(bool animated)
{
    PKViewController::viewWillDisappear(animated);
    mapView_->setDelegate({});
}

void JTMapVC::textFieldChanged()
{
    Search();
}

void JTMapVC::Search()
{
    if (!textKeys_ || !search_)
        return;
    if (textKeys_->text().empty()) {
        latestRequest_ = 0;
        HUD::showError(JTMapSearchField::kPlaceholder);
        return;
    }
    latestRequest_ = search_->inputTips({ textKeys_->text(), kCity, false });
    if (latestRequest_ == 0)
        HUD::showError("关键字检索发送失败");
    else
        Log::write("建议检索发送成功");
}

std::shared_ptr<AnnotationView> JTMapVC::viewForAnnotation(MapView& map, const std::shared_ptr<MapAnnotation>& annotation)
{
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

void JTMapVC::didUpdateUserLocation(MapView&, const UserLocation&, bool)
{
    // The map moves its own dot; nothing else shows the position.
}

void JTMapVC::onInputTipsDone(PlaceSearch&, std::uint64_t number, const InputTipsRequest&, const std::vector<PlaceTip>& tips)
{
    if (number != latestRequest_)
        return;
    names_.clear();
    positions_.clear();
    for (auto& tip : tips) {
        names_.push_back(tip.name);
        positions_.push_back(tip.location.value_or(MapCoordinate {}));
    }
    if (chooserList_)
        chooserList_->dismissChooserList();
    double width = Screen::mainBounds().width();
    chooserList_ = std::make_shared<PKChooserView>(Rect { width / 4, 64, width / 2, kChooserHeight }, names_);
    chooserList_->setChooserListDelegate(std::weak_ptr<PKChooserViewDelegate>(sharedSelf(this)));
    chooserList_->showInView(view());
}

void JTMapVC::onSearchFailed(PlaceSearch&, std::uint64_t number, const InputTipsRequest&, const std::string& error)
{
    Log::write("Error: " + error);
    if (number == latestRequest_)
        HUD::showError("抱歉,未找到结果");
}

void JTMapVC::chooserList(PKChooserView& chooser, int index)
{
    chooser.dismissChooserList();
    if (textKeys_)
        textKeys_->resignFirstResponder();
    if (index < 0 || static_cast<std::size_t>(index) >= positions_.size())
        return;
    auto position = positions_[static_cast<std::size_t>(index)];
    if (position.latitude == 0 && position.longitude == 0) {
        HUD::showError("没有找到该位置");
        return;
    }
    textKeys_->setText(names_[static_cast<std::size_t>(index)]);
    mapView_->setCenterCoordinate(position, true);
    pointAnnotation_->setCoordinate(position);
    pointAnnotation_->setTitle(names_[static_cast<std::size_t>(index)]);
    mapView_->addAnnotation(pointAnnotation_);
    stopLocating();
}
