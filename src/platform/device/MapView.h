#pragma once
// The second map service's 2D map, headless. There are no tiles to draw (the
// map draws a ruled stand-in for them); the view keeps what a user would see on one: where the map is centred and how
// far it is zoomed, which layers are on (traffic, scale bar, points of
// interest), the user's position as a dot, and the annotations with their
// views, each placed where its coordinate falls on the map.
//
// Model:
// - Coordinates are degrees in the map's own system. The map projects them
//   with the usual spherical Mercator at 256 * 2^zoomLevel points around the
//   world, so an annotation view sits at pointForCoordinate() and moves when
//   the map is centred elsewhere or zoomed.
// - The user's position comes from the device (deviceLocation(), set by
//   tests and the shell). Switching showsUserLocation on tells the delegate
//   at once that locating starts, and the first fix (or the failure when
//   the device has no position) arrives on the next turn of the main loop.
//   simulateLocationUpdate() delivers a later fix, as a moving phone would.
// - In follow mode every fix centres the map on the user. Centring the map
//   on a coordinate from code ends the following, as a user's pan would, so
//   a chosen place is not pulled back to the user by the next fix.
// - Annotations are held strongly by the map, one entry per object: adding
//   one that is on the map already only moves its view to where its
//   coordinate now is. For each new annotation the delegate is asked for a
//   view (viewForAnnotation); without one the map makes its default view.
//   Views made with a reuse identifier go to a reuse queue when their
//   annotation is removed, where dequeueReusableAnnotationView() finds them.
// - An annotation view that is selected (by a tap on it, or from code) and
//   can show a callout shows one above itself with the title and subtitle.
// - Animated moves and pin drops are View::animate() calls, so they appear in
//   the animation log with their durations.

#include "platform/ui/View.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Label;
class MapView;

struct MapCoordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const MapCoordinate&) const = default;
};

// Anything with a place on the map.
class MapAnnotation {
public:
    virtual ~MapAnnotation() = default;
    virtual MapCoordinate coordinate() const = 0;
    virtual std::string title() const { return {}; }
    virtual std::string subtitle() const { return {}; }
};

// A place with a title and subtitle, set from code.
class PointAnnotation : public MapAnnotation {
public:
    MapCoordinate coordinate() const override { return coordinate_; }
    void setCoordinate(MapCoordinate coordinate) { coordinate_ = coordinate; }
    std::string title() const override { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    std::string subtitle() const override { return subtitle_; }
    void setSubtitle(std::string subtitle) { subtitle_ = std::move(subtitle); }

private:
    MapCoordinate coordinate_;
    std::string title_;
    std::string subtitle_;
};

// The user's position as the map knows it; without a fix it has no location.
class UserLocation : public MapAnnotation {
public:
    MapCoordinate coordinate() const override { return location_.value_or(MapCoordinate {}); }
    const std::optional<MapCoordinate>& location() const { return location_; }

private:
    friend class MapView;
    std::optional<MapCoordinate> location_;
};

// The view of one annotation: a marker whose bottom centre (moved by
// centerOffset) stands on the annotation's coordinate.
class AnnotationView : public View {
public:
    AnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier);

    std::shared_ptr<MapAnnotation> annotation() const { return annotation_; }
    void setAnnotation(std::shared_ptr<MapAnnotation> annotation);
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool shows) { canShowCallout_ = shows; }
    bool isDraggable() const { return draggable_; }
    void setDraggable(bool draggable) { draggable_ = draggable; }
    // Where the view's centre lies relative to the coordinate's point.
    Point centerOffset() const { return centerOffset_; }
    void setCenterOffset(Point offset) { centerOffset_ = offset; }

    bool isSelected() const { return selected_; }
    // Selecting shows the callout (when allowed and there is a title);
    // deselecting hides it.
    void setSelected(bool selected);
    // The callout while it shows, with its two labels.
    std::shared_ptr<View> calloutView() const { return callout_; }
    std::shared_ptr<Label> calloutTitleLabel() const { return calloutTitle_; }
    std::shared_ptr<Label> calloutSubtitleLabel() const { return calloutSubtitle_; }

    // Called when the view is taken from the reuse queue.
    virtual void prepareForReuse();

    void didMoveToSuperview() override;
    std::string typeName() const override { return "AnnotationView"; }
    // A marker with a place of its own reads as "[mark <title>]" (a pin as
    // "[pin <title>]"), so a finger can tap it by that name ("pin" alone
    // names the only one); the user's dot reads nothing.
    bool describe(ViewDescription& out, bool& readChildren) const override;
    // The map's own view of the user's position is the platform's blue dot;
    // other markers draw themselves.
    void draw(Canvas& canvas) const override;

    static constexpr double kCalloutMaxWidth = 240;
    static constexpr double kCalloutHeight = 50;

private:
    void showCallout();
    void hideCallout();

    std::shared_ptr<MapAnnotation> annotation_;
    std::string reuseIdentifier_;
    bool canShowCallout_ = false;
    bool draggable_ = false;
    bool selected_ = false;
    bool tapRecognizerAdded_ = false;
    Point centerOffset_;
    std::shared_ptr<View> callout_;
    std::shared_ptr<Label> calloutTitle_;
    std::shared_ptr<Label> calloutSubtitle_;
};

enum class PinColor { Red, Green, Purple };

// The standard pin marker.
class PinAnnotationView : public AnnotationView {
public:
    PinAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier);

    PinColor pinColor() const { return pinColor_; }
    void setPinColor(PinColor color) { pinColor_ = color; }
    // Whether the pin falls onto the map when it is added.
    bool animatesDrop() const { return animatesDrop_; }
    void setAnimatesDrop(bool animates) { animatesDrop_ = animates; }

    std::string typeName() const override { return "PinAnnotationView"; }
    // A round head in the pin's colour on a needle whose tip is the place.
    void draw(Canvas& canvas) const override;
    // The colour of the pin's head.
    static Color colorOf(PinColor color);

    static constexpr double kWidth = 16;
    static constexpr double kHeight = 32;
    static constexpr double kDropDuration = 0.3;

private:
    PinColor pinColor_ = PinColor::Red;
    bool animatesDrop_ = false;
};

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // The view for an annotation just added (the user's position included);
    // null leaves it to the map's default view.
    virtual std::shared_ptr<AnnotationView> viewForAnnotation(MapView& map, const std::shared_ptr<MapAnnotation>& annotation) { return nullptr; }
    virtual void didAddAnnotationViews(MapView& map, const std::vector<std::shared_ptr<AnnotationView>>& views) { }
    virtual void didSelectAnnotationView(MapView& map, AnnotationView& view) { }
    virtual void didDeselectAnnotationView(MapView& map, AnnotationView& view) { }
    virtual void willStartLocatingUser(MapView& map) { }
    virtual void didStopLocatingUser(MapView& map) { }
    virtual void didUpdateUserLocation(MapView& map, const UserLocation& location, bool updatingLocation) { }
    virtual void didFailToLocateUser(MapView& map, const std::string& error) { }
    virtual void regionDidChange(MapView& map, bool animated) { }
};

enum class MapType { Standard, Satellite, Night };
enum class UserTrackingMode { None, Follow, FollowWithHeading };

class MapView : public View {
public:
    static constexpr double kMinZoomLevel = 3;
    static constexpr double kMaxZoomLevel = 19;
    static constexpr double kDefaultZoomLevel = 10;
    static constexpr double kMoveDuration = 0.35;
    static constexpr double kWorldTileSize = 256;

    // One change of the visible region, as a record for tests and the shell.
    struct RegionChange {
        MapCoordinate center;
        double zoomLevel = 0;
        bool animated = false;
        bool operator==(const RegionChange&) const = default;
    };

    MapView();
    explicit MapView(Rect frame);
    ~MapView() override;

    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Layers and controls.
    MapType mapType() const { return mapType_; }
    void setMapType(MapType type) { mapType_ = type; }
    bool showsTraffic() const { return showsTraffic_; }
    void setShowsTraffic(bool shows) { showsTraffic_ = shows; }
    bool showsScale() const { return showsScale_; }
    void setShowsScale(bool shows) { showsScale_ = shows; }
    bool showsPointsOfInterest() const { return showsPointsOfInterest_; }
    void setShowsPointsOfInterest(bool shows) { showsPointsOfInterest_ = shows; }

    // The scale bar for the zoom level at the map's centre: the longest
    // round distance (1, 2 or 5 times a power of ten metres) whose bar is
    // at most kScaleBarMaxLength points long.
    struct ScaleBar {
        double metres = 0;
        double length = 0;
        std::string text;
    };
    ScaleBar scaleBar() const;
    static constexpr double kScaleBarMaxLength = 80;

    // The region.
    double zoomLevel() const { return zoomLevel_; }
    // Clamped to kMinZoomLevel..kMaxZoomLevel.
    void setZoomLevel(double level, bool animated = false);
    MapCoordinate centerCoordinate() const { return center_; }
    // Moves the map; ends following the user (see above).
    void setCenterCoordinate(MapCoordinate center, bool animated = false);
    const std::vector<RegionChange>& regionChanges() const { return regionChanges_; }

    // The user's position.
    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool shows);
    const std::shared_ptr<UserLocation>& userLocation() const { return userLocation_; }
    // The view of the user's position while there is a fix.
    std::shared_ptr<AnnotationView> userLocationView() const { return userLocationView_; }
    UserTrackingMode userTrackingMode() const { return trackingMode_; }
    // Following with a known position centres the map on it at once.
    void setUserTrackingMode(UserTrackingMode mode, bool animated = false);
    bool isTrackingAnimated() const { return trackingAnimated_; }
    // A fix for this map now, as if the phone had moved there. Ignored while
    // the map does not show the user's position.
    void simulateLocationUpdate(MapCoordinate location);

    // The phone's position for every map that locates; none makes locating
    // fail. Process-wide: the shell and tests set it, resetDevice() restores
    // the default (People's Square, Shanghai).
    static void setDeviceLocation(std::optional<MapCoordinate> location);
    static std::optional<MapCoordinate> deviceLocation();
    static void resetDevice();
    static constexpr MapCoordinate kDefaultDeviceLocation { 31.2304, 121.4737 };

    // Annotations.
    const std::vector<std::shared_ptr<MapAnnotation>>& annotations() const { return annotations_; }
    void addAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    void addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    void removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    // The view shown for an annotation on the map, or null.
    std::shared_ptr<AnnotationView> viewForAnnotation(const std::shared_ptr<MapAnnotation>& annotation) const;
    // A view left by a removed annotation under that identifier, or null.
    std::shared_ptr<AnnotationView> dequeueReusableAnnotationView(const std::string& identifier);

    // Selection: one annotation at a time.
    void selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    void deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    std::shared_ptr<MapAnnotation> selectedAnnotation() const { return selected_.lock(); }

    // Projection between coordinates and points of this view.
    Point pointForCoordinate(MapCoordinate coordinate) const;
    MapCoordinate coordinateForPoint(Point point) const;

    void setFrame(Rect frame) override;
    void layoutSubviews() override;
    std::string typeName() const override { return "MapView"; }
    // "MAP: <lat>,<lng> zoom <z>[ traffic]"; the markers and their callouts
    // are views of their own and read as themselves.
    bool describe(ViewDescription& out, bool& readChildren) const override;
    // With no tiles, a plain land colour ruled at the tiles' edges (so a pan
    // or a zoom shows), where the map stands in small type, and the scale
    // bar at the bottom left while it is shown.
    void draw(Canvas& canvas) const override;

private:
    friend class AnnotationView;

    struct Entry {
        std::shared_ptr<MapAnnotation> annotation;
        std::shared_ptr<AnnotationView> view;
    };

    void moveTo(MapCoordinate center, double zoomLevel, bool animated);
    void placeAnnotationViews();
    void placeView(AnnotationView& view) const;
    std::shared_ptr<AnnotationView> makeView(const std::shared_ptr<MapAnnotation>& annotation);
    void dropIn(const std::shared_ptr<AnnotationView>& view);
    void annotationViewTapped(AnnotationView& view);
    void deliverFirstFix();
    void applyFix(MapCoordinate location);
    Entry* entryFor(const MapAnnotation* annotation);
    const Entry* entryFor(const MapAnnotation* annotation) const;

    std::weak_ptr<MapViewDelegate> delegate_;
    MapType mapType_ = MapType::Standard;
    bool showsTraffic_ = false;
    bool showsScale_ = false;
    bool showsPointsOfInterest_ = true;
    double zoomLevel_ = kDefaultZoomLevel;
    MapCoordinate center_ = kDefaultDeviceLocation;
    std::vector<RegionChange> regionChanges_;

    bool showsUserLocation_ = false;
    // Counts switch-ons, so a first fix queued before a switch-off is dropped.
    int locatingSession_ = 0;
    std::shared_ptr<UserLocation> userLocation_ = std::make_shared<UserLocation>();
    std::shared_ptr<AnnotationView> userLocationView_;
    UserTrackingMode trackingMode_ = UserTrackingMode::None;
    bool trackingAnimated_ = false;

    std::vector<std::shared_ptr<MapAnnotation>> annotations_;
    std::vector<Entry> entries_;
    std::map<std::string, std::vector<std::shared_ptr<AnnotationView>>> reusable_;
    std::weak_ptr<MapAnnotation> selected_;
};

}
