/*
 * Runs the shared map body: viewDidLoad installs the bar field, has the subclass build the map,
 * and then makes the search object. Each text change or magnifier tap calls Search, and only the
 * answer to the request it sent last is shown. A choice from the chooser then moves the map and
 * the one reused pin to that place.
 */
#include "app/JTMapScreen.h"

#include "app/JTMapSearchField.h"
#include "platform/runtime/Log.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Screen.h"

using namespace platform;

void JTMapScreen::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("路况查询");
    textKeys_ = JTMapSearchField::install(*this, sharedSelf(this), weakAction(*this, &JTMapScreen::Search),
        weakAction(*this, &JTMapScreen::textFieldChanged));
    // setupMap must set mapView_, since chooserList uses it without checking.
    setupMap();
    setupSearch();
}

void JTMapScreen::setupSearch()
{
    search_ = std::make_shared<PlaceSearch>();
    search_->setDelegate(std::weak_ptr<PlaceSearchDelegate>(sharedSelf(this)));
}

const std::shared_ptr<PointAnnotation>& JTMapScreen::pointAnnotation()
{
    if (!pointAnnotation_)
        pointAnnotation_ = std::make_shared<PointAnnotation>();
    return pointAnnotation_;
}

void JTMapScreen::textFieldChanged()
{
    Search();
}

void JTMapScreen::Search()
{
    if (!textKeys_ || !search_)
        return;
    if (textKeys_->text().empty()) {
        // Whatever is still on its way belongs to text that is gone.
        latestRequest_ = 0;
        HUD::showError(JTMapSearchField::kPlaceholder);
        return;
    }
    // inputTips returns the request's number, 0 when it could not be sent; storing it here makes
    // every earlier answer stale.
    latestRequest_ = search_->inputTips({ textKeys_->text(), kCity, false });
    didSendSearch(latestRequest_);
}

void JTMapScreen::didUpdateUserLocation(MapView&, const UserLocation&, bool)
{
    // The map moves its own dot and follows the user by itself; the screen
    // shows nothing more.
}

void JTMapScreen::onInputTipsDone(PlaceSearch&, std::uint64_t number, const InputTipsRequest&, const std::vector<PlaceTip>& tips)
{
    // For example, typing "a" then "ab" sends requests 5 and 6; if 5 answers after 6 was sent, its
    // answer is dropped here.
    if (number != latestRequest_)
        return;
    showTips(tips);
    didShowTips(tips);
}

void JTMapScreen::onSearchFailed(PlaceSearch&, std::uint64_t number, const InputTipsRequest&, const std::string& error)
{
    Log::write("Error: " + error);
    // Failures are logged whatever their number; the subclass learns only whether the failed
    // request was the latest.
    didFailSearch(number == latestRequest_);
}

void JTMapScreen::showTips(const std::vector<PlaceTip>& tips)
{
    tips_ = tips;
    std::vector<std::string> names;
    for (auto& tip : tips)
        names.push_back(tip.name);
    if (chooserList_)
        chooserList_->dismissChooserList();
    double width = Screen::mainBounds().width();
    // The list takes the middle half of the screen's width, 64 points down; a 320-wide screen
    // gives x 80 and width 160.
    chooserList_ = std::make_shared<PKChooserView>(Rect { width / 4, 64, width / 2, chooserHeight() }, std::move(names));
    chooserList_->setChooserListDelegate(std::weak_ptr<PKChooserViewDelegate>(sharedSelf(this)));
    chooserList_->showInView(view());
}

void JTMapScreen::chooserList(PKChooserView& chooser, int index)
{
    chooser.dismissChooserList();
    if (textKeys_)
        textKeys_->resignFirstResponder();
    if (index < 0 || static_cast<std::size_t>(index) >= tips_.size())
        return;
    PlaceTip tip = tips_[static_cast<std::size_t>(index)];
    MapCoordinate position = tip.location.value_or(MapCoordinate {});
    // A tip without a location falls to 0, 0 and counts as not found.
    if (position.latitude == 0 && position.longitude == 0) {
        HUD::showError("没有找到该位置");
        return;
    }
    mapView_->setCenterCoordinate(position, true);
    textKeys_->setText(tip.name);
    auto& pin = pointAnnotation();
    pin->setCoordinate(position);
    pin->setTitle(tip.name);
    pin->setSubtitle(pinShowsAddress() ? tip.address : std::string());
    // One annotation object: adding it again moves the pin to the new place.
    mapView_->addAnnotation(pin);
    didPlacePin();
}
