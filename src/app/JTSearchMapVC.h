#pragma once
// "路况查询": a full-screen map with the live traffic layer, centred on the
// user, and a search field in the navigation bar. Every change of the text
// asks the map service for place suggestions around "上海" and lists their
// names in a drop-down chooser; choosing one moves the map there and sets
// the screen's one pin with the place's name and address.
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

class JTSearchMapVC : public PKViewController,
                      public platform::TextFieldDelegate,
                      public platform::MapViewDelegate,
                      public platform::PlaceSearchDelegate,
                      public PKChooserViewDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    // Asks for suggestions for the field's text; an empty field shows
    // "请输入地址关键字" and sends nothing.
    void Search();
    // The field's text changed (its change notification).
    void textFieldChanged();

    // The keyboard's Search key.
    bool shouldReturn(platform::TextField& field) override;

    std::shared_ptr<platform::AnnotationView> viewForAnnotation(platform::MapView& map, const std::shared_ptr<platform::MapAnnotation>& annotation) override;
    void didUpdateUserLocation(platform::MapView& map, const platform::UserLocation& location, bool updatingLocation) override;

    void onInputTipsDone(platform::PlaceSearch& search, std::uint64_t number, const platform::InputTipsRequest& request, const std::vector<platform::PlaceTip>& tips) override;
    void onSearchFailed(platform::PlaceSearch& search, std::uint64_t number, const platform::InputTipsRequest& request, const std::string& error) override;

    void chooserList(PKChooserView& chooser, int index) override;

    const std::shared_ptr<platform::TextField>& textKeys() const { return textKeys_; }
    const std::shared_ptr<platform::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<platform::PlaceSearch>& search() const { return search_; }
    const std::shared_ptr<PKChooserView>& chooserList() const { return chooserList_; }
    // The tips of the last answer shown, in its order.
    std::vector<platform::PlaceTip>& arrKeyList();
    // The screen's one pin, reused for every chosen place.
    const std::shared_ptr<platform::PointAnnotation>& pointAnnotation();

    std::string typeName() const override { return "JTSearchMapVC"; }

    static constexpr const char* kCity = "上海";
    static constexpr const char* kPinReuseIdentifier = "pointReuseIndentifier";
    static constexpr double kChooserHeight = 150;
    static constexpr double kZoomLevel = 12;

private:
    void setupSearchField();
    void setupMap();
    void setupSearch();
    void showTips(const std::vector<platform::PlaceTip>& tips);

    std::shared_ptr<platform::TextField> textKeys_;
    std::shared_ptr<platform::MapView> mapView_;
    std::shared_ptr<platform::PlaceSearch> search_;
    std::shared_ptr<PKChooserView> chooserList_;
    std::unique_ptr<std::vector<platform::PlaceTip>> arrKeyList_;
    std::shared_ptr<platform::PointAnnotation> pointAnnotation_;
    // The number of the latest request sent; 0 when the latest search sent
    // nothing. Answers to any other request are stale.
    std::uint64_t latestRequest_ = 0;
};
