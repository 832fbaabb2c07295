#pragma once
// A map. For now only the view and the switches that screens set when they
// make one; the map's content (type, zoom level, centre, annotations, user
// tracking) is added by the map features.

#include "platform/ui/View.h"

namespace platform {

class MapView : public View {
public:
    MapView();
    explicit MapView(Rect frame);

    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool shows) { showsUserLocation_ = shows; }
    bool showsTraffic() const { return showsTraffic_; }
    void setShowsTraffic(bool shows) { showsTraffic_ = shows; }

    std::string typeName() const override { return "MapView"; }

private:
    bool showsUserLocation_ = false;
    bool showsTraffic_ = false;
};

}
