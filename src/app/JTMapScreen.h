#pragma once
// The body the two road-conditions maps share: the keyword field in the
// bar, a full-screen map, place suggestions asked for around "上海" on every
// change of the text and listed in a drop-down chooser, and a choice that
// moves the map to the place and sets the screen's one pin there. What the
// two map services do differently (how the map is set up, what a sent or
// failed search says, how tall the chooser is, how the pin looks) each
// screen says through the hooks below.
//
// Answers arrive in any order. Only the answer to the latest search is
// shown: an older answer that arrives after a newer search was sent (or
// after the field was emptied) is dropped, so the list always belongs to
// the text in the field.

#include "base/PKChooserView.h"
#include "base/PKViewController.h"
#include "platform/device/MapView.h"
#include "platform/device/PlaceSearch.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class JTMapScreen : public PKViewController,
                    public platform::TextFieldDelegate,
                    public platform::MapViewDelegate,
                    public platform::PlaceSearchDelegate,
                    public PKChooserViewDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;

    // Asks for suggestions for the field's text; an empty field shows
    // "请输入地址关键字" and sends nothing.
    void Search();
    // The field's text changed (its change notification).
    void textFieldChanged();

    void didUpdateUserLocation(platform::MapView& map, const platform::UserLocation& location, bool updatingLocation) override;
    void onInputTipsDone(platform::PlaceSearch& search, std::uint64_t number, const platform::InputTipsRequest& request, const std::vector<platform::PlaceTip>& tips) override;
    void onSearchFailed(platform::PlaceSearch& search, std::uint64_t number, const platform::InputTipsRequest& request, const std::string& error) override;
    void chooserList(PKChooserView& chooser, int index) override;

    const std::shared_ptr<platform::TextField>& textKeys() const { return textKeys_; }
    const std::shared_ptr<platform::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<PKChooserView>& chooserList() const { return chooserList_; }
    // The screen's one pin, reused for every chosen place.
    const std::shared_ptr<platform::PointAnnotation>& pointAnnotation();

    static constexpr const char* kCity = "上海";

protected:
    // The map, made and added to the view.
    virtual void setupMap() = 0;
    // The search object, with the screen as its delegate.
    virtual void setupSearch();
    virtual double chooserHeight() const = 0;
    // A search was handed to the service (0: it could not be sent).
    virtual void didSendSearch(std::uint64_t number) { }
    virtual void didShowTips(const std::vector<platform::PlaceTip>& tips) { }
    virtual void didFailSearch(bool latest) { }
    // Whether the pin's callout gives the place's address under its name.
    virtual bool pinShowsAddress() const { return true; }
    virtual void didPlacePin() { }

    // The tips of the last answer shown, in its order.
    std::vector<platform::PlaceTip>& tips() { return tips_; }
    const std::vector<platform::PlaceTip>& tips() const { return tips_; }

    std::shared_ptr<platform::MapView> mapView_;

private:
    void showTips(const std::vector<platform::PlaceTip>& tips);

    std::shared_ptr<platform::TextField> textKeys_;
    std::shared_ptr<platform::PlaceSearch> search_;
    std::shared_ptr<PKChooserView> chooserList_;
    std::vector<platform::PlaceTip> tips_;
    std::shared_ptr<platform::PointAnnotation> pointAnnotation_;
    // The number of the latest request sent; 0 when the latest search sent
    // nothing. Answers to any other request are stale.
    std::uint64_t latestRequest_ = 0;
};
