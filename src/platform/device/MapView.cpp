/*
 * Projects coordinates with spherical Mercator so that each annotation view, and the user's dot,
 * stands on its coordinate's point, and re-places them whenever the centre, zoom or frame changes.
 * Every region change goes through moveTo, which records it and tells the delegate. Annotations
 * live in two lists: annotations_ is what callers see, and entries_ pairs each annotation with its
 * view. A view leaves the map through removeAnnotation, which queues it for reuse when it has an
 * identifier. Locating starts when showsUserLocation is switched on, with a first fix posted to
 * the main loop, and later fixes come through applyFix.
 */
#include "platform/device/MapView.h"

#include "platform/runtime/ProcessState.h"
#include "platform/ui/ViewDescription.h"

#include <cstdio>

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Mercator runs to infinity at the poles; maps stop where the world is square.
constexpr double kMaxLatitude = 85.05112878;
// Also the default frame of a plain annotation view, so the user's dot is 20 by 20 points.
constexpr double kUserDotSize = 20;
constexpr double kCalloutGap = 4;
// In metres, so scaleBar's metres per point come out in metres.
constexpr double kEarthRadius = 6378137;
constexpr double kPinHeadSize = 14;
constexpr Color kUserDotBlue = Color::rgb(0, 122, 255);
constexpr Color kScaleBarColor = Color::rgb(50, 50, 50);
const Font kCalloutTitleFont = Font::boldSystem(15);
const Font kCalloutSubtitleFont = Font::system(12);

// One process-wide device position, starting at kDefaultDeviceLocation; an empty optional means
// the device has no position, and locating then fails.
std::optional<MapCoordinate>& device()
{
    static Global<std::optional<MapCoordinate>> location("device location", [] { return std::optional<MapCoordinate>(MapView::kDefaultDeviceLocation); });
    return *location;
}

// Points around the whole world at this zoom: at zoom 10 that is 256 * 1024 = 262144.
double worldSize(double zoomLevel)
{
    return MapView::kWorldTileSize * std::pow(2.0, zoomLevel);
}

// The coordinate's place on the world at `zoomLevel`, from the top left.
Point worldPoint(MapCoordinate coordinate, double zoomLevel)
{
    double world = worldSize(zoomLevel);
    // Clamping keeps 1 - sine away from zero, so the logarithm stays finite at the poles.
    double latitude = std::clamp(coordinate.latitude, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180;
    double sine = std::sin(latitude);
    double x = (coordinate.longitude + 180) / 360 * world;
    // At (0, 0), sine is 0 and the log term vanishes, so the point is (world / 2, world / 2), the
    // middle of the world.
    double y = (0.5 - std::log((1 + sine) / (1 - sine)) / (4 * std::numbers::pi)) * world;
    return { x, y };
}

}

// --- AnnotationView ---

AnnotationView::AnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier)
    : annotation_(std::move(annotation))
    , reuseIdentifier_(std::move(reuseIdentifier))
{
    setFrame({ 0, 0, kUserDotSize, kUserDotSize });
}

void AnnotationView::setAnnotation(std::shared_ptr<MapAnnotation> annotation)
{
    // Rebuilding the callout is the only way its labels pick up a new title or subtitle.
    annotation_ = std::move(annotation);
    // The callout shows what the annotation says now.
    if (callout_) {
        hideCallout();
        showCallout();
    }
}

void AnnotationView::setSelected(bool selected)
{
    // Without this early return, selecting twice would build a second callout over the first.
    if (selected_ == selected)
        return;
    selected_ = selected;
    if (selected)
        showCallout();
    else
        hideCallout();
}

void AnnotationView::prepareForReuse()
{
    // A queued view may still be selected from its last annotation; deselecting drops its callout
    // before it is used again.
    setSelected(false);
}

void AnnotationView::showCallout()
{
    // No callout without a title, even when the view is selected; the view stays selected without
    // one.
    if (!canShowCallout_ || !annotation_ || annotation_->title().empty())
        return;
    auto title = annotation_->title();
    auto subtitle = annotation_->subtitle();
    Size unlimited { 0, 0 };
    // Both lines are measured on one line each, and the callout is as wide as the wider of the
    // two.
    double textWidth = std::max(measureText(title, kCalloutTitleFont, unlimited, 1).width,
        measureText(subtitle, kCalloutSubtitleFont, unlimited, 1).width);
    // Ten points of padding on each side, capped: text 100 wide gives 120, text 300 wide gives
    // 240.
    double width = std::min(kCalloutMaxWidth, textWidth + 20);

    // Centred over the view and lifted above its top by the callout height plus the gap, so its y
    // is -54.
    callout_ = std::make_shared<View>(Rect { (this->width() - width) / 2, -kCalloutHeight - kCalloutGap, width, kCalloutHeight });
    callout_->setBackgroundColor(Color::white());
    callout_->setCornerRadius(6);
    // A hairline keeps the white bubble apart from the pale land under it.
    callout_->setBorderWidth(0.5);
    callout_->setBorderColor(Color::rgb(170, 170, 170));
    calloutTitle_ = std::make_shared<Label>(Rect { 10, 6, width - 20, 18 });
    calloutTitle_->setFont(kCalloutTitleFont);
    calloutTitle_->setText(title);
    callout_->addSubview(calloutTitle_);
    calloutSubtitle_ = std::make_shared<Label>(Rect { 10, 26, width - 20, 16 });
    calloutSubtitle_->setFont(kCalloutSubtitleFont);
    calloutSubtitle_->setText(subtitle);
    callout_->addSubview(calloutSubtitle_);
    addSubview(callout_);
}

void AnnotationView::hideCallout()
{
    if (callout_)
        callout_->removeFromSuperview();
    callout_.reset();
    calloutTitle_.reset();
    calloutSubtitle_.reset();
}

void AnnotationView::didMoveToSuperview()
{
    // The view can be moved between superviews, for example when it is reused, and a second
    // recognizer would select twice per tap.
    if (tapRecognizerAdded_)
        return;
    tapRecognizerAdded_ = true;
    // A tap on the marker selects it on its map. The action finds both
    // through the recognizer, so nothing here holds the view.
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>([](GestureRecognizer& recognizer) {
        auto view = std::dynamic_pointer_cast<AnnotationView>(recognizer.view());
        // Only a view whose superview is a MapView reaches the map; elsewhere the tap does
        // nothing.
        auto map = view ? std::dynamic_pointer_cast<MapView>(view->superview()) : nullptr;
        if (map)
            map->annotationViewTapped(*view);
    }));
}

// --- PinAnnotationView ---

PinAnnotationView::PinAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier))
{
    setFrame({ 0, 0, kWidth, kHeight });
    // The pin's tip, at its bottom centre, marks the place.
    setCenterOffset({ 0, -kHeight / 2 });
}

// --- MapView ---

MapView::MapView() = default;

MapView::MapView(Rect frame)
    : View(frame)
{
}

MapView::~MapView() = default;

void MapView::setZoomLevel(double level, bool animated)
{
    // The centre is kept; a level of 25 becomes 19, and 1 becomes 3.
    moveTo(center_, std::clamp(level, kMinZoomLevel, kMaxZoomLevel), animated);
}

void MapView::setCenterCoordinate(MapCoordinate center, bool animated)
{
    // Ends following before the move, so a fix arriving later does not pull the map back to the
    // user.
    trackingMode_ = UserTrackingMode::None;
    moveTo(center, zoomLevel_, animated);
}

void MapView::moveTo(MapCoordinate center, double zoomLevel, bool animated)
{
    // One step sets both values and re-places the views, whether it runs now or inside
    // View::animate.
    auto apply = [this, center, zoomLevel] {
        center_ = center;
        zoomLevel_ = zoomLevel;
        placeAnnotationViews();
    };
    if (animated)
        View::animate(kMoveDuration, apply);
    else
        apply();
    // The record holds the target region and the animated flag, whichever way the move ran.
    regionChanges_.push_back({ center, zoomLevel, animated });
    if (auto listener = delegate_.lock())
        listener->regionDidChange(*this, animated);
}

void MapView::setShowsUserLocation(bool shows)
{
    // Switching to the current state does nothing, so the delegate hears each start and stop once.
    if (showsUserLocation_ == shows)
        return;
    showsUserLocation_ = shows;
    auto listener = delegate_.lock();
    if (!shows) {
        trackingMode_ = UserTrackingMode::None;
        // The UserLocation object itself stays, so a caller holding userLocation() sees it lose
        // its fix rather than go stale.
        userLocation_->location_.reset();
        if (userLocationView_)
            userLocationView_->removeFromSuperview();
        userLocationView_.reset();
        if (listener)
            listener->didStopLocatingUser(*this);
        return;
    }
    // Each switch-on gets a new number; a first fix posted for an older session is dropped even if
    // locating was switched on again since.
    int session = ++locatingSession_;
    if (listener)
        listener->willStartLocatingUser(*this);
    // The first fix takes a moment: it comes on the next turn of the loop.
    std::weak_ptr<MapView> weak = sharedSelf(this);
    // The task holds the map only weakly, so a map destroyed before the next turn of the loop is
    // simply skipped.
    RunLoop::main().post([weak, session] {
        auto map = weak.lock();
        if (map && map->showsUserLocation_ && map->locatingSession_ == session)
            map->deliverFirstFix();
    });
}

void MapView::deliverFirstFix()
{
    // A device with no position reports a failure to the delegate instead of a fix; no view is
    // made.
    if (auto location = device()) {
        applyFix(*location);
        return;
    }
    if (auto listener = delegate_.lock())
        listener->didFailToLocateUser(*this, "the device's position is not available");
}

void MapView::applyFix(MapCoordinate location)
{
    userLocation_->location_ = location;
    // The view is made once per locating session: the delegate is asked first, and otherwise a
    // plain view with no reuse identifier draws the blue dot.
    if (!userLocationView_) {
        std::shared_ptr<MapAnnotation> annotation = userLocation_;
        if (auto listener = delegate_.lock())
            userLocationView_ = listener->viewForAnnotation(*this, annotation);
        if (!userLocationView_)
            userLocationView_ = std::make_shared<AnnotationView>(annotation, std::string());
        addSubview(userLocationView_);
        if (auto listener = delegate_.lock())
            listener->didAddAnnotationViews(*this, { userLocationView_ });
    }
    placeView(*userLocationView_);
    if (auto listener = delegate_.lock())
        listener->didUpdateUserLocation(*this, *userLocation_, true);
    // While following, every fix recentres the map on the user, which also records a region
    // change.
    if (trackingMode_ != UserTrackingMode::None)
        moveTo(location, zoomLevel_, trackingAnimated_);
}

void MapView::setUserTrackingMode(UserTrackingMode mode, bool animated)
{
    trackingMode_ = mode;
    trackingAnimated_ = animated;
    // Setting None only stores the mode; nothing moves.
    if (mode == UserTrackingMode::None)
        return;
    // Following the user needs the user's position.
    if (!showsUserLocation_)
        setShowsUserLocation(true);
    // With no fix yet, the first fix will do the centring through applyFix.
    if (auto location = userLocation_->location())
        moveTo(*location, zoomLevel_, animated);
}

void MapView::simulateLocationUpdate(MapCoordinate location)
{
    // Fixes are ignored while locating is off, so no dot appears unasked.
    if (showsUserLocation_)
        applyFix(location);
}

void MapView::setDeviceLocation(std::optional<MapCoordinate> location)
{
    device() = location;
}

std::optional<MapCoordinate> MapView::deviceLocation()
{
    return device();
}

void MapView::resetDevice()
{
    device() = kDefaultDeviceLocation;
}

MapView::Entry* MapView::entryFor(const MapAnnotation* annotation)
{
    // Matches by object identity, not by coordinate or title, so two annotations at the same place
    // are separate entries.
    auto it = std::find_if(entries_.begin(), entries_.end(), [annotation](auto& entry) { return entry.annotation.get() == annotation; });
    return it == entries_.end() ? nullptr : &*it;
}

const MapView::Entry* MapView::entryFor(const MapAnnotation* annotation) const
{
    return const_cast<MapView*>(this)->entryFor(annotation);
}

void MapView::addAnnotation(const std::shared_ptr<MapAnnotation>& annotation)
{
    if (!annotation)
        return;
    // A second add of the same object makes no new view and tells the delegate nothing; it only
    // rebinds and moves the existing view.
    if (auto* entry = entryFor(annotation.get())) {
        // Already on the map: its view follows what the annotation says now.
        auto view = entry->view;
        view->setAnnotation(annotation);
        placeView(*view);
        return;
    }
    // Pushed before the delegate is asked, so the delegate already sees the annotation in
    // annotations() and may remove it.
    annotations_.push_back(annotation);
    auto view = makeView(annotation);
    // The delegate may have taken the annotation off the map while asked.
    if (std::find(annotations_.begin(), annotations_.end(), annotation) == annotations_.end())
        return;
    entries_.push_back({ annotation, view });
    // A view the delegate returns, for example one just dequeued, may still sit under another
    // superview.
    view->removeFromSuperview();
    addSubview(view);
    placeView(*view);
    // Placed first, so the drop animates back to the view's final frame.
    dropIn(view);
    if (auto listener = delegate_.lock())
        listener->didAddAnnotationViews(*this, { view });
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations)
{
    for (auto& annotation : annotations)
        addAnnotation(annotation);
}

void MapView::removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation)
{
    if (!annotation)
        return;
    // Dropped from the public list even when it has no entry, which covers one removed while its
    // view was being made.
    std::erase(annotations_, annotation);
    auto* entry = entryFor(annotation.get());
    if (!entry)
        return;
    auto view = entry->view;
    std::erase_if(entries_, [&](auto& candidate) { return candidate.annotation == annotation; });
    // Removing the selected annotation clears the selection without telling the delegate.
    if (selected_.lock() == annotation) {
        selected_.reset();
        view->setSelected(false);
    }
    view->removeFromSuperview();
    // Only views with an identifier are kept for reuse; the map's own pins have none and are
    // discarded.
    if (!view->reuseIdentifier().empty())
        reusable_[view->reuseIdentifier()].push_back(view);
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const std::shared_ptr<MapAnnotation>& annotation) const
{
    // The user's dot is not in entries_, so it is looked up separately.
    if (annotation && annotation == std::static_pointer_cast<MapAnnotation>(userLocation_))
        return userLocationView_;
    auto* entry = entryFor(annotation.get());
    return entry ? entry->view : nullptr;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationView(const std::string& identifier)
{
    auto it = reusable_.find(identifier);
    if (it == reusable_.end() || it->second.empty())
        return nullptr;
    // The most recently queued view is handed out first.
    auto view = it->second.back();
    it->second.pop_back();
    view->prepareForReuse();
    return view;
}

std::shared_ptr<AnnotationView> MapView::makeView(const std::shared_ptr<MapAnnotation>& annotation)
{
    std::shared_ptr<AnnotationView> view;
    if (auto listener = delegate_.lock())
        view = listener->viewForAnnotation(*this, annotation);
    if (view) {
        // Rebinding only when the annotation differs avoids rebuilding a callout for nothing.
        if (view->annotation() != annotation)
            view->setAnnotation(annotation);
        return view;
    }
    // The default pin has no reuse identifier and can show a callout.
    auto pin = std::make_shared<PinAnnotationView>(annotation, std::string());
    pin->setCanShowCallout(true);
    return pin;
}

void MapView::dropIn(const std::shared_ptr<AnnotationView>& view)
{
    auto pin = std::dynamic_pointer_cast<PinAnnotationView>(view);
    if (!pin || !pin->animatesDrop())
        return;
    // The pin starts above the map's top edge and falls onto its place.
    Rect landed = pin->frame();
    // Starts exactly one pin height above the map's top edge, so it begins out of view.
    pin->setY(-landed.height());
    View::animate(PinAnnotationView::kDropDuration, [pin, landed] { pin->setFrame(landed); });
}

void MapView::selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation)
{
    auto* entry = entryFor(annotation.get());
    if (!entry)
        return;
    auto view = entry->view;
    // Switching selection deselects the old annotation first, so the delegate hears the deselect
    // before the select.
    if (auto current = selected_.lock(); current && current != annotation)
        deselectAnnotation(current);
    // Reselecting the current annotation neither rebuilds the callout nor notifies again.
    if (selected_.lock() == annotation)
        return;
    selected_ = annotation;
    view->setSelected(true);
    if (auto listener = delegate_.lock())
        listener->didSelectAnnotationView(*this, *view);
}

void MapView::deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation)
{
    // Deselecting anything other than the current selection does nothing.
    if (!annotation || selected_.lock() != annotation)
        return;
    selected_.reset();
    auto* entry = entryFor(annotation.get());
    if (!entry)
        return;
    auto view = entry->view;
    view->setSelected(false);
    if (auto listener = delegate_.lock())
        listener->didDeselectAnnotationView(*this, *view);
}

void MapView::annotationViewTapped(AnnotationView& view)
{
    auto annotation = view.annotation();
    // The user's dot has no entry, so a tap on it selects nothing.
    if (annotation && entryFor(annotation.get()))
        selectAnnotation(annotation);
}

Point MapView::pointForCoordinate(MapCoordinate coordinate) const
{
    Point place = worldPoint(coordinate, zoomLevel_);
    Point middle = worldPoint(center_, zoomLevel_);
    // The centre coordinate lands at the middle of the view: (width / 2, height / 2).
    return { place.x - middle.x + width() / 2, place.y - middle.y + height() / 2 };
}

MapCoordinate MapView::coordinateForPoint(Point point) const
{
    double world = worldSize(zoomLevel_);
    Point middle = worldPoint(center_, zoomLevel_);
    double x = middle.x + point.x - width() / 2;
    double y = middle.y + point.y - height() / 2;
    double longitude = x / world * 360 - 180;
    // The inverse of worldPoint: y = world / 2 gives latitude 0, and x = 0 gives longitude -180.
    double latitude = std::atan(std::sinh(std::numbers::pi * (1 - 2 * y / world))) * 180 / std::numbers::pi;
    return { latitude, longitude };
}

void MapView::placeView(AnnotationView& view) const
{
    auto annotation = view.annotation();
    if (!annotation)
        return;
    Point point = pointForCoordinate(annotation->coordinate());
    // The view's centre is the coordinate's point moved by its centerOffset.
    view.setCenter({ point.x + view.centerOffset().x, point.y + view.centerOffset().y });
}

void MapView::placeAnnotationViews()
{
    for (auto& entry : entries_)
        placeView(*entry.view);
    if (userLocationView_)
        placeView(*userLocationView_);
}

void MapView::setFrame(Rect frame)
{
    View::setFrame(frame);
    // A new size moves the view's middle, so every view must be placed again.
    placeAnnotationViews();
}

void MapView::layoutSubviews()
{
    placeAnnotationViews();
}

}

namespace platform {

bool MapView::describe(ViewDescription& out, bool&) const
{
    out.kind = ElementKind::Map;
    char head[96];
    auto centre = centerCoordinate();
    // The head holds at most 96 characters; longer text is cut short by snprintf.
    std::snprintf(head, sizeof head, "MAP: %.6f,%.6f zoom %g", centre.latitude, centre.longitude, zoomLevel());
    out.line = head;
    if (showsTraffic())
        out.line += " traffic";
    return true;
}

bool AnnotationView::describe(ViewDescription& out, bool&) const
{
    auto place = annotation();
    // The user's dot, or a view without an annotation, adds nothing to the description.
    if (!place || dynamic_cast<const UserLocation*>(place.get()))
        return false;
    std::string kind = dynamic_cast<const PinAnnotationView*>(this) ? "pin" : "mark";
    auto title = place->title();
    out.kind = ElementKind::Control;
    out.text = title;
    // Its title alone would name the search field too once the field shows
    // the chosen place's name, so a finger names the marker by its kind.
    out.texts = { title.empty() ? kind : kind + " " + title, kind };
    out.line = "[" + out.texts.front() + "]";
    return true;
}

void AnnotationView::draw(Canvas& canvas) const
{
    // Only the user's dot draws here; other plain annotation views draw nothing of their own.
    if (!dynamic_cast<const UserLocation*>(annotation().get()))
        return;
    Rect area { 0, 0, width(), height() };
    canvas.fillEllipse(area, Color::white());
    canvas.strokeEllipse(area, Color::rgb(190, 190, 190), 0.5);
    canvas.fillEllipse({ 3, 3, width() - 6, height() - 6 }, kUserDotBlue);
}

Color PinAnnotationView::colorOf(PinColor color)
{
    switch (color) {
    case PinColor::Green:
        return Color::rgb(76, 200, 90);
    case PinColor::Purple:
        return Color::rgb(170, 80, 220);
    case PinColor::Red:
        // Red, like any value not listed, takes the red after the switch.
        break;
    }
    return Color::rgb(235, 60, 50);
}

void PinAnnotationView::draw(Canvas& canvas) const
{
    Color head = colorOf(pinColor());
    // The needle is the head's colour at 70 percent, always fully opaque.
    Color needle { head.red * 0.7, head.green * 0.7, head.blue * 0.7, 1 };
    double middle = width() / 2;
    // Runs from just inside the head down to the view's bottom edge, which is the tip standing on
    // the place.
    canvas.strokeLine({ { middle, kPinHeadSize - 1 }, { middle, height() } }, needle, 2);
    canvas.fillEllipse({ middle - kPinHeadSize / 2, 0, kPinHeadSize, kPinHeadSize }, head);
    canvas.fillEllipse({ middle - 4, 3, 4, 4 }, { 1, 1, 1, 0.6 });
}

MapView::ScaleBar MapView::scaleBar() const
{
    double latitude = std::clamp(center_.latitude, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180;
    // At the equator and zoom 10: 2π * 6378137 / 262144 is about 152.87 metres per point, so 80
    // points span about 12230 metres.
    double metresPerPoint = 2 * std::numbers::pi * kEarthRadius * std::cos(latitude) / worldSize(zoomLevel_);
    double longest = metresPerPoint * kScaleBarMaxLength;
    double metres = 1;
    // For 12230 metres the powers run 1 to 10000; 10000 fits and 20000 does not, giving "10 km"
    // drawn about 65.4 points long. Below one metre the bar stays at 1 m.
    for (double power = 1; power * 1 <= longest; power *= 10) {
        for (double step : { 1.0, 2.0, 5.0 }) {
            if (power * step <= longest)
                metres = power * step;
        }
    }
    char text[32];
    if (metres >= 1000)
        std::snprintf(text, sizeof text, "%g km", metres / 1000);
    else
        std::snprintf(text, sizeof text, "%g m", metres);
    // Length in points is the chosen distance over metres per point.
    return { metres, metres / metresPerPoint, text };
}


void MapView::draw(Canvas& canvas) const
{
    constexpr double kTile = 256;
    const Rect area { 0, 0, width(), height() };
    canvas.fillRect(area, Color::rgb(236, 232, 224));
    // The tiles' edges lie where the world's projected points are whole
    // multiples of a tile: found from where the world's origin falls.
    const Point origin = pointForCoordinate({ 0, 0 });
    const Color rule = Color::rgb(214, 208, 196);
    // Starts at the first tile edge inside the view: an origin at x = 300 gives 44, and one at
    // -100 gives 156.
    for (double x = origin.x - std::floor(origin.x / kTile) * kTile; x < area.width(); x += kTile)
        canvas.strokeLine({ { x, 0 }, { x, area.height() } }, rule, 1);
    for (double y = origin.y - std::floor(origin.y / kTile) * kTile; y < area.height(); y += kTile)
        canvas.strokeLine({ { 0, y }, { area.width(), y } }, rule, 1);
    ViewDescription description;
    bool readChildren = true;
    // The caption is the same line the map's description reads.
    describe(description, readChildren);
    canvas.drawText(description.line, Font::system(10), Color::rgb(120, 114, 104), { 8, area.height() - 22, area.width() - 16, 14 },
        TextStyle { TextAlignment::Left, 1, LineBreakMode::TruncatingTail });
    if (!showsScale())
        return;
    // Above the caption: a bar with raised ends, its distance over it.
    auto scale = scaleBar();
    const double left = 10;
    // Ten points above the caption, whose box starts 22 points from the bottom.
    const double y = area.height() - 32;
    canvas.strokeLine({ { left, y - 5 }, { left, y }, { left + scale.length, y }, { left + scale.length, y - 5 } }, kScaleBarColor, 1.5);
    canvas.drawText(scale.text, Font::system(10), kScaleBarColor, { left, y - 20, 100, 12 }, TextStyle { TextAlignment::Left, 1, LineBreakMode::Clip });
}

}
