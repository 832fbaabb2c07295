// The road-conditions map as a user meets it: opened from the home screen,
// a keyword typed into the field in the bar, suggestions that the map
// service answers later (here one by one, in the order a test chooses), a
// suggestion tapped, the pin and the messages, and what leaving the screen
// switches off. The second half covers the same screen on the first map
// service, which no screen opens.

#include "support/app/AppTester.h"

#include "app/AppDelegate.h"
#include "app/JTHomeVC.h"
#include "app/JTMapVC.h"
#include "app/JTSearchMapVC.h"
#include "platform/device/MapSearchServices.h"
#include "platform/device/MapView.h"
#include "platform/device/PlaceSearch.h"
#include "platform/foundation/Image.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Keyboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>
#include "BuildPaths.h"

using namespace platform;

namespace {

// Latitude and longitude of the table's Shanghai places. Tests compare the map's centre and the
// pin with these exactly.
constexpr MapCoordinate kPeoplesPark { 31.2336, 121.4703 };
constexpr MapCoordinate kPeoplesSquare { 31.2304, 121.4737 };
constexpr MapCoordinate kBund { 31.2400, 121.4905 };

// The suggestions the tests answer with, by name.
const std::map<std::string, PlaceTip>& places()
{
    // Each tip holds name, address, district, city and an optional position. "71路" has no position
    // and "零点" sits at 0, 0; the screen treats both as places it cannot locate. "人民路(苏州)" lies in
    // another city. The map is keyed by name so answer() can look tips up, and at() throws on an
    // unknown name.
    static const std::map<std::string, PlaceTip> table = {
        { "人民广场", { "人民广场", "人民大道120号", "黄浦区", "上海", kPeoplesSquare } },
        { "人民公园", { "人民公园", "南京西路231号", "黄浦区", "上海", kPeoplesPark } },
        { "外滩", { "外滩", "中山东一路", "黄浦区", "上海", kBund } },
        { "人民路(苏州)", { "人民路(苏州)", "人民路", "姑苏区", "苏州", MapCoordinate { 31.30, 120.62 } } },
        { "71路", { "71路", "延安东路外滩-申昆路枢纽站", "", "上海", std::nullopt } },
        { "零点", { "零点", "", "", "上海", MapCoordinate { 0, 0 } } },
    };
    return table;
}

class MapScreen : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // Both resets run in SetUp and in TearDown, so no request waits over from another test and
        // the device location starts fresh. TearDown also resets the shared search services after
        // AppTester's own teardown.
        PlaceSearch::reset();
        MapView::resetDevice();
    }

    void TearDown() override
    {
        AppTester::TearDown();
        PlaceSearch::reset();
        MapView::resetDevice();
        MapSearchServices::shared().reset();
    }

    // The screen pushed over a plain stack, as the home row pushes it.
    std::shared_ptr<JTSearchMapVC> openMap()
    {
        // Built the way the home row builds it, with back image "login_09", and pushed over a
        // fresh JTHomeVC. settle lets the push and the map's first location fix complete.
        auto screen = std::make_shared<JTSearchMapVC>(Image::named("login_09"));
        show(std::make_shared<JTHomeVC>())->pushViewController(screen, true);
        settle();
        return screen;
    }

    // The waiting requests' keywords, oldest first.
    static std::vector<std::string> sentKeywords()
    {
        std::vector<std::string> keywords;
        // Only pending requests are listed, so answered ones drop out. A keyword appears once per
        // request still waiting, repeats included.
        for (auto& request : PlaceSearch::pending())
            keywords.push_back(request.request.keywords);
        return keywords;
    }

    // Answers the latest waiting request for `keywords` with the named tips.
    void answer(const std::string& keywords, const std::vector<std::string>& names, Where where = Where::current())
    {
        auto waiting = PlaceSearch::pending();
        // Walks from newest to oldest, so when two requests share a keyword the latest is
        // answered. Only one request is answered per call, and the failure is reported at the
        // caller's file and line.
        for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
            if (it->request.keywords != keywords)
                continue;
            std::vector<PlaceTip> tips;
            for (auto& name : names)
                tips.push_back(places().at(name));
            PlaceSearch::answer(it->number, PlaceSearchAnswer::withTips(tips));
            settle();
            return;
        }
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "no request waits for \"" << keywords << "\"";
    }

    void fail(const std::string& keywords, const std::string& error)
    {
        // Fails every waiting request for the keyword, not just the latest.
        for (auto& request : PlaceSearch::pending()) {
            if (request.request.keywords == keywords)
                PlaceSearch::answer(request.number, PlaceSearchAnswer::failure(error));
        }
        settle();
    }

    // The suggestions on screen, in order.
    std::vector<std::string> suggestions(const std::shared_ptr<JTSearchMapVC>& screen) const
    {
        std::vector<std::string> shown;
        auto chooser = screen->chooserList();
        // The chooser counts as closed when it is missing, its container is gone, or it has faded
        // below alpha 0.01. Names that aren't visible on screen are left out.
        if (!chooser || !chooser->containerButton() || chooser->containerButton()->alpha() < 0.01)
            return shown;
        for (auto& name : chooser->menuItems()) {
            if (isShown(name))
                shown.push_back(name);
        }
        return shown;
    }

    // Where the pin's tip stands, in map points.
    static Point pinTip(const AnnotationView& view) { return { view.center().x - view.centerOffset().x, view.center().y - view.centerOffset().y }; }
};

// --- Opening ---

TEST_F(MapScreen, HomeRowOpensTheMapWithoutAnAccount)
{
    launch();
    settle();
    ASSERT_TRUE(tap("路况查询"));
    settle();
    ASSERT_TRUE(topScreenIs<JTSearchMapVC>());
    EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC", "JTSearchMapVC" }));
    EXPECT_EQ(topScreen()->title(), "路况查询");
    // The bar shows the search field in place of the title.
    EXPECT_TRUE(isShown("请输入地址关键字"));
    EXPECT_NE(screenText().find("{请输入地址关键字}"), std::string::npos) << screenText();
}

TEST_F(MapScreen, TheMapShowsTrafficAndFollowsTheUser)
{
    auto screen = openMap();
    auto map = screen->mapView();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->superview(), screen->view());
    // Below the 64-point bars the map fills the rest of a 320 × 568 screen: 568 − 64 = 504.
    EXPECT_EQ(map->frame(), (Rect { 0, 64, 320, 504 }));
    EXPECT_EQ(map->mapType(), MapType::Standard);
    EXPECT_TRUE(map->showsTraffic());
    EXPECT_TRUE(map->showsScale());
    EXPECT_DOUBLE_EQ(map->zoomLevel(), 12);
    EXPECT_EQ(map->userTrackingMode(), UserTrackingMode::Follow);
    EXPECT_TRUE(map->isTrackingAnimated());
    EXPECT_EQ(map->delegate(), std::static_pointer_cast<MapViewDelegate>(screen));
    // The first fix has arrived: the map stands on the user, the dot is the map's own.
    EXPECT_EQ(map->centerCoordinate(), MapView::kDefaultDeviceLocation);
    ASSERT_TRUE(map->userLocationView());
    EXPECT_EQ(map->userLocationView()->typeName(), "AnnotationView");
    EXPECT_TRUE(map->annotations().empty());
    EXPECT_EQ(MapSearchServices::shared().apiKey(), AppDelegate::kMapSearchApiKey);
}

TEST_F(MapScreen, TheSearchFieldSitsInTheBar)
{
    auto screen = openMap();
    auto field = screen->textKeys();
    ASSERT_TRUE(field);
    // The field replaces the bar's title as its titleView. The search image button sits on its
    // left.
    EXPECT_EQ(screen->navigationItem().titleView(), field);
    EXPECT_EQ(field->size(), (Size { 170, 30 }));
    auto placeholder = field->attributedPlaceholder().runs();
    ASSERT_EQ(placeholder.size(), 1u);
    EXPECT_EQ(placeholder[0].text, "请输入地址关键字");
    EXPECT_EQ(placeholder[0].font.size, 15);
    EXPECT_EQ(field->returnKeyType(), ReturnKeyType::Search);
    EXPECT_EQ(field->cornerRadius(), 5);
    EXPECT_EQ(field->borderWidth(), 1);
    EXPECT_TRUE(field->clipsToBounds());
    auto button = std::dynamic_pointer_cast<Button>(field->leftView());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->size(), (Size { 20, 20 }));
    EXPECT_EQ(field->leftViewMode(), TextFieldViewMode::Always);
    ASSERT_TRUE(button->currentImage());
    EXPECT_EQ(button->currentImage()->name(), "home_search");
}

// --- Searching ---

TEST_F(MapScreen, EveryChangeOfTheTextAsksForTipsAroundShanghai)
{
    openMap();
    // The tester types one character at a time, as a keyboard does.
    type("请输入地址关键字", "人民公");
    auto waiting = PlaceSearch::pending();
    ASSERT_EQ(waiting.size(), 3u);
    EXPECT_EQ(sentKeywords(), (std::vector<std::string> { "人", "人民", "人民公" }));
    // The city goes along, but tips elsewhere are welcome.
    EXPECT_EQ(waiting[0].request, (InputTipsRequest { "人", "上海", false }));
}

TEST_F(MapScreen, EmptyTextShowsTheMessageAndSendsNothing)
{
    auto screen = openMap();
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    // Three ways to reach empty text. Each must show the error message and send nothing.
    const Case cases[] = {
        { "last letter deleted", [&] { type("人", ""); } },
        { "search button", [&] { tapImage("home_search"); } },
        { "search key", [&] {
             screen->textKeys()->becomeFirstResponder();
             pressReturn();
         } },
    };
    type("请输入地址关键字", "人");
    // The request that typing "人" sent is dropped, so pending() reports only what each case sends.
    PlaceSearch::reset();
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(hud().kind, HUDKind::Error) << c.name;
        EXPECT_EQ(hud().text, "请输入地址关键字") << c.name;
        EXPECT_TRUE(PlaceSearch::pending().empty()) << c.name;
        // Moves time on past the message before the next case.
        advance(2);
    }
}

TEST_F(MapScreen, AnAnswerListsItsTipsInTheChooser)
{
    auto screen = openMap();
    type("请输入地址关键字", "人民");
    // Typing alone does not open the chooser. It appears only when an answer arrives.
    EXPECT_FALSE(screen->chooserList());
    answer("人民", { "人民广场", "人民公园", "人民路(苏州)" });

    EXPECT_EQ(suggestions(screen), (std::vector<std::string> { "人民广场", "人民公园", "人民路(苏州)" }));
    auto chooser = screen->chooserList();
    ASSERT_TRUE(chooser);
    // 160 wide and centred on the 320-point screen: (320 − 160) / 2 = 80. It sits at y 64 under
    // the bar and is 150 high.
    EXPECT_EQ(chooser->frame(), (Rect { 80, 64, 160, 150 }));
    EXPECT_EQ(chooser->containerButton()->superview(), screen->view());
    ASSERT_EQ(screen->arrKeyList().size(), 3u);
    // arrKeyList keeps the tips in the order of the answer, so index 1 is the second tip, "人民公园".
    EXPECT_EQ(screen->arrKeyList()[1], places().at("人民公园"));
}

TEST_F(MapScreen, EachNewAnswerReplacesTheChooser)
{
    auto screen = openMap();
    type("请输入地址关键字", "人");
    answer("人", { "人民广场" });
    auto first = screen->chooserList();
    type("人", "人民");
    answer("人民", { "人民公园", "人民广场" });

    // Each answer builds a new chooser object instead of refilling the old one.
    EXPECT_NE(screen->chooserList(), first);
    EXPECT_EQ(suggestions(screen), (std::vector<std::string> { "人民公园", "人民广场" }));
    // The old menu fades out and leaves the view.
    advance(0.5);
    // After 0.5 s the old menu's container is released.
    EXPECT_FALSE(first->containerButton());
    EXPECT_EQ(screen->chooserList()->containerButton()->superview(), screen->view());
}

TEST_F(MapScreen, AnAnswerWithoutTipsShowsAnEmptyChooser)
{
    auto screen = openMap();
    type("请输入地址关键字", "人");
    answer("人", { "人民广场" });
    type("人", "人z");
    answer("人z", {});
    ASSERT_TRUE(screen->chooserList());
    EXPECT_TRUE(screen->chooserList()->menuItems().empty());
    EXPECT_TRUE(suggestions(screen).empty());
    EXPECT_FALSE(isShown("人民广场"));
    EXPECT_TRUE(screen->arrKeyList().empty());
    // Nothing found (a place outside Shanghai) is said, not left silent.
    EXPECT_EQ(hud().text, "没有找到相关地点");
    HUD::reset();
    type("人z", "人民");
    answer("人民", { "人民广场" });
    // The history stays empty after an answer with tips: the nothing-found message comes only with
    // an empty answer.
    EXPECT_TRUE(HUD::history().empty());
}

// Answers that come back out of order never show tips for an older text.
TEST_F(MapScreen, OnlyTheAnswerToTheLatestSearchIsShown)
{
    struct Case {
        const char* name;
        std::vector<std::string> answerOrder;
    };
    const Case cases[] = {
        { "older answer after the newer one", { "人民", "人" } },
        { "older answer before the newer one", { "人", "人民" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceSearch::reset();
        auto screen = openMap();
        type("请输入地址关键字", "人");
        type("人", "人民");
        for (auto& keywords : c.answerOrder)
            answer(keywords, keywords == "人" ? std::vector<std::string> { "外滩" } : std::vector<std::string> { "人民公园" });
        EXPECT_EQ(suggestions(screen), std::vector<std::string> { "人民公园" });
        EXPECT_FALSE(isShown("外滩"));
        ASSERT_EQ(screen->arrKeyList().size(), 1u);
        EXPECT_EQ(screen->arrKeyList()[0].name, "人民公园");
        // Leaving and startOver let each case open a new screen. PlaceSearch::reset at the top
        // drops whatever the last case left waiting.
        back();
        startOver();
    }
}

TEST_F(MapScreen, AnAnswerThatArrivesAfterTheFieldWasEmptiedIsDropped)
{
    auto screen = openMap();
    type("请输入地址关键字", "人");
    type("人", "");
    // The answer comes for a request sent before the field was emptied. No chooser is created from
    // it.
    answer("人", { "人民广场" });
    EXPECT_FALSE(screen->chooserList());
    EXPECT_FALSE(isShown("人民广场"));
}

TEST_F(MapScreen, AFailedSearchIsOnlyLoggedAndTheChooserStays)
{
    auto screen = openMap();
    type("请输入地址关键字", "人民");
    answer("人民", { "人民广场" });
    // The search button sends "人民" again, and fail answers that request. The earlier "人" request
    // still waits and is left unanswered.
    tapImage("home_search");
    fail("人民", "connection lost");
    EXPECT_TRUE(log->contains("Error: connection lost"));
    EXPECT_EQ(suggestions(screen), std::vector<std::string> { "人民广场" });
    // A failed search is only logged: no HUD message appears.
    EXPECT_EQ(hud().kind, HUDKind::None);
}

TEST_F(MapScreen, TheSearchKeySearchesOnceMoreAndHidesTheKeyboard)
{
    auto screen = openMap();
    type("请输入地址关键字", "外滩");
    ASSERT_TRUE(screen->textKeys()->isFirstResponder());
    pressReturn();
    // The return key sends the current text once more. The first two entries come from typing "外"
    // and "外滩", and all three still wait unanswered.
    EXPECT_EQ(sentKeywords(), (std::vector<std::string> { "外", "外滩", "外滩" }));
    EXPECT_FALSE(screen->textKeys()->isFirstResponder());
    EXPECT_FALSE(Keyboard::isVisible());
}

TEST_F(MapScreen, TheSearchButtonSearchesTheCurrentText)
{
    openMap();
    type("请输入地址关键字", "外滩");
    tapImage("home_search");
    EXPECT_EQ(sentKeywords(), (std::vector<std::string> { "外", "外滩", "外滩" }));
}

// --- Choosing ---

TEST_F(MapScreen, ChoosingAPlaceCentresTheMapAndSetsThePin)
{
    auto screen = openMap();
    type("请输入地址关键字", "人民");
    answer("人民", { "人民广场", "人民公园" });
    View::clearAnimationLog();
    // Taken before the tap, so the later equality shows that setting the field's text to the
    // chosen name sent no new request.
    auto waitingBefore = sentKeywords();
    ASSERT_TRUE(tap("人民公园"));
    settle();

    auto map = screen->mapView();
    EXPECT_EQ(map->centerCoordinate(), kPeoplesPark);
    EXPECT_TRUE(map->regionChanges().back().animated);
    // The field shows the name without searching again, and the keyboard is gone.
    EXPECT_EQ(screen->textKeys()->text(), "人民公园");
    EXPECT_EQ(sentKeywords(), waitingBefore);
    EXPECT_FALSE(screen->textKeys()->isFirstResponder());
    EXPECT_TRUE(suggestions(screen).empty());

    ASSERT_EQ(map->annotations().size(), 1u);
    auto pin = screen->pointAnnotation();
    EXPECT_EQ(map->annotations()[0], std::static_pointer_cast<MapAnnotation>(pin));
    EXPECT_EQ(pin->coordinate(), kPeoplesPark);
    EXPECT_EQ(pin->title(), "人民公园");
    EXPECT_EQ(pin->subtitle(), "南京西路231号");

    auto view = std::dynamic_pointer_cast<PinAnnotationView>(map->viewForAnnotation(pin));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->reuseIdentifier(), "pointReuseIndentifier");
    EXPECT_EQ(view->pinColor(), PinColor::Purple);
    EXPECT_TRUE(view->animatesDrop());
    EXPECT_FALSE(view->isDraggable());
    EXPECT_TRUE(view->canShowCallout());
    // The pin stands in the middle of the map, where the place now is.
    EXPECT_DOUBLE_EQ(pinTip(*view).x, 160);
    // The pin's tip is at the middle of the map: 320 / 2 = 160 and 504 / 2 = 252, in map points.
    EXPECT_DOUBLE_EQ(pinTip(*view).y, 252);

    // A tap on the pin shows its name and address.
    view->gestureRecognizers().at(0)->simulate(GestureState::Recognized);
    EXPECT_TRUE(isShown("人民公园"));
    EXPECT_TRUE(isShown("南京西路231号"));
}

TEST_F(MapScreen, ASecondChoiceMovesTheOnePin)
{
    auto screen = openMap();
    type("请输入地址关键字", "人民");
    answer("人民", { "人民公园" });
    tap("人民公园");
    settle();
    auto map = screen->mapView();
    auto firstView = map->viewForAnnotation(screen->pointAnnotation());

    type("人民公园", "外");
    answer("外", { "外滩" });
    tap("外滩");
    settle();

    ASSERT_EQ(map->annotations().size(), 1u);
    // The second choice reuses the same annotation and its view and moves them; it adds no second
    // pin.
    EXPECT_EQ(map->viewForAnnotation(screen->pointAnnotation()), firstView);
    EXPECT_EQ(screen->pointAnnotation()->title(), "外滩");
    EXPECT_EQ(screen->pointAnnotation()->subtitle(), "中山东一路");
    EXPECT_EQ(map->centerCoordinate(), kBund);
    EXPECT_DOUBLE_EQ(pinTip(*firstView).x, 160);
    EXPECT_EQ(screen->textKeys()->text(), "外滩");
}

TEST_F(MapScreen, AChosenTipWithoutAPositionLeavesEverythingAsItWas)
{
    for (const std::string name : { "71路", "零点" }) {
        SCOPED_TRACE(name);
        PlaceSearch::reset();
        auto screen = openMap();
        type("请输入地址关键字", "路");
        answer("路", { name });
        auto map = screen->mapView();
        auto center = map->centerCoordinate();
        // The region-change count stays the same, which shows that no move was even requested.
        auto moves = map->regionChanges().size();
        tap(name);
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, "没有找到该位置");
        EXPECT_EQ(map->centerCoordinate(), center);
        EXPECT_EQ(map->regionChanges().size(), moves);
        EXPECT_EQ(screen->textKeys()->text(), "路");
        EXPECT_TRUE(map->annotations().empty());
        // Lets the error message pass before leaving, so the next case's checks don't see it.
        advance(2);
        back();
        startOver();
    }
}

TEST_F(MapScreen, AChosenPlaceStaysPutWhenTheUserMoves)
{
    auto screen = openMap();
    type("请输入地址关键字", "外");
    answer("外", { "外滩" });
    tap("外滩");
    // A location fix after a choice leaves the map on the chosen place, so choosing has stopped
    // the following.
    screen->mapView()->simulateLocationUpdate(kPeoplesPark);
    EXPECT_EQ(screen->mapView()->centerCoordinate(), kBund);
}

// --- Leaving ---

TEST_F(MapScreen, LeavingTheScreenTurnsTrafficOff)
{
    auto screen = openMap();
    auto map = screen->mapView();
    ASSERT_TRUE(map->showsTraffic());
    ASSERT_TRUE(back());
    settle();
    EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
    // `map` is kept by the test, so it can be read after the pop. Leaving switched its traffic
    // layer off.
    EXPECT_FALSE(map->showsTraffic());
}

TEST_F(MapScreen, EachOpeningStartsWithAnEmptyFieldOnTheUserAndNoPin)
{
    launch();
    settle();
    ASSERT_TRUE(tap("路况查询"));
    settle();
    auto first = topScreenAs<JTSearchMapVC>();
    ASSERT_TRUE(first);
    type("请输入地址关键字", "外");
    answer("外", { "外滩" });
    ASSERT_TRUE(tap("外滩"));
    settle();
    ASSERT_EQ(first->mapView()->annotations().size(), 1u);
    ASSERT_TRUE(back());
    settle();
    // Moves time on before the row is tapped again.
    advance(2);

    ASSERT_TRUE(tap("路况查询"));
    settle();
    auto second = topScreenAs<JTSearchMapVC>();
    ASSERT_TRUE(second);
    // Each opening builds a new screen object. None of the first one's field text, chooser or pin
    // carries over.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->textKeys()->text(), "");
    EXPECT_TRUE(isShown("请输入地址关键字"));
    EXPECT_FALSE(isShown("外滩"));
    EXPECT_FALSE(second->chooserList());
    EXPECT_TRUE(second->mapView()->annotations().empty());
    EXPECT_EQ(second->mapView()->centerCoordinate(), MapView::kDefaultDeviceLocation);
    EXPECT_EQ(second->mapView()->userTrackingMode(), UserTrackingMode::Follow);
    EXPECT_TRUE(second->mapView()->showsTraffic());
}

TEST_F(MapScreen, AnswersForAScreenThatIsGoneAreIgnored)
{
    std::weak_ptr<JTSearchMapVC> weak;
    {
        // Only this block holds the screen strongly. After back and settle, nothing else keeps it
        // alive.
        auto screen = openMap();
        weak = screen;
        type("请输入地址关键字", "人民");
    }
    back();
    settle();
    EXPECT_TRUE(weak.expired());
    // The request typed into the released screen still waits in PlaceSearch. Answering it must
    // show nothing.
    answer("人民", { "人民广场" });
    EXPECT_FALSE(isShown("人民广场"));
}

// --- With the table of places, as in the shell ---

TEST_F(MapScreen, TheTableOfPlacesSuggestsPlacesForATypedKeyword)
{
    // The table answerer replies from the places file in the source tree, so settle answers the
    // typed keyword with no call to answer().
    PlaceSearch::setAnswerer(PlaceSearch::tableAnswerer(CARAPP_SOURCE_DIR "/resources/places.json"));
    launch();
    settle();
    tap("路况查询");
    settle();
    type("请输入地址关键字", "外");
    settle();
    EXPECT_TRUE(isShown("外滩"));
    tap("外滩");
    settle();
    auto screen = topScreenAs<JTSearchMapVC>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->pointAnnotation()->title(), "外滩");
    EXPECT_EQ(screen->mapView()->annotations().size(), 1u);
}

// --- The same screen on the first map service ---

class FirstServiceMap : public MapScreen {
protected:
    // Reuses MapScreen's resets and helpers for JTMapVC. The key is set here because show skips
    // the start-up that would set it.
    std::shared_ptr<JTMapVC> openFirstServiceMap()
    {
        // Start-up gives the search its key; no screen of the app opens this one.
        MapSearchServices::shared().setApiKey("first-service-key");
        auto screen = std::make_shared<JTMapVC>(Image::named("login_09"));
        show(std::make_shared<JTHomeVC>())->pushViewController(screen, true);
        settle();
        return screen;
    }
};

TEST_F(FirstServiceMap, TheMapIsCloserAndShowsPointsOfInterest)
{
    auto screen = openFirstServiceMap();
    auto map = screen->mapView();
    EXPECT_EQ(map->frame(), (Rect { 0, 64, 320, 504 }));
    // Zoom 17 here, against 12 on the other screen.
    EXPECT_DOUBLE_EQ(map->zoomLevel(), 17);
    EXPECT_TRUE(map->showsPointsOfInterest());
    EXPECT_TRUE(map->showsTraffic());
    EXPECT_EQ(map->userTrackingMode(), UserTrackingMode::Follow);
    EXPECT_TRUE(screen->isLocating());
    EXPECT_EQ(map->delegate(), std::static_pointer_cast<MapViewDelegate>(screen));
    EXPECT_EQ(screen->title(), "路况查询");
    // Only foreign annotations are turned away: the user's own dot stays.
    ASSERT_TRUE(map->userLocationView());
    EXPECT_EQ(map->userLocationView()->superview(), map);
    back();
    // Leaving the screen clears the map's delegate.
    EXPECT_FALSE(map->delegate());
}

TEST_F(FirstServiceMap, SearchLogsTheSendingAndShowsTheLatestAnswer)
{
    auto screen = openFirstServiceMap();
    type("请输入地址关键字", "人");
    EXPECT_TRUE(log->contains("建议检索发送成功"));
    type("人", "人民");
    // The newer "人民" answer comes first and the stale "人" one after. The screen keeps only the
    // latest names and positions, and "71路", having none, gets a default-constructed coordinate.
    answer("人民", { "人民广场", "71路" });
    answer("人", { "外滩" });
    EXPECT_EQ(screen->names(), (std::vector<std::string> { "人民广场", "71路" }));
    EXPECT_EQ(screen->positions(), (std::vector<MapCoordinate> { kPeoplesSquare, MapCoordinate {} }));
    ASSERT_TRUE(screen->chooserList());
    // Same centred position as the other screen's chooser, but 200 high instead of 150.
    EXPECT_EQ(screen->chooserList()->frame(), (Rect { 80, 64, 160, 200 }));
    EXPECT_FALSE(isShown("外滩"));

    type("人民", "");
    EXPECT_EQ(hud().text, "请输入地址关键字");
}

TEST_F(FirstServiceMap, AFailedAnswerSaysNothingWasFound)
{
    openFirstServiceMap();
    type("请输入地址关键字", "人民");
    // On this screen a failed answer shows an error message, unlike the other screen, which only
    // logs it.
    fail("人民", "network");
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_EQ(hud().text, "抱歉,未找到结果");
}

TEST_F(FirstServiceMap, AChoiceSetsThePinAndStopsFollowing)
{
    auto screen = openFirstServiceMap();
    type("请输入地址关键字", "人民");
    answer("人民", { "人民公园", "71路" });
    // A tip with no position shows the not-found message and keeps the map following the user.
    // Only a real place stops it.
    tap("71路");
    EXPECT_EQ(hud().text, "没有找到该位置");
    EXPECT_TRUE(screen->isLocating());
    advance(2);

    type("人民", "人民公");
    answer("人民公", { "人民公园" });
    tap("人民公园");
    auto map = screen->mapView();
    EXPECT_EQ(screen->textKeys()->text(), "人民公园");
    EXPECT_EQ(map->centerCoordinate(), kPeoplesPark);
    ASSERT_EQ(map->annotations().size(), 1u);
    auto view = std::dynamic_pointer_cast<PinAnnotationView>(map->viewForAnnotation(screen->pointAnnotation()));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->reuseIdentifier(), "myAnnotation");
    EXPECT_EQ(view->pinColor(), PinColor::Purple);
    EXPECT_TRUE(view->animatesDrop());
    EXPECT_FALSE(screen->isLocating());
    // After the choice, a location fix leaves the map on the chosen place.
    map->simulateLocationUpdate(kBund);
    EXPECT_EQ(map->centerCoordinate(), kPeoplesPark);
}

TEST_F(FirstServiceMap, OnlyItsOwnPinMayStayOnTheMap)
{
    auto screen = openFirstServiceMap();
    // An annotation of a type the screen did not create. The screen keeps it off the map.
    class Stranger : public MapAnnotation {
    public:
        MapCoordinate coordinate() const override { return kBund; }
    };
    auto stranger = std::make_shared<Stranger>();
    screen->mapView()->addAnnotation(stranger);
    EXPECT_TRUE(screen->mapView()->annotations().empty());
}

}
