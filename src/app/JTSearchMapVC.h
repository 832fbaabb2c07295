#pragma once
// "路况查询": a full-screen map of the second map service with its live
// traffic layer and scale bar, centred on the user, and a search field in
// the navigation bar (the body shared with JTMapVC, see JTMapScreen.h). A
// suggestion without places around Shanghai says so; the pin is a purple
// one from the map's reuse queue whose callout gives the place's name and
// address.

#include "app/JTMapScreen.h"

#include <memory>
#include <string>
#include <vector>

class JTSearchMapVC : public JTMapScreen {
public:
    using JTMapScreen::JTMapScreen;

    void viewDidDisappear(bool animated) override;

    // The keyboard's Search key.
    bool shouldReturn(platform::TextField& field) override;

    std::shared_ptr<platform::AnnotationView> viewForAnnotation(platform::MapView& map, const std::shared_ptr<platform::MapAnnotation>& annotation) override;

    // The tips of the last answer shown, in its order.
    std::vector<platform::PlaceTip>& arrKeyList() { return tips(); }

    std::string typeName() const override { return "JTSearchMapVC"; }

    static constexpr const char* kPinReuseIdentifier = "pointReuseIndentifier";
    static constexpr double kChooserHeight = 150;
    static constexpr double kZoomLevel = 12;

protected:
    void setupMap() override;
    void setupSearch() override;
    double chooserHeight() const override { return kChooserHeight; }
    void didShowTips(const std::vector<platform::PlaceTip>& tips) override;
};
