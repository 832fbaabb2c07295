// The map view and the place search as screens use them: locating the user
// and following, moving and zooming, annotations with their views, reuse,
// selection and callouts; suggestions answered later, in any order, by a
// test, a function or the table of places.

#include "platform/device/MapSearchServices.h"
#include "platform/device/MapView.h"
#include "platform/device/PlaceSearch.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include "BuildPaths.h"

using namespace platform;

namespace {

// The projection and callout tests rely only on kHongqiao lying west and south of kBund.
constexpr MapCoordinate kBund { 31.2400, 121.4905 };
constexpr MapCoordinate kHongqiao { 31.1945, 121.3205 };

// Records what the map tells it, and answers for annotations as a screen
// would: a purple pin from the reuse queue for point annotations.
class MapListener : public MapViewDelegate {
public:
    // Every call is logged in asked, including the one for the user-location annotation. The
    // method returns null after removing the annotation when removeWhenAsked is set, and also when
    // makesPins is off or the annotation is not a point, which leaves the map to make its own
    // view.
    std::shared_ptr<AnnotationView> viewForAnnotation(MapView& map, const std::shared_ptr<MapAnnotation>& annotation) override
    {
        asked.push_back(annotation);
        if (removeWhenAsked) {
            map.removeAnnotation(annotation);
            return nullptr;
        }
        if (!makesPins || !std::dynamic_pointer_cast<PointAnnotation>(annotation))
            return nullptr;
        // The cast gives null unless a pin view waits under "pin", in which case a fresh pin is
        // made instead.
        auto pin = std::dynamic_pointer_cast<PinAnnotationView>(map.dequeueReusableAnnotationView("pin"));
        if (!pin)
            pin = std::make_shared<PinAnnotationView>(annotation, "pin");
        // Rebinding covers a view taken from the reuse queue, which was made for another
        // annotation.
        pin->setAnnotation(annotation);
        pin->setCanShowCallout(canShowCallout);
        // With dropping on, adding logs an animation of PinAnnotationView::kDropDuration, which
        // the add test looks for.
        pin->setAnimatesDrop(true);
        pin->setPinColor(PinColor::Purple);
        return pin;
    }
    void willStartLocatingUser(MapView&) override { events.push_back("start"); }
    void didStopLocatingUser(MapView&) override { events.push_back("stop"); }
    void didUpdateUserLocation(MapView&, const UserLocation& location, bool) override
    {
        events.push_back("fix");
        fixes.push_back(location.coordinate());
    }
    void didFailToLocateUser(MapView&, const std::string&) override { events.push_back("fail"); }
    // Events carry the annotation's title, so the selection test can check the order of select and
    // deselect.
    void didSelectAnnotationView(MapView&, AnnotationView& view) override { events.push_back("select " + view.annotation()->title()); }
    void didDeselectAnnotationView(MapView&, AnnotationView& view) override { events.push_back("deselect " + view.annotation()->title()); }

    std::vector<std::shared_ptr<MapAnnotation>> asked;
    std::vector<std::string> events;
    std::vector<MapCoordinate> fixes;
    bool makesPins = true;
    bool canShowCallout = true;
    // Set by one test to remove the annotation from inside viewForAnnotation.
    bool removeWhenAsked = false;
};

// Builds a point annotation for the tests; the subtitle is empty by default.
std::shared_ptr<PointAnnotation> place(MapCoordinate coordinate, std::string title, std::string subtitle = {})
{
    auto annotation = std::make_shared<PointAnnotation>();
    annotation->setCoordinate(coordinate);
    annotation->setTitle(std::move(title));
    annotation->setSubtitle(std::move(subtitle));
    return annotation;
}

// Each test gets a manual clock and a fresh map with the listener as its delegate.
class MapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setCurrent(std::make_shared<ManualClock>());
        // The frame is 320 wide and 504 high, so the middle in the map's own points is (160, 252),
        // which is the value the projection tests expect for the centre.
        map = std::make_shared<MapView>(Rect { 0, 64, 320, 504 });
        // The delegate is set before any test acts, so it hears the start event; one test clears
        // it to see what a later delegate misses.
        map->setDelegate(listener);
    }

    // The tip of a pin, in map points.
    static Point tipOf(const AnnotationView& view)
    {
        // Subtracting centerOffset from the view's centre gives the point the pin marks. For
        // example, a centre of (160, 240) with an offset of (0, -12) gives a tip at (160, 252).
        return { view.center().x - view.centerOffset().x, view.center().y - view.centerOffset().y };
    }

    std::shared_ptr<MapListener> listener = std::make_shared<MapListener>();
    std::shared_ptr<MapView> map;
};

// --- Locating the user ---

TEST_F(MapTest, LocatingStartsAtOnceAndTheFirstFixComesOnTheNextTurn)
{
    // Switching on tells the delegate at once, before the loop turns, while the location is still
    // empty.
    map->setShowsUserLocation(true);
    EXPECT_EQ(listener->events, std::vector<std::string> { "start" });
    EXPECT_FALSE(map->userLocation()->location());

    // The fix is queued, so only runPending delivers it.
    RunLoop::main().runPending();
    EXPECT_EQ(listener->events, (std::vector<std::string> { "start", "fix" }));
    EXPECT_EQ(map->userLocation()->location(), MapView::kDefaultDeviceLocation);
    ASSERT_TRUE(map->userLocationView());
    EXPECT_EQ(map->userLocationView()->superview(), map);
    // The delegate was asked for the dot's view and left it to the map.
    ASSERT_EQ(listener->asked.size(), 1u);
    // The user dot is itself an annotation, and it is the one the delegate was asked about.
    EXPECT_EQ(listener->asked[0], std::static_pointer_cast<MapAnnotation>(map->userLocation()));
}

TEST_F(MapTest, ADelegateSetAfterSwitchingOnHearsOnlyTheFixes)
{
    // With no delegate when locating starts, the start event is lost; a delegate set before the
    // turn still receives the fix.
    map->setDelegate({});
    map->setShowsUserLocation(true);
    map->setDelegate(listener);
    RunLoop::main().runPending();
    EXPECT_EQ(listener->events, std::vector<std::string> { "fix" });
}

TEST_F(MapTest, WithoutADevicePositionLocatingFails)
{
    // With no device position, the queued fix turns into a failure and no dot view is made.
    MapView::setDeviceLocation(std::nullopt);
    map->setShowsUserLocation(true);
    RunLoop::main().runPending();
    EXPECT_EQ(listener->events, (std::vector<std::string> { "start", "fail" }));
    EXPECT_FALSE(map->userLocation()->location());
    EXPECT_FALSE(map->userLocationView());
}

TEST_F(MapTest, SwitchingOffBeforeTheFirstFixDropsIt)
{
    map->setShowsUserLocation(true);
    // Switching off before the turn reports stop, and the queued fix is discarded.
    map->setShowsUserLocation(false);
    RunLoop::main().runPending();
    EXPECT_EQ(listener->events, (std::vector<std::string> { "start", "stop" }));
    EXPECT_FALSE(map->userLocation()->location());
    // Switched on again, only the new session's fix arrives.
    map->setShowsUserLocation(true);
    RunLoop::main().runPending();
    EXPECT_EQ(listener->fixes.size(), 1u);
}

TEST_F(MapTest, AMapThatIsGoneBeforeItsFixIsLeftAlone)
{
    map->setShowsUserLocation(true);
    // The map is released before the turn, so the queued fix must not reach the delegate and only
    // start is recorded.
    map.reset();
    RunLoop::main().runPending();
    EXPECT_EQ(listener->events, std::vector<std::string> { "start" });
}

TEST_F(MapTest, FollowingCentresOnEveryFixUntilTheMapIsMovedFromCode)
{
    map->setShowsUserLocation(true);
    // Following with animation: the first fix centres the map through an animated region change
    // lasting kMoveDuration.
    map->setUserTrackingMode(UserTrackingMode::Follow, true);
    RunLoop::main().runPending();
    EXPECT_EQ(map->centerCoordinate(), MapView::kDefaultDeviceLocation);
    ASSERT_FALSE(map->regionChanges().empty());
    EXPECT_TRUE(map->regionChanges().back().animated);
    ASSERT_FALSE(View::animationLog().empty());
    EXPECT_DOUBLE_EQ(View::animationLog().back().duration, MapView::kMoveDuration);

    // simulateLocationUpdate delivers a fix at once without the run loop, and following moves the
    // centre to it.
    map->simulateLocationUpdate(kHongqiao);
    EXPECT_EQ(map->centerCoordinate(), kHongqiao);

    // Moving the centre from code ends following. Later fixes still update the user's location but
    // leave the centre at kBund.
    map->setCenterCoordinate(kBund, true);
    EXPECT_EQ(map->userTrackingMode(), UserTrackingMode::None);
    map->simulateLocationUpdate(MapView::kDefaultDeviceLocation);
    EXPECT_EQ(map->centerCoordinate(), kBund);
    EXPECT_EQ(map->userLocation()->location(), MapView::kDefaultDeviceLocation);
}

TEST_F(MapTest, FollowingWithAKnownPositionCentresAtOnceAndSwitchesLocatingOn)
{
    // Asking to follow switches locating on by itself.
    map->setUserTrackingMode(UserTrackingMode::Follow);
    EXPECT_TRUE(map->showsUserLocation());
    RunLoop::main().runPending();
    EXPECT_EQ(map->centerCoordinate(), MapView::kDefaultDeviceLocation);
    // Once a position is known, asking to follow again recentres at once, and without animation
    // because none was asked for.
    map->setCenterCoordinate(kBund);
    map->setUserTrackingMode(UserTrackingMode::Follow);
    EXPECT_EQ(map->centerCoordinate(), MapView::kDefaultDeviceLocation);
    EXPECT_FALSE(map->regionChanges().back().animated);
}

TEST_F(MapTest, FixesReachOnlyAMapThatShowsTheUser)
{
    // showsUserLocation is off here, so the fix is ignored entirely.
    map->simulateLocationUpdate(kBund);
    EXPECT_TRUE(listener->fixes.empty());
    EXPECT_FALSE(map->userLocation()->location());
}

// --- Region and projection ---

TEST_F(MapTest, ZoomLevelIsKeptWithinTheMapsRange)
{
    struct Case {
        double asked;
        double kept;
    };
    // Values asked below or above the range are clamped to kMinZoomLevel and kMaxZoomLevel; 12 and
    // 17 lie within the range and are kept.
    for (auto [asked, kept] : { Case { 1, MapView::kMinZoomLevel }, Case { 12, 12 }, Case { 17, 17 }, Case { 25, MapView::kMaxZoomLevel } }) {
        map->setZoomLevel(asked);
        EXPECT_DOUBLE_EQ(map->zoomLevel(), kept) << "asked " << asked;
    }
}

TEST_F(MapTest, ProjectionPutsTheCentreInTheMiddleAndRoundTrips)
{
    // At zoom 12, centred on the Bund, the Bund projects to the middle of the map, (160, 252).
    map->setZoomLevel(12);
    map->setCenterCoordinate(kBund);
    Point middle = map->pointForCoordinate(kBund);
    EXPECT_DOUBLE_EQ(middle.x, 160);
    EXPECT_DOUBLE_EQ(middle.y, 252);

    // Hongqiao lies west and south of the Bund: left of and below the middle.
    Point west = map->pointForCoordinate(kHongqiao);
    EXPECT_LT(west.x, middle.x);
    EXPECT_GT(west.y, middle.y);
    // coordinateForPoint inverts pointForCoordinate to within 1e-9 degrees.
    MapCoordinate back = map->coordinateForPoint(west);
    EXPECT_NEAR(back.latitude, kHongqiao.latitude, 1e-9);
    EXPECT_NEAR(back.longitude, kHongqiao.longitude, 1e-9);

    // One zoom level more doubles every distance from the centre.
    map->setZoomLevel(13);
    Point closer = map->pointForCoordinate(kHongqiao);
    EXPECT_NEAR(closer.x - 160, 2 * (west.x - 160), 1e-6);
    EXPECT_NEAR(closer.y - 252, 2 * (west.y - 252), 1e-6);
}

// --- Annotations ---

TEST_F(MapTest, AnAddedAnnotationGetsTheDelegatesPinWithItsTipOnThePlace)
{
    map->setCenterCoordinate(kBund);
    auto bund = place(kBund, "外滩", "中山东一路");
    // Adding asks the delegate for a view and places it so its tip lands on the coordinate; with
    // the map centred on the Bund, that is the middle.
    map->addAnnotation(bund);

    ASSERT_EQ(map->annotations().size(), 1u);
    auto view = std::dynamic_pointer_cast<PinAnnotationView>(map->viewForAnnotation(bund));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->superview(), map);
    EXPECT_EQ(view->pinColor(), PinColor::Purple);
    Point tip = tipOf(*view);
    EXPECT_DOUBLE_EQ(tip.x, 160);
    EXPECT_DOUBLE_EQ(tip.y, 252);
    // The pin fell into place.
    ASSERT_FALSE(View::animationLog().empty());
    EXPECT_DOUBLE_EQ(View::animationLog().back().duration, PinAnnotationView::kDropDuration);

    // Moving the map carries the pin along.
    map->setCenterCoordinate(kHongqiao);
    // kHongqiao is now the centre and the Bund lies east of it, so the pin's tip moves right of x
    // 160.
    EXPECT_GT(tipOf(*view).x, 160);
}

TEST_F(MapTest, AddingTheSameAnnotationAgainMovesItsOneView)
{
    auto pin = place(kBund, "外滩");
    map->addAnnotation(pin);
    auto view = map->viewForAnnotation(pin);

    // Re-adding an annotation already on the map does not ask the delegate again; its one view
    // moves to the new coordinate.
    pin->setCoordinate(kHongqiao);
    pin->setTitle("虹桥火车站");
    map->addAnnotation(pin);

    EXPECT_EQ(map->annotations().size(), 1u);
    EXPECT_EQ(listener->asked.size(), 1u);
    EXPECT_EQ(map->viewForAnnotation(pin), view);
    Point tip = tipOf(*view);
    Point expected = map->pointForCoordinate(kHongqiao);
    EXPECT_DOUBLE_EQ(tip.x, expected.x);
    EXPECT_DOUBLE_EQ(tip.y, expected.y);
}

TEST_F(MapTest, RemovedViewsWaitInTheReuseQueueOfTheirIdentifier)
{
    auto first = place(kBund, "外滩");
    map->addAnnotation(first);
    auto firstView = map->viewForAnnotation(first);
    // The annotation is selected before removal, so the test also shows that removing clears the
    // selection.
    map->selectAnnotation(first);
    map->removeAnnotation(first);
    EXPECT_TRUE(map->annotations().empty());
    // The removed view leaves the map and waits in the "pin" queue, the identifier the listener
    // gave it.
    EXPECT_FALSE(firstView->superview());
    EXPECT_FALSE(map->selectedAnnotation());

    auto second = place(kHongqiao, "虹桥");
    map->addAnnotation(second);
    // The listener's dequeue hands back that same view for the next annotation, unselected. The
    // "pin" queue is then empty, and "other" never held a view.
    EXPECT_EQ(map->viewForAnnotation(second), firstView);
    EXPECT_EQ(firstView->annotation(), second);
    EXPECT_FALSE(firstView->isSelected());
    EXPECT_FALSE(map->dequeueReusableAnnotationView("pin"));
    EXPECT_FALSE(map->dequeueReusableAnnotationView("other"));
}

TEST_F(MapTest, WithoutAViewFromTheDelegateTheMapMakesADefaultPin)
{
    // With no view from the delegate, the map makes its own pin, which can show a callout.
    listener->makesPins = false;
    auto bund = place(kBund, "外滩");
    map->addAnnotation(bund);
    auto view = std::dynamic_pointer_cast<PinAnnotationView>(map->viewForAnnotation(bund));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->canShowCallout());
    // Views without an identifier are never queued for reuse.
    map->removeAnnotation(bund);
    EXPECT_FALSE(map->dequeueReusableAnnotationView(""));
}

TEST_F(MapTest, AnAnnotationTheDelegateRemovesWhileAskedStaysOff)
{
    // The annotation is removed from inside the delegate call, so adding must not go on to make or
    // attach a view.
    listener->removeWhenAsked = true;
    auto bund = place(kBund, "外滩");
    map->addAnnotation(bund);
    EXPECT_TRUE(map->annotations().empty());
    EXPECT_FALSE(map->viewForAnnotation(bund));
    EXPECT_TRUE(map->subviews().empty());
}

// --- Selection and callouts ---

TEST_F(MapTest, TappingAPinShowsItsCalloutAndTappingAnotherMovesTheSelection)
{
    auto bund = place(kBund, "外滩", "中山东一路");
    auto station = place(kHongqiao, "虹桥火车站", "申贵路1500号");
    map->addAnnotations({ bund, station });
    auto bundView = map->viewForAnnotation(bund);
    auto stationView = map->viewForAnnotation(station);
    EXPECT_FALSE(bundView->calloutView());

    // Each pin carries one gesture recognizer; simulating it as Recognized selects the pin.
    ASSERT_EQ(bundView->gestureRecognizers().size(), 1u);
    EXPECT_TRUE(bundView->gestureRecognizers()[0]->simulate(GestureState::Recognized));
    // The callout is a subview of the pin and shows the annotation's title and subtitle.
    ASSERT_TRUE(bundView->calloutView());
    EXPECT_EQ(bundView->calloutView()->superview(), bundView);
    EXPECT_EQ(bundView->calloutTitleLabel()->text(), "外滩");
    EXPECT_EQ(bundView->calloutSubtitleLabel()->text(), "中山东一路");

    // Tapping the other pin first deselects the Bund pin, removing its callout, and then selects
    // the station; the events show that order.
    stationView->gestureRecognizers()[0]->simulate(GestureState::Recognized);
    EXPECT_FALSE(bundView->calloutView());
    EXPECT_EQ(stationView->calloutTitleLabel()->text(), "虹桥火车站");
    EXPECT_EQ(map->selectedAnnotation(), station);
    EXPECT_EQ(listener->events, (std::vector<std::string> { "select 外滩", "deselect 外滩", "select 虹桥火车站" }));
}

TEST_F(MapTest, ACalloutShowsOnlyWhenAllowedAndThereIsATitle)
{
    struct Case {
        const char* name;
        bool canShowCallout;
        std::string title;
        bool shows;
    };
    // Each case adds, selects and removes its own annotation. A callout is made only when the
    // switch is on and the title is not empty.
    for (const auto& c : { Case { "allowed, titled", true, "外滩", true }, Case { "not allowed", false, "外滩", false },
             Case { "no title", true, "", false } }) {
        listener->canShowCallout = c.canShowCallout;
        auto annotation = place(kBund, c.title);
        map->addAnnotation(annotation);
        map->selectAnnotation(annotation);
        EXPECT_EQ(map->viewForAnnotation(annotation)->calloutView() != nullptr, c.shows) << c.name;
        // Removal sends the view to the reuse queue, so the next case may get the same pin back
        // with a new callout setting from the listener.
        map->removeAnnotation(annotation);
    }
}

TEST_F(MapTest, AnOpenCalloutFollowsTheAnnotationWhenItIsAddedAgain)
{
    auto pin = place(kBund, "外滩", "中山东一路");
    map->addAnnotation(pin);
    map->selectAnnotation(pin);
    // The texts are changed and the annotation re-added while it is selected. The open callout is
    // updated in place and still holds two labels, not a second pair.
    pin->setTitle("陆家嘴");
    pin->setSubtitle("陆家嘴环路");
    map->addAnnotation(pin);
    auto view = map->viewForAnnotation(pin);
    ASSERT_TRUE(view->calloutView());
    EXPECT_EQ(view->calloutTitleLabel()->text(), "陆家嘴");
    EXPECT_EQ(view->calloutSubtitleLabel()->text(), "陆家嘴环路");
    EXPECT_EQ(view->calloutView()->subviews().size(), 2u);
}

// --- Place search ---

class SearchListener : public PlaceSearchDelegate {
public:
    void onInputTipsDone(PlaceSearch&, std::uint64_t number, const InputTipsRequest& request, const std::vector<PlaceTip>& tips) override
    {
        // Each answer is logged as its request number, the keywords, then the tip names, so a test
        // can compare the whole sequence with one vector.
        std::string line = std::to_string(number) + " " + request.keywords + ":";
        for (auto& tip : tips)
            line += " " + tip.name;
        heard.push_back(line);
    }
    void onSearchFailed(PlaceSearch&, std::uint64_t number, const InputTipsRequest& request, const std::string& error) override
    {
        heard.push_back(std::to_string(number) + " " + request.keywords + " failed: " + error);
    }
    std::vector<std::string> heard;
};

// Tips default to a position in Shanghai; pass nullopt for a tip without one. The third field, the
// district, is left empty.
PlaceTip tip(std::string name, std::string address, std::string city, std::optional<MapCoordinate> location = MapCoordinate { 31.2, 121.4 })
{
    return { std::move(name), std::move(address), "", std::move(city), location };
}

class PlaceSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setCurrent(std::make_shared<ManualClock>());
        // An API key is set so that searches are sent; one test resets it to see the refusal.
        MapSearchServices::shared().setApiKey("test-key");
        search->setDelegate(listener);
    }

    std::string writeFile(const std::string& name, const std::string& text)
    {
        // The process id in the name keeps test runs in separate processes from sharing a file.
        auto path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".json");
        std::ofstream(path) << text;
        files.push_back(path);
        return path.string();
    }

    // Files written by writeFile are removed when the fixture goes, whatever the test's outcome.
    ~PlaceSearchTest() override
    {
        for (auto& file : files)
            std::filesystem::remove(file);
    }

    std::shared_ptr<SearchListener> listener = std::make_shared<SearchListener>();
    std::shared_ptr<PlaceSearch> search = std::make_shared<PlaceSearch>();
    std::vector<std::filesystem::path> files;
};

TEST_F(PlaceSearchTest, WaitingRequestsAreAnsweredInAnyOrderOnTheNextTurn)
{
    // Request numbers grow with each call, and both requests wait in pending(), in call order,
    // until a test answers them.
    auto first = search->inputTips({ "人", "上海", false });
    auto second = search->inputTips({ "人民", "上海", false });
    EXPECT_LT(first, second);
    auto waiting = PlaceSearch::pending();
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].number, first);
    EXPECT_EQ(waiting[1].request, (InputTipsRequest { "人民", "上海", false }));

    // answer only queues delivery, and the delegate hears it on the next turn. Answering the later
    // request first shows that the order is up to whoever answers.
    EXPECT_TRUE(PlaceSearch::answer(second, PlaceSearchAnswer::withTips({ tip("人民广场", "人民大道", "上海") })));
    EXPECT_TRUE(listener->heard.empty()) << "answers come through the main loop";
    RunLoop::main().runPending();
    EXPECT_TRUE(PlaceSearch::answer(first, PlaceSearchAnswer::failure("timed out")));
    RunLoop::main().runPending();

    EXPECT_EQ(listener->heard, (std::vector<std::string> { std::to_string(second) + " 人民: 人民广场", std::to_string(first) + " 人 failed: timed out" }));
    EXPECT_TRUE(PlaceSearch::pending().empty());
    // Each request is answered once.
    EXPECT_FALSE(PlaceSearch::answer(first, PlaceSearchAnswer::withTips({})));
    // An unknown number is refused as well.
    EXPECT_FALSE(PlaceSearch::answer(9999, PlaceSearchAnswer::withTips({})));
}

TEST_F(PlaceSearchTest, EmptyKeywordsSendNothing)
{
    // Empty keywords return 0 and queue nothing, while a sent request gets a nonzero number, as
    // the next test expects.
    EXPECT_EQ(search->inputTips({ "", "上海", false }), 0u);
    EXPECT_TRUE(PlaceSearch::pending().empty());
    RunLoop::main().runPending();
    EXPECT_TRUE(listener->heard.empty());
}

TEST_F(PlaceSearchTest, WithoutAnApiKeyTheServiceRefuses)
{
    // Without a key, the request still gets a number but never waits; its failure arrives on the
    // next turn.
    MapSearchServices::shared().reset();
    auto number = search->inputTips({ "外滩", "上海", false });
    EXPECT_NE(number, 0u);
    EXPECT_TRUE(PlaceSearch::pending().empty());
    RunLoop::main().runPending();
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_NE(listener->heard[0].find("failed"), std::string::npos);
}

TEST_F(PlaceSearchTest, AnAnswererAnswersAtOnceOrLeavesTheRequestWaiting)
{
    std::vector<InputTipsRequest> seen;
    // The answerer sees each request as it is made. Returning nullopt leaves the request in
    // pending() for a test to answer, and any answer it gives is delivered on the next turn.
    PlaceSearch::setAnswerer([&seen](const InputTipsRequest& request) -> std::optional<PlaceSearchAnswer> {
        seen.push_back(request);
        if (request.keywords == "wait")
            return std::nullopt;
        return PlaceSearchAnswer::withTips({ tip(request.keywords + "站", "", request.city) });
    });
    auto waiting = search->inputTips({ "wait", "上海", true });
    auto answered = search->inputTips({ "外滩", "上海", true });
    RunLoop::main().runPending();
    EXPECT_EQ(listener->heard, std::vector<std::string> { std::to_string(answered) + " 外滩: 外滩站" });
    ASSERT_EQ(PlaceSearch::pending().size(), 1u);
    EXPECT_EQ(PlaceSearch::pending()[0].number, waiting);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].cityLimit);
}

TEST_F(PlaceSearchTest, AnswersForASearchOrListenerThatIsGoneAreDropped)
{
    auto orphan = search->inputTips({ "外滩", "上海", false });
    auto other = std::make_shared<PlaceSearch>();
    other->setDelegate(listener);
    auto unheard = other->inputTips({ "虹桥", "上海", false });
    // One search is released before its answer and the other's listener before delivery; both
    // answers are dropped on the turn without failing.
    search.reset();
    PlaceSearch::answer(orphan, PlaceSearchAnswer::withTips({ tip("外滩", "", "上海") }));
    listener.reset();
    PlaceSearch::answer(unheard, PlaceSearchAnswer::withTips({ tip("虹桥", "", "上海") }));
    EXPECT_NO_FATAL_FAILURE(RunLoop::main().runPending());
}

TEST_F(PlaceSearchTest, TheTableMatchesNameAddressAndDistrictWithTheCityFirst)
{
    // The third entry is written out in full to give a district; the last one has no position.
    std::vector<PlaceTip> places = {
        tip("南京站", "龙蟠路111号", "南京"),
        tip("南京东路", "南京东路步行街", "上海"),
        { "人民公园", "南京西路231号", "黄浦区", "上海市", MapCoordinate { 31.23, 121.47 } },
        tip("Apple 南京东路", "南京东路300号", "上海"),
        tip("71路", "延安东路外滩", "上海", std::nullopt),
    };
    struct Case {
        const char* name;
        InputTipsRequest request;
        std::vector<std::string> names;
    };
    // Matching covers name, address and district, with ASCII compared without regard to case. Tips
    // in the request's city come first, then the rest in table order, unless cityLimit keeps only
    // the city. For example, a city of "上海" also takes in "上海市", so 人民公园 sorts with the Shanghai
    // tips.
    const Case cases[] = {
        { "city first, others after", { "南京", "上海", false }, { "南京东路", "人民公园", "Apple 南京东路", "南京站" } },
        { "limited to the city", { "南京", "上海", true }, { "南京东路", "人民公园", "Apple 南京东路" } },
        { "ASCII in any case", { "APPLE", "上海", false }, { "Apple 南京东路" } },
        { "by district", { "黄浦", "上海", false }, { "人民公园" } },
        { "by address, a tip without a place", { "外滩", "上海", false }, { "71路" } },
        { "another city first", { "南京", "南京", false }, { "南京站", "南京东路", "人民公园", "Apple 南京东路" } },
        { "nothing matches", { "北京", "上海", false }, {} },
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        for (auto& found : PlaceSearch::matchPlaces(places, c.request))
            names.push_back(found.name);
        EXPECT_EQ(names, c.names) << c.name;
    }
}

TEST_F(PlaceSearchTest, TheTableGivesAtMostTenTips)
{
    std::vector<PlaceTip> places;
    for (int i = 0; i < 15; ++i)
        places.push_back(tip("停车场" + std::to_string(i), "", "上海"));
    // Fifteen matches are cut to kMaxTips in table order, so the first tip is still number 0.
    auto found = PlaceSearch::matchPlaces(places, { "停车场", "上海", false });
    ASSERT_EQ(found.size(), PlaceSearch::kMaxTips);
    EXPECT_EQ(found.front().name, "停车场0");
}

TEST_F(PlaceSearchTest, PlacesAreReadFieldByField)
{
    // Of the six entries, only the three with a name are kept; the unnamed entry, the number and
    // the string are skipped. A position needs both coordinates as numbers, so half a position or
    // coordinates written as text give none.
    auto path = writeFile("places",
        R"([{"name": "外滩", "address": "中山东一路", "city": "上海", "latitude": 31.24, "longitude": 121.49},
            {"name": "半个位置", "city": "上海", "latitude": 31.2},
            {"name": "文字位置", "city": "上海", "latitude": "31.2", "longitude": "121.4"},
            {"address": "没有名字"}, 42, "text"])");
    auto places = PlaceSearch::loadPlaces(path);
    ASSERT_TRUE(places);
    ASSERT_EQ(places->size(), 3u);
    EXPECT_EQ((*places)[0], (PlaceTip { "外滩", "中山东一路", "", "上海", MapCoordinate { 31.24, 121.49 } }));
    EXPECT_FALSE((*places)[1].location);
    EXPECT_FALSE((*places)[2].location);

    // A top-level object, broken JSON and a missing file all give no table, and tableAnswerer
    // gives no answerer for a missing file.
    EXPECT_FALSE(PlaceSearch::loadPlaces(writeFile("object", R"({"name": "外滩"})")));
    EXPECT_FALSE(PlaceSearch::loadPlaces(writeFile("broken", "[{")));
    EXPECT_FALSE(PlaceSearch::loadPlaces("/nonexistent/places.json"));
    EXPECT_FALSE(PlaceSearch::tableAnswerer("/nonexistent/places.json"));
}

TEST_F(PlaceSearchTest, TheSandboxTableAnswersSearchesInShanghai)
{
    // Read at once, or at the first search: the answers are the same.
    for (auto answerer : { PlaceSearch::tableAnswerer(CARAPP_SOURCE_DIR "/resources/places.json"),
             PlaceSearch::tableAnswererReadOnFirstSearch(CARAPP_SOURCE_DIR "/resources/places.json") }) {
        ASSERT_TRUE(answerer);
        listener->heard.clear();
        PlaceSearch::setAnswerer(answerer);
        search->inputTips({ "人民", "上海", false });
        search->inputTips({ "南京", "上海", false });
        search->inputTips({ "路", "上海", false });
        RunLoop::main().runPending();
        ASSERT_EQ(listener->heard.size(), 3u);
        // The space after the name shows that further tips follow 人民广场.
        EXPECT_NE(listener->heard[0].find(": 人民广场 "), std::string::npos) << listener->heard[0];
        // Tips outside Shanghai come after those inside.
        EXPECT_TRUE(listener->heard[1].ends_with(" 南京站")) << listener->heard[1];
    }

    // A table that cannot be read leaves the search waiting, as no answerer does.
    listener->heard.clear();
    // The answerer that reads on first search is built even for a missing path; its first search
    // then finds no table and the request stays in pending().
    PlaceSearch::setAnswerer(PlaceSearch::tableAnswererReadOnFirstSearch("/nonexistent/places.json"));
    search->inputTips({ "人民", "上海", false });
    RunLoop::main().runPending();
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_EQ(PlaceSearch::pending().size(), 1u);

    auto places = PlaceSearch::loadPlaces(CARAPP_SOURCE_DIR "/resources/places.json");
    ASSERT_TRUE(places);
    // The shipped table must hold at least one tip without a position.
    bool someWithoutPlace = false;
    for (auto& place : *places)
        someWithoutPlace = someWithoutPlace || !place.location;
    EXPECT_TRUE(someWithoutPlace) << "the shell should be able to show a tip without a position";
}

}
