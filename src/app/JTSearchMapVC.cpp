#include "app/JTSearchMapVC.h"

#include "app/AppDelegate.h"
#include "app/JTMapSearchField.h"
#include "platform/device/MapSearchServices.h"
#include "platform/runtime/Log.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

constexpr const char* kNoPositionMessage = "没有找到该位置";
// The search looks around Shanghai only: a place elsewhere finds nothing,
// which the user is told instead of being left with an empty list.
constexpr const char* kNothingFoundMessage = "没有找到相关地点";

}

void JTSearchMapVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("路况查询");
    setupSearchField();
    setupMap();
    setupSearch();
}

void JTSearchMapVC::setupSearchField()
{
    textKeys_ = JTMapSearchField::install(*this, sharedSelf(this), weakAction(*this, &JTSearchMapVC::Search),
        weakAction(*this, &JTSearchMapVC::textFieldChanged));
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
    search_ = std::make_shared<PlaceSearch>();
    search_->setDelegate(std::weak_ptr<PlaceSearchDelegate>(sharedSelf(this)));
}

void JTSearchMapVC::viewDidDisappear(bool animated)
{
    PKViewController::viewDidDisappear(animated);
    if (mapView_)
        mapView_->setShowsTraffic(false);
}

std::vector<PlaceTip>& JTSearchMapVC::arrKeyList()
{
    if (!arrKeyList_)
        arrKeyList_ = std::make_unique<std::vector<PlaceTip>>();
    return *arrKeyList_;
}

const std::shared_ptr<PointAnnotation>& JTSearchMapVC::pointAnnotation()
{
    if (!pointAnnotation_)
        pointAnnotation_ = std::make_shared<PointAnnotation>();
    return pointAnnotation_;
}

void JTSearchMapVC::textFieldChanged()
{
    Search();
}

void JTSearchMapVC::Search()
{
    if (!textKeys_ || !search_)
        return;
    if (textKeys_->text().empty()) {
        // Whatever is still on its way belongs to text that is gone.
        latestRequest_ = 0;
        HUD::showError(JTMapSearchField::kPlaceholder);
        return;
    }
    latestRequest_ = search_->inputTips({ textKeys_->text(), kCity, false });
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

void JTSearchMapVC::didUpdateUserLocation(MapView&, const UserLocation&, bool)
{
    // The map follows the user by itself; the screen shows nothing more.
}

void JTSearchMapVC::onInputTipsDone(PlaceSearch&, std::uint64_t number, const InputTipsRequest&, const std::vector<PlaceTip>& tips)
{
    if (number != latestRequest_)
        return;
    showTips(tips);
    if (tips.empty())
        HUD::showInfo(kNothingFoundMessage);
}

void JTSearchMapVC::onSearchFailed(PlaceSearch&, std::uint64_t, const InputTipsRequest&, const std::string& error)
{
    Log::write("Error: " + error);
}

void JTSearchMapVC::showTips(const std::vector<PlaceTip>& tips)
{
    auto& list = arrKeyList();
    list.clear();
    std::vector<std::string> names;
    for (auto& tip : tips) {
        list.push_back(tip);
        names.push_back(tip.name);
    }
    if (chooserList_)
        chooserList_->dismissChooserList();
    double width = Screen::mainBounds().width();
    chooserList_ = std::make_shared<PKChooserView>(Rect { width / 4, 64, width / 2, kChooserHeight }, std::move(names));
    chooserList_->setChooserListDelegate(std::weak_ptr<PKChooserViewDelegate>(sharedSelf(this)));
    chooserList_->showInView(view());
}

void JTSearchMapVC::chooserList(PKChooserView& chooser, int index)
{
    chooser.dismissChooserList();
    if (textKeys_)
        textKeys_->resignFirstResponder();
    auto& list = arrKeyList();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return;
    PlaceTip tip = list[static_cast<std::size_t>(index)];
    MapCoordinate position = tip.location.value_or(MapCoordinate {});
    if (position.latitude == 0 && position.longitude == 0) {
        HUD::showError(kNoPositionMessage);
        return;
    }
    mapView_->setCenterCoordinate(position, true);
    textKeys_->setText(tip.name);
    auto& pin = pointAnnotation();
    pin->setCoordinate(position);
    pin->setTitle(tip.name);
    pin->setSubtitle(tip.address);
    mapView_->addAnnotation(pin);
}
