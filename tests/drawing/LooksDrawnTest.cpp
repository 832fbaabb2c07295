// What a user looks at on the screens that draw something of their own or
// lean on the toolkit's looks: the road-conditions map's dot, pin, callout
// and scale bar; the user centre's white labels on their backdrop; the
// clock beside a violation's time; the radio pictures inside their frames;
// the top-up screen's separators and the hairlines that close its sections;
// the dots of a password and of a loading message; the banner's page dots;
// the order buttons' titles in every status; and the photo slots of the
// forms, which the placeholder fills.

#include "support/app/AppTester.h"
#include "support/draw/Probes.h"

#include "account/JTMyIDCardVC.h"
#include "account/KMUserCenterVC.h"
#include "app/JTSearchMapVC.h"
#include "base/JTPricesTool.h"
#include "base/KLAccountTool.h"
#include "base/PKTheme.h"
#include "payment/JTGoTopUpVC.h"
#include "payment/JTMyOrderVC.h"
#include "payment/KMGoToPayVC.h"
#include "services/JTApplyVC.h"
#include "services/JTBuyTemporaryLicenseVC.h"
#include "services/JTDealEndorsementsVC.h"
#include "services/JTEndorsementsListModel.h"
#include "services/JTTestCarVC.h"
#include "vehicles/JTDriveLicenceVC.h"
#include "platform/device/MapSearchServices.h"
#include "platform/device/MapView.h"
#include "platform/device/PlaceSearch.h"
#include "platform/ui/Button.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <functional>
#include <optional>

#include "BuildPaths.h"

using namespace platform;
using namespace drawtest;
using Reply = FakeServer::Reply;

namespace {

// Colour tests for the probes. Each needs alpha above 0.5 so that transparent pixels never count.
// isWhiteInk takes near-pure white, isThemeInk takes colours whose blue exceeds their red by more
// than 0.4, and isNotWhite takes anything darker than near white.
bool isPurple(Color c) { return c.alpha > 0.5 && c.red > 0.4 && c.blue > 0.55 && c.green < 0.4; }
bool isDotBlue(Color c) { return c.alpha > 0.5 && c.blue > 0.8 && c.red < 0.2 && c.green < 0.6; }
bool isWhiteInk(Color c) { return c.alpha > 0.5 && luminance(c) > 0.97; }
bool isThemeInk(Color c) { return c.alpha > 0.5 && c.blue - c.red > 0.4; }
bool isNotWhite(Color c) { return c.alpha > 0.5 && luminance(c) < 0.97; }

// Grows a rect by `by` on every side: {10, 10, 0, 0} grown by 14 becomes {-4, -4, 28, 28}.
Rect grown(Rect rect, double by) { return { rect.x() - by, rect.y() - by, rect.width() + 2 * by, rect.height() + 2 * by }; }

// Every view under `root` (itself included) that `wanted` picks.
void collectViews(const std::shared_ptr<View>& root, const std::function<bool(const View&)>& wanted, std::vector<std::shared_ptr<View>>& out)
{
    // Depth first, with a view added before its subviews, so results follow the order of the view
    // tree.
    if (!root)
        return;
    if (wanted(*root))
        out.push_back(root);
    for (auto& child : root->subviews())
        collectViews(child, wanted, out);
}

std::vector<std::shared_ptr<View>> viewsUnder(const std::shared_ptr<View>& root, const std::function<bool(const View&)>& wanted)
{
    std::vector<std::shared_ptr<View>> out;
    collectViews(root, wanted, out);
    return out;
}

bool showsPicture(const View& view, const std::string& name)
{
    // A button counts by its current image, falling back to its background image when it has no
    // image.
    if (auto* button = dynamic_cast<const Button*>(&view)) {
        auto picture = button->currentImage() ? button->currentImage() : button->currentBackgroundImage();
        return picture && picture->name() == name;
    }
    // Image views are matched by the name their picture was given. Other kinds of view never
    // match.
    if (auto* image = dynamic_cast<const ImageView*>(&view))
        return image->imageName() == name;
    return false;
}

class LooksDrawn : public AppTester {
protected:
    // The base teardown runs first. Then the shared place search, map device, map services and
    // price tool are reset, so no test inherits another's answers, location or prices.
    void TearDown() override
    {
        AppTester::TearDown();
        PlaceSearch::reset();
        MapView::resetDevice();
        MapSearchServices::shared().reset();
        JTPricesTool::resetSharedInstance();
    }

    void signIn()
    {
        // A signed-in account with a nickname, a wallet balance and one membership level, which
        // the user centre and the paying screens show.
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" },
            { "UserNickName", "小王" }, { "UserWalletMoney", "12.5" },
            { "LevelInfo", Json::array({ { { "LevelID", "1" }, { "LevelName", "金卡会员" }, { "LevelDiscount", "0.9" } } }) } }));
    }

    template<typename Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen)
    {
        // The screen is pushed, animated, onto a fresh root screen, and settle lets the push
        // finish before anything is drawn.
        show(std::make_shared<PKViewController>())->pushViewController(screen, true);
        settle();
        return screen;
    }

    std::unique_ptr<Canvas> draw() { return Renderer::capture(*window()); }

    // The one view on screen that shows `text`.
    std::shared_ptr<View> viewShowing(const std::string& text)
    {
        // Walks the snapshot depth first and keeps the first element that has both this text and a
        // view. Later matches are ignored.
        std::shared_ptr<View> found;
        std::function<void(const std::vector<ScreenElement>&)> look = [&](const std::vector<ScreenElement>& elements) {
            for (auto& element : elements) {
                if (element.text == text && element.view && !found)
                    found = element.view;
                look(element.children);
            }
        };
        look(snapshot().elements);
        return found;
    }
};

// --- The road-conditions map ---

TEST_F(LooksDrawn, TheMapShowsTheUserAsABlueDotTheChosenPlaceAsAPurplePinAndTheScale)
{
    // Place answers come from a table file in the source tree instead of a live search.
    PlaceSearch::setAnswerer(PlaceSearch::tableAnswerer(CARAPP_SOURCE_DIR "/resources/places.json"));
    launch();
    settle();
    ASSERT_TRUE(tap("路况查询"));
    settle();
    auto screen = topScreenAs<JTSearchMapVC>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(type("请输入地址关键字", "人民"));
    settle();
    ASSERT_TRUE(tap("人民公园"));
    settle();
    advance(1);
    auto map = screen->mapView();
    auto place = screen->pointAnnotation()->coordinate();
    auto picture = draw();

    // The pin's tip stands on the chosen place, its head above it.
    Point tip = map->convertPointToWindow(map->pointForCoordinate(place));
    // The search box runs from 50 points above the tip to 10 below it and 20 to each side: a tip
    // at (160, 300) is searched over x 140–180 and y 250–310.
    auto pin = boxOf(*picture, { tip.x - 20, tip.y - 50, 40, 60 }, isPurple);
    ASSERT_TRUE(pin) << "no purple pin near " << tip.x << "," << tip.y;
    EXPECT_NEAR(pin->maxY(), tip.y, 1.5) << *pin;
    EXPECT_NEAR(pin->midX(), tip.x, 1.5) << *pin;
    // The pin must be taller than 20 points, so a few stray purple pixels cannot pass for it.
    EXPECT_GT(pin->height(), 20) << *pin;

    // The user stands at the phone's position, away from the place.
    ASSERT_TRUE(MapView::deviceLocation());
    Point user = map->convertPointToWindow(map->pointForCoordinate(*MapView::deviceLocation()));
    // The dot is sought in a 28-point square centred on the user's point, and its centre must lie
    // within 1.5 points of that point.
    auto dot = boxOf(*picture, grown({ user.x, user.y, 0, 0 }, 14), isDotBlue);
    ASSERT_TRUE(dot) << "no blue dot at " << user.x << "," << user.y;
    EXPECT_NEAR(dot->midX(), user.x, 1.5) << *dot;
    EXPECT_NEAR(dot->midY(), user.y, 1.5) << *dot;

    // The scale bar at the map's bottom left is as long as its distance.
    Rect frame = map->frameInWindow();
    // The bar is sought in a 150 by 7 strip whose top lies 38 points above the map's bottom. Its
    // drawn width must match the length the map reports to within 2 points.
    auto bar = boxOf(*picture, { frame.x(), frame.maxY() - 38, 150, 7 }, isDark);
    ASSERT_TRUE(bar);
    EXPECT_NEAR(bar->width(), map->scaleBar().length, 2) << *bar;
    EXPECT_EQ(map->scaleBar().text, "2 km");
    // The pin is listed in the screen text under its place's name.
    EXPECT_TRUE(isShown("pin 人民公园")) << screenText();
    EXPECT_FALSE(isShown("南京西路231号"));
}

TEST_F(LooksDrawn, AFingerOnThePinShowsItsCalloutWithTheNameAndAddress)
{
    PlaceSearch::setAnswerer(PlaceSearch::tableAnswerer(CARAPP_SOURCE_DIR "/resources/places.json"));
    launch();
    settle();
    ASSERT_TRUE(tap("路况查询"));
    settle();
    ASSERT_TRUE(type("请输入地址关键字", "外"));
    settle();
    ASSERT_TRUE(tap("外滩"));
    settle();
    auto screen = topScreenAs<JTSearchMapVC>();
    ASSERT_TRUE(screen);
    auto address = screen->pointAnnotation()->subtitle();
    ASSERT_FALSE(address.empty());
    // The field shows the place's name too: the pin is named by its kind.
    ASSERT_TRUE(tap("pin 外滩"));
    settle();
    EXPECT_TRUE(isShown(address)) << screenText();
    auto view = screen->mapView()->viewForAnnotation(screen->pointAnnotation());
    ASSERT_TRUE(view && view->calloutView());
    // A white bubble above the pin.
    auto picture = draw();
    Rect callout = view->calloutView()->frameInWindow();
    // The callout's bottom lies above the top of the pin's view.
    EXPECT_LT(callout.maxY(), view->frameInWindow().minY());
    // Sampled 3 points inside the callout's left edge, at mid-height.
    EXPECT_TRUE(near(at(*picture, { callout.x() + 3, callout.midY() }), Color::white())) << at(*picture, { callout.x() + 3, callout.midY() });
}

// --- The user centre ---

TEST_F(LooksDrawn, TheUserCentresWhiteLabelsReadOnTheirBackdrop)
{
    signIn();
    auto centre = push(std::make_shared<KMUserCenterVC>(Image::named("login_09")));
    ASSERT_EQ(centre->userName()->text(), "小王");
    auto picture = draw();
    struct Case {
        const char* name;
        std::shared_ptr<View> view;
    };
    const Case cases[] = {
        { "name", centre->userName() },
        { "level", centre->userLevel() },
        { "phone", centre->userTel() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rect frame = c.view->frameInWindow();
        // Each label must draw white ink within its frame.
        ASSERT_TRUE(boxOf(*picture, frame, isWhiteInk)) << "white text in " << frame;
        // The backdrop where the line ends and no text stands.
        Color ground = at(*picture, { frame.maxX() - 3, frame.midY() });
        // White must reach a contrast of at least 4.5 against the sampled backdrop.
        EXPECT_GE(contrast(Color::white(), ground), 4.5) << ground;
    }
}

// --- The violation-handling order ---

TEST_F(LooksDrawn, TheClockStandsThreePointsLeftOfAViolationsTime)
{
    KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" }, { "HaveDriveLicense", "1" } }));
    // The check runs for a time that has a clock part and for a bare date, two text lengths.
    for (const char* time : { "2016-05-01 08:30:00", "2016-05-01" }) {
        SCOPED_TRACE(time);
        auto order = std::make_shared<JTDealEndorsementsVC>();
        order->setMoney("200");
        order->setCarModel(recordFromJson<JTMyCarListModel>(Json { { "CarID", "101" }, { "CarNo", "沪A12345" } }));
        order->setEndorsementsArr({ recordFromJson<JTEndorsementsListModel>(
            Json { { "illegalid", "1" }, { "time", time }, { "address", "延安路 12 号" }, { "price", "200" }, { "score", "3" } }) });
        order->setTitle("处理罚单");
        push(order);
        ASSERT_TRUE(scrollTo(time));
        auto label = viewShowing(time);
        ASSERT_TRUE(label);
        // Exactly one clock picture must stand under the label's parent view.
        auto clocks = viewsUnder(label->superview(), [](const View& view) { return showsPicture(view, "time_00"); });
        ASSERT_EQ(clocks.size(), 1u);
        auto clock = clocks[0];

        // The clock is hidden while the text's ink is measured, so its dark pixels do not join the
        // text's box; it is shown again before the clock itself is measured.
        clock->setHidden(true);
        auto text = boxOf(*draw(), label->frameInWindow(), [](Color c) { return c.alpha > 0.5 && luminance(c) < 0.8; });
        clock->setHidden(false);
        ASSERT_TRUE(text);
        // The clock's ink is sought in its frame grown by 3 points, so a picture drawn slightly
        // outside its frame still counts.
        auto tile = boxOf(*draw(), grown(clock->frameInWindow(), 3), isNotWhite);
        ASSERT_TRUE(tile);
        // The gap from the clock's right edge to the text's left edge must be 3 points within 1.5,
        // and their centres must be level within 2.
        EXPECT_NEAR(text->minX() - tile->maxX(), 3, 1.5) << "clock " << *tile << " text " << *text;
        EXPECT_NEAR(tile->midY(), text->midY(), 2) << "clock " << *tile << " text " << *text;
        // Clears the app so the next time format builds its screen afresh.
        startOver();
    }
}

// --- The payment and top-up screens ---

struct PayingScreenCase {
    // A label for the trace, a factory for a new screen, and a getter for that screen's table.
    const char* name;
    std::function<std::shared_ptr<PKViewController>()> make;
    std::function<std::shared_ptr<TableView>(PKViewController&)> table;
};

std::vector<PayingScreenCase> payingScreens()
{
    // The same cases serve both screens. The payment screen is given a price of 90 and an order
    // number before it is shown.
    return {
        { "payment",
            [] {
                auto pay = std::make_shared<KMGoToPayVC>(Image::named("login_09"));
                pay->setAllPrice(Money::parseOrZero("90"));
                pay->setOrderNo("T20261212001");
                return std::static_pointer_cast<PKViewController>(pay);
            },
            [](PKViewController& screen) { return dynamic_cast<KMGoToPayVC&>(screen).tableView(); } },
        { "top-up", [] { return std::static_pointer_cast<PKViewController>(std::make_shared<JTGoTopUpVC>(Image::named("login_09"))); },
            [](PKViewController& screen) { return dynamic_cast<JTGoTopUpVC&>(screen).tableView(); } },
    };
}

TEST_F(LooksDrawn, RadioPicturesStayInsideTheirFrames)
{
    signIn();
    for (const auto& c : payingScreens()) {
        SCOPED_TRACE(c.name);
        auto screen = push(c.make());
        // Radios are views that show either of two pictures; each screen must have at least two.
        auto radios = viewsUnder(screen->view(), [](const View& view) { return showsPicture(view, "add_01") || showsPicture(view, "add_02"); });
        ASSERT_GE(radios.size(), 2u);
        auto picture = draw();
        for (auto& radio : radios) {
            Rect frame = radio->frameInWindow();
            // Each radio's frame is 22 by 22.
            EXPECT_EQ(frame.size, (Size { 22, 22 }));
            // Ink is sought 4 points beyond the frame so any overflow is seen, and must then lie
            // within half a point of the frame.
            auto ink = boxOf(*picture, grown(frame, 4), isNotWhite);
            ASSERT_TRUE(ink) << frame;
            // Half a point for the hairline round the stand-in's edge.
            EXPECT_TRUE(inside(*ink, grown(frame, 0.5))) << *ink << " in " << frame;
            // The ink must be wider than 20 of the frame's 22 points.
            EXPECT_GT(ink->width(), 20) << "the picture fills its frame: " << *ink;
        }
        startOver();
    }
}

TEST_F(LooksDrawn, TopUpSeparatesItsRowsLikeThePaymentScreen)
{
    signIn();
    for (const auto& c : payingScreens()) {
        SCOPED_TRACE(c.name);
        auto screen = push(c.make());
        auto table = c.table(*screen);
        ASSERT_TRUE(table);
        EXPECT_NE(table->separatorStyle(), TableViewCellSeparatorStyle::None);
        auto picture = draw();
        // The hairline under the first payment method, across the row.
        Rect row = table->convertRect(table->rectForRow(IndexPath::forRow(0, 1)), nullptr);
        // Sampled a quarter point above the row's bottom, where the hairline is drawn, at x 200,
        // clear of any inset. It must match the table's separator colour within 8/255.
        Color line = at(*picture, { 200, row.maxY() - 0.25 });
        EXPECT_TRUE(near(line, table->separatorColor(), 8 / 255.0)) << line;
        startOver();
    }
}

// A grouped table's sections are closed by hairlines across the whole row,
// over the first row and under the last; between rows the hairline starts at
// the inset.
TEST_F(LooksDrawn, PayingScreensCloseEachSectionWithFullWidthHairlines)
{
    signIn();
    for (const auto& c : payingScreens()) {
        SCOPED_TRACE(c.name);
        auto screen = push(c.make());
        auto table = c.table(*screen);
        ASSERT_TRUE(table);
        // Both screens must have exactly two sections.
        ASSERT_EQ(table->numberOfSections(), 2);
        auto picture = draw();
        auto row = [&](int r, int section) { return table->convertRect(table->rectForRow(IndexPath::forRow(r, section)), nullptr); };
        auto hairline = [&](double x, double y) { return near(at(*picture, { x, y }), table->separatorColor(), 8 / 255.0); };
        for (int section : { 0, 1 }) {
            SCOPED_TRACE(section);
            Rect first = row(0, section);
            Rect last = row(table->numberOfRows(section) - 1, section);
            // Sampled near both edges and in the middle, so a line that starts at an inset fails
            // at x 1.
            for (double x : { 1.0, 160.0, 319.0 }) {
                EXPECT_TRUE(hairline(x, first.minY() + 0.25)) << "over the first row at " << x << ": " << at(*picture, { x, first.minY() + 0.25 });
                EXPECT_TRUE(hairline(x, last.maxY() - 0.25)) << "under the last row at " << x << ": " << at(*picture, { x, last.maxY() - 0.25 });
            }
        }
        // Below row 0 of section 1 the hairline is inset: white at x 5 but the separator colour at
        // x 200. This only holds while section 1 has more than one row, because under a section's
        // last row the line runs the full width.
        Rect between = row(0, 1);
        EXPECT_TRUE(near(at(*picture, { 5, between.maxY() - 0.25 }), Color::white())) << "inset between rows: " << at(*picture, { 5, between.maxY() - 0.25 });
        EXPECT_TRUE(hairline(200, between.maxY() - 0.25));
        startOver();
    }
}

// --- Dots ---

// The password's dots and the loading message's "···" are spaced about half
// an em, as a phone's face sets them, not an em apart.
TEST_F(LooksDrawn, PasswordDotsAndTheLoadingDotsAreHalfAnEmApart)
{
    launch();
    settle();
    ASSERT_TRUE(tap("个人中心"));
    settle();
    ASSERT_TRUE(type("请输入密码", "123456"));
    // The field is found by its masked text, which has six characters for the six typed digits.
    auto field = std::dynamic_pointer_cast<TextField>(viewShowing("\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"));
    ASSERT_TRUE(field) << screenText();
    auto black = [](Color c) { return c.alpha > 0.5 && luminance(c) < 0.2; };
    // inkMarks gives the horizontal positions of the dark marks in the field; exactly six are
    // expected.
    auto dots = inkMarks(*draw(), field->frameInWindow(), black);
    ASSERT_EQ(dots.size(), 6u);
    for (std::size_t i = 1; i < dots.size(); ++i)
        EXPECT_LE(dots[i] - dots[i - 1], 0.6 * field->font().size) << "dot " << i;

    startOver();
    // A fresh start, signed in, with the server answering an empty car list, so that the loading
    // message shows once the cars are opened.
    signIn();
    server.reply("GetCarList.ashx", Reply::envelope(1, Json::array()));
    launch();
    settle();
    ASSERT_TRUE(tapImage("home_08"));
    settle();
    ASSERT_EQ(hud().text, "正在加载···");
    // Exactly one label in the HUD's view must carry the loading text.
    auto labels = viewsUnder(HUD::view(), [](const View& view) {
        auto* label = dynamic_cast<const Label*>(&view);
        return label && label->text() == "正在加载···";
    });
    ASSERT_EQ(labels.size(), 1u);
    auto label = std::static_pointer_cast<Label>(labels[0]);
    auto white = [](Color c) { return c.alpha > 0.5 && luminance(c) > 0.8; };
    auto picture = draw();
    Rect frame = label->frameInWindow();
    // The white ink inside the label's frame bounds the text, and the marks are then read within
    // that box.
    auto ink = boxOf(*picture, frame, white);
    ASSERT_TRUE(ink);
    auto marks = inkMarks(*picture, *ink, white);
    ASSERT_GE(marks.size(), 3u);
    double em = label->font().size;
    // The last three marks, the dots, must span at most 1.2 em: 16.8 points for a 14-point font.
    EXPECT_LE(marks.back() - marks[marks.size() - 3], 2 * 0.6 * em) << "three dots in little more than an em";
    // The mark just before the dots must lie more than 0.3 em before the first dot.
    EXPECT_GT(marks[marks.size() - 3] - marks[marks.size() - 4], 0.3 * em) << "the dots follow the last character";
    // The list of cars follows the message.
    advance(2);
}

// The banner's page dots read over the stand-in while the pictures load
// (or never do) and over the operator's pictures.
TEST_F(LooksDrawn, TheBannersPageDotsReadOverThePlaceholderAndThePictures)
{
    std::ifstream seeds(CARAPP_SOURCE_DIR "/resources/server/banners.json");
    Json seeded = Json::parse(seeds);
    Json withPictures = Json::array();
    // Each seed banner's picture is served by the fake server from the source tree, and its entry
    // is rewritten to point at the served picture and page.
    for (const auto& seed : seeded) {
        auto id = seed.at("BannerID").get<std::string>();
        auto path = "/pictures/banner" + id + ".png";
        std::ifstream picture(CARAPP_SOURCE_DIR "/resources/server" + path, std::ios::binary);
        server.serveFile(path, std::string(std::istreambuf_iterator<char>(picture), {}), "image/png");
        withPictures.push_back({ { "BannerID", id }, { "BannerName", seed.at("BannerName") }, { "BannerPic", server.urlFor(path) },
            { "BannerURL", server.urlFor("/pages/banner" + id + ".html") } });
    }
    struct Case {
        const char* name;
        Reply banners;
    };
    const Case cases[] = {
        { "placeholder", Reply::envelope(0, "无") },
        { "pictures", Reply::envelope(1, withPictures) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply("GetBanners.ashx", c.banners);
        // Launched again for each case, so the banner loads with that case's reply.
        launch();
        settle();
        auto dots = viewsUnder(window(), [](const View& view) { return dynamic_cast<const PageControl*>(&view) != nullptr; });
        ASSERT_EQ(dots.size(), 1u);
        auto& control = static_cast<PageControl&>(*dots[0]);
        // The control must have three pages in both cases.
        ASSERT_EQ(control.numberOfPages(), 3);
        for (int turn = 0; turn < 3; ++turn) {
            auto picture = draw();
            // The dots are 7 points, 9 apart, in the middle of their strip.
            Rect strip = control.frameInWindow();
            // Dots 7 wide with 9 between them sit 16 apart centre to centre, with page 1 in the
            // strip's middle. If the middle is at x 160, page 0 is at 144 and page 2 at 176.
            Point middle { strip.midX() + (control.currentPage() - 1) * 16, strip.midY() };
            Color dot = at(*picture, middle);
            // 6 points from the centre lies outside the dot's 3.5-point radius but before the next
            // dot begins at 12.5, so each probe reads the ground beside the dot.
            for (Point beside : { Point { middle.x - 6, middle.y }, Point { middle.x + 6, middle.y }, Point { middle.x, middle.y - 6 },
                     Point { middle.x, middle.y + 6 } }) {
                Color ground = at(*picture, beside);
                EXPECT_GE(contrast(dot, ground), 3) << "page " << control.currentPage() << ": " << dot << " on " << ground;
            }
            // The clock moves 1.5 s between drawings, so the page the dots show may differ from
            // turn to turn.
            advance(1.5);
            settle();
        }
        startOver();
    }
}

// --- The order list ---

// The status button of a row of each kind, as drawn: its title in the
// colour the status table gives, tappable or not.
struct StatusLook {
    // A status code, the title its button must show, and whether that title is drawn in the theme
    // colour rather than white.
    const char* status;
    const char* title;
    bool themeTitle;
};

TEST_F(LooksDrawn, OrderButtonsShowTheirStatusTitleInItsColourTappableOrNot)
{
    signIn();
    const StatusLook orderLooks[] = {
        { "1", "去付款", false },
        { "2", "已付款", true },
        { "3", "处理中", true },
        { "4", "已失败", false },
        { "5", "已完成", false },
        { "9", "已取消", false },
    };
    const StatusLook appealLooks[] = {
        { "1", "待审核", false },
        { "2", "已付款", true },
        { "3", "处理中", true },
        { "4", "已失败", false },
        { "5", "已完成", false },
        { "6", "去付款", false },
        { "7", "已拒绝", false },
        { "8", "已取消", false },
    };
    // One order per status, told apart by an order number and a plate built from the status.
    Json orders = Json::array();
    for (const auto& c : orderLooks) {
        orders.push_back({ { "ValidateCarOrderNo", std::string("V") + c.status }, { "ValidateCarNo", std::string("沪B") + c.status },
            { "ValidateFee", "300" }, { "ValidateCarSpeed", "1" }, { "ValidateCarStatus", c.status },
            { "ValidateCarAddtime", "2016-02-11 09:00" } });
    }
    Json appeals = Json::array();
    for (const auto& c : appealLooks) {
        appeals.push_back({ { "AppealID", c.status }, { "AppealOrderNo", std::string("A") + c.status }, { "AppealFee", "50" },
            { "AppealCarNo", std::string("沪C") + c.status }, { "AppealStatus", c.status }, { "AppealAddtime", "2016-02-12 11:00" } });
    }
    // The traffic orders come back empty; only the two lists under test have rows.
    server.reply("GetTrafficOrderList.ashx", Reply::envelope(1, Json::array()));
    server.reply("GetValidateCarList.ashx", Reply::envelope(1, orders));
    server.reply("GetAppealList.ashx", Reply::envelope(1, appeals));
    auto list = std::make_shared<JTMyOrderVC>(Image::named("login_09"));
    list->setTitle("我的订单");
    push(list);
    struct Kind {
        const char* segment;
        std::vector<StatusLook> looks;
    };
    // Row i is expected to show look i, so each segment's rows must keep the order the server sent
    // them in.
    const Kind kinds[] = {
        { "代验车", { std::begin(orderLooks), std::end(orderLooks) } },
        { "违停解答", { std::begin(appealLooks), std::end(appealLooks) } },
    };
    for (const auto& kind : kinds) {
        ASSERT_TRUE(tap(kind.segment));
        settle();
        for (std::size_t i = 0; i < kind.looks.size(); ++i) {
            const auto& c = kind.looks[i];
            SCOPED_TRACE(std::string(kind.segment) + " " + c.status);
            auto table = list->tableView();
            // Scrolled to the middle without animation, so the row's cell exists and is on screen
            // when the window is drawn.
            table->scrollToRow(IndexPath::forRow(static_cast<int>(i), 0), TableViewScrollPosition::Middle, false);
            auto cell = std::dynamic_pointer_cast<JTMyOrderCell>(table->cellForRow(IndexPath::forRow(static_cast<int>(i), 0)));
            ASSERT_TRUE(cell);
            auto button = cell->btnStatus();
            ASSERT_EQ(button->currentTitle(), c.title);
            auto picture = draw();
            Rect frame = button->frameInWindow();
            auto theme = boxOf(*picture, frame, isThemeInk);
            auto white = boxOf(*picture, frame, isWhiteInk);
            // A theme title shows theme ink and no white ink, and a white title the reverse.
            // Either must be wider than 20 points, so a stray pixel cannot pass.
            if (c.themeTitle) {
                ASSERT_TRUE(theme) << "a theme-coloured title";
                EXPECT_FALSE(white);
                EXPECT_GT(theme->width(), 20) << *theme;
            } else {
                ASSERT_TRUE(white) << "a white title";
                EXPECT_FALSE(theme);
                EXPECT_GT(white->width(), 20) << *white;
                // The tile behind the title leaves it readable, tappable or not.
                Color ground = at(*picture, { frame.x() + 2, frame.midY() });
                EXPECT_GE(contrast(Color::white(), ground), 3) << ground;
            }
        }
    }
}

// --- The photo slots of the forms ---

// Every footer of `table` that holds a slot showing the placeholder: the
// footer's height and the slot's frame in the footer.
std::vector<std::pair<double, Rect>> placeholderSlots(TableView& table)
{
    // Walks every section's footer. A footer less than one point tall has no slot and is skipped.
    std::vector<std::pair<double, Rect>> slots;
    for (int section = 0; section < table.numberOfSections(); ++section) {
        Rect area = table.rectForFooter(section);
        if (area.height() < 1)
            continue;
        // Scrolls so the footer lies 100 points below the top, with the offset clamped at 0, then
        // lays out so the table builds the footer view.
        table.setContentOffset({ 0, std::max(0.0, area.y() - 100) });
        table.layoutIfNeeded();
        auto footer = table.footerView(section);
        if (!footer)
            continue;
        for (auto& slot : viewsUnder(footer, [](const View& view) { return showsPicture(view, "nopicture_01"); }))
            slots.push_back({ area.height(), slot->convertRect(slot->bounds(), footer.get()) });
    }
    return slots;
}

TEST_F(LooksDrawn, EveryFormsPhotoSlotHasThePlaceholdersShapeWithNoBandUnderIt)
{
    signIn();
    // The shared price tool is given a temporary-plate price before that form opens; TearDown
    // resets the tool.
    JTPricesTool::sharedInstance()->PriceTempLicenseSH = "150";
    // Each of these lookups the forms make is answered with an empty list.
    for (const char* handler : { "GetIDCard.ashx", "GetDefaultAddress.ashx", "GetDLicense.ashx" })
        server.reply(handler, Reply::envelope(1, Json::array()));
    struct Case {
        const char* name;
        std::function<std::shared_ptr<PKViewController>()> make;
    };
    const Case cases[] = {
        { "temporary plate", [] { return std::make_shared<JTBuyTemporaryLicenseVC>(Image::named("login_09")); } },
        { "inspection", [] { return std::make_shared<JTTestCarVC>(Image::named("login_09")); } },
        { "appeal", [] { return std::make_shared<JTApplyVC>(Image::named("login_09")); } },
        { "ID card", [] { return std::make_shared<JTMyIDCardVC>(Image::named("login_09")); } },
        { "driving licence", [] { return std::make_shared<JTDriveLicenceVC>(Image::named("login_09")); } },
    };
    auto placeholder = Image::named("nopicture_01");
    ASSERT_TRUE(placeholder);
    // The placeholder picture's own height-to-width ratio is exactly 144 / 296.
    EXPECT_NEAR(placeholder->size().height / placeholder->size().width, 144.0 / 296.0, 1e-9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = push(c.make());
        // A form may hold more than one table, and slots from all of them are gathered.
        auto tables = viewsUnder(screen->view(), [](const View& view) { return dynamic_cast<const TableView*>(&view) != nullptr; });
        ASSERT_FALSE(tables.empty());
        std::vector<std::pair<double, Rect>> slots;
        for (auto& table : tables) {
            auto found = placeholderSlots(static_cast<TableView&>(*table));
            slots.insert(slots.end(), found.begin(), found.end());
        }
        ASSERT_FALSE(slots.empty()) << "the form shows the placeholder in a slot";
        for (auto& [height, slot] : slots) {
            // Each slot must keep that shape within 0.01: a slot 296 wide is 144 high.
            EXPECT_NEAR(slot.height() / slot.width(), 144.0 / 296.0, 0.01) << slot;
            // 10 points around the slot, and no white band below it.
            EXPECT_NEAR(height - slot.maxY(), 10, 0.5) << "footer " << height << " slot " << slot;
        }
        startOver();
    }
}

}
