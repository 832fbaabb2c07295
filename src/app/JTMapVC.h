#pragma once
// The road-conditions map built on the first map service: the body shared
// with JTSearchMapVC (see JTMapScreen.h) on a closer map (zoom 17) with
// points of interest and the traffic layer, the user's position followed
// until a place is chosen. A search that cannot be sent or fails says so.
// No screen opens it.

#include "app/JTMapScreen.h"

#include <memory>
#include <string>
#include <vector>

class JTMapVC : public JTMapScreen {
public:
    using JTMapScreen::JTMapScreen;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<platform::AnnotationView> viewForAnnotation(platform::MapView& map, const std::shared_ptr<platform::MapAnnotation>& annotation) override;

    // The names and positions of the last answer shown (a place without a
    // position stands at 0, 0).
    std::vector<std::string> names() const;
    std::vector<platform::MapCoordinate> positions() const;
    // Whether the user's moves still reach the map.
    bool isLocating() const { return locating_; }

    std::string typeName() const override { return "JTMapVC"; }

    static constexpr const char* kPinIdentifier = "myAnnotation";
    static constexpr double kChooserHeight = 200;
    static constexpr double kZoomLevel = 17;

protected:
    void setupMap() override;
    double chooserHeight() const override { return kChooserHeight; }
    void didSendSearch(std::uint64_t number) override;
    void didFailSearch(bool latest) override;
    // The first service's suggestions carry a name and a position only.
    bool pinShowsAddress() const override { return false; }
    void didPlacePin() override;

private:
    bool locating_ = false;
};
