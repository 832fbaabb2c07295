#pragma once
// The road-conditions map built on the first map service: the same search
// field and suggestions as JTSearchMapVC, a closer map (zoom 17) with points
// of interest and the traffic layer, the user's position followed until a
// place is chosen. No screen opens it.
//
// As on JTSearchMapVC, only the answer to the latest search is shown;
// older answers that arrive late are dropped.

#include "base/PKChooserView.h"
#include "base/PKViewController.h"
#include "platform/device/MapView.h"
#include "platform/device/PlaceSearch.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class JTMapVC : public PKViewController,
                public platform::TextFieldDelegate,
                public platform::MapViewDelegate,
                public platform::PlaceSearchDelegate,
                public PKChooserViewDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void Search();
    void textFieldChanged();

    std::shared_ptr<platform::AnnotationView> viewForAnnotation(platform::MapView& map, const std::shared_ptr<platform::MapAnnotation>& annotation) override;
    void didUpdateUserLocation(platform::MapView& map, const platform::UserLocation& location, bool updatingLocation) override;

    void onInputTipsDone(platform::PlaceSearch& search, std::uint64_t number, const platform::InputTipsRequest& request, const std::vector<platform::PlaceTip>& tips) override;
    void onSearchFailed(platform::PlaceSearch& search, std::uint64_t number, const platform::InputTipsRequest& request, const std::string& error) override;

    void chooserList(PKChooserView& chooser, int index) override;

    const std::shared_ptr<platform::TextField>& textKeys() const { return textKeys_; }
    const std::shared_ptr<platform::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<PKChooserView>& chooserList() const { return chooserList_; }
    const std::vector<std::string>& names() const { return names_; }
    const std::vector<platform::MapCoordinate>& positions() const { return positions_; }
    const std::shared_ptr<platform::PointAnnotation>& pointAnnotation() const { return pointAnnotation_; }
    // Whether the user's moves still reach the map.
    bool isLocating() const { return locating_; }

    std::string typeName() const override { return "JTMapVC"; }

    static constexpr const char* kCity = "上海";
    static constexpr const char* kPinIdentifier = "myAnnotation";
    static constexpr double kChooserHeight = 200;
    static constexpr double kZoomLevel = 17;

private:
    void setupSearchField();
    void setupMap();
    void startLocating();
    void stopLocating();

    std::shared_ptr<platform::TextField> textKeys_;
    std::shared_ptr<platform::MapView> mapView_;
    std::shared_ptr<platform::PlaceSearch> search_;
    std::shared_ptr<PKChooserView> chooserList_;
    std::vector<std::string> names_;
    std::vector<platform::MapCoordinate> positions_;
    std::shared_ptr<platform::PointAnnotation> pointAnnotation_ = std::make_shared<platform::PointAnnotation>();
    bool locating_ = false;
    std::uint64_t latestRequest_ = 0;
};
