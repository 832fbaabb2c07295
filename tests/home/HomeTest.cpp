// The home screen as a user meets it after the app started: its entries with
// and without an account, the violation tile's car check, the service call,
// the notice strip and banners, and what it refreshes on each appearance.

#include "support/app/AppTester.h"
#include "support/app/SeedData.h"

#include "app/AppDelegate.h"
#include "vehicles/JTAddCarVC.h"
#include "app/JTCycleDetailVC.h"
#include "app/JTHomeCell.h"
#include "app/JTHomeVC.h"
#include "base/JTPricesTool.h"
#include "base/KLAccountTool.h"
#include "account/LoginVC.h"
#include "app/PKBannerView.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// The user every signed-in test relies on. signIn stores it and SetUp's user-info reply returns
// it, so "42" is the UserID that the car-list and user-info requests are expected to send.
Json user()
{
    return {
        { "UserID", "42" },
        { "UserName", "13800000000" },
        { "UserNickName", "小陈" },
        { "LevelInfo", Json::array({ { { "LevelName", "银卡会员" }, { "LevelDiscount", "0.9" } } }) },
    };
}

// A banner as the banners request returns it. The picture is left empty, so each banner becomes an
// empty name in the carousel's images group. The page address ends in the id, so banner "2" opens
// a page ending in "/banner/2".
Json banner(const std::string& id, const std::string& name)
{
    return { { "BannerID", id }, { "BannerName", name }, { "BannerPic", "" }, { "BannerURL", "http://example.com/banner/" + id } };
}

// A notice row for the notice-list reply. Only the title is checked, and the strip shows the title
// of the first row.
Json notice(const std::string& title)
{
    return { { "NoticeID", "1" }, { "NoticeTitle", title }, { "NoticeContent", "内容" }, { "NoticeAddtime", "2016-02-29 10:30:00" } };
}

const NavigationMove& lastMove(const std::shared_ptr<NavigationController>& stack)
{
    // The static default gives the function a valid reference to return when there is nothing to
    // report, and it stays alive after the call.
    static const NavigationMove none {};
    // With no stack or no move yet, the empty move is returned. The tests' EXPECT_EQ then fails by
    // comparison instead of reading past an empty list.
    return stack && !stack->moves().empty() ? stack->moves().back() : none;
}

// Every request the home screen makes while starting gets a default reply here. A test changes one
// by calling server.reply again with the same name before start.
class Home : public AppTester {
protected:
    void SetUp() override
    {
        // The base setup runs before any reply is registered.
        AppTester::SetUp();
        server.reply("GetTrafficAdminList.ashx", Reply::envelope(1, Json::array()));
        // Prices start at "10.00". The appearance test switches them to "12.50" so that a refresh
        // can be seen.
        server.reply("GetPrices.ashx", Reply::envelope(1, seed::pricesList("10.00")));
        // This number is what the service row shows and what it dials as "tel:4008201234".
        server.reply("getservicephone.ashx", Reply::envelope(1, Json::array({ { { "ServicePhoneNumber", "4008201234" } } })));
        // An empty banner list leaves the carousel with no items, no page control and no timer.
        server.reply("GetBanners.ashx", Reply::envelope(1, Json::array()));
        server.reply("GetNoticeList.ashx", Reply::envelope(1, Json::array({ notice("临牌业务办理时间调整") })));
        // The same user comes back here, so a refresh keeps the nickname unless a test changes the
        // reply.
        server.reply("GetUserInfo.ashx", Reply::envelope(1, Json::array({ user() })));
    }

    // Stores the account directly, as the login screen would. It must run before start, or before
    // the home screen shows again, for the screen to see it.
    void signIn() { KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(user())); }

    void start()
    {
        // launch alone shows the screen before any reply arrives; the placeholder-carousel test
        // relies on that.
        launch();
        // settle lets the start-up requests be answered, so the tests see the filled screen.
        settle();
    }

    // The home screen is the root of the navigation stack, so it is found at the front even while
    // another screen is pushed on top; with no stack this gives null.
    std::shared_ptr<JTHomeVC> home() const
    {
        auto stack = snapshot().navigation;
        // A stack with no controllers at all would make front() undefined; the tests only call
        // this after launch.
        return stack ? std::dynamic_pointer_cast<JTHomeVC>(stack->viewControllers().front()) : nullptr;
    }
    std::shared_ptr<NavigationController> navigation() const { return snapshot().navigation; }

    // A row's cell, once the list shows the row (only rows that show have
    // cells).
    std::shared_ptr<JTHomeCell> row(int index) const
    {
        // The row is scrolled into view first because only rows that show have cells. Row 4 starts
        // below 285 + 3 × 80 = 525 points of rows, so without the scroll cellForRow may find no
        // cell for it.
        auto table = home()->tableView();
        table->scrollToRow(IndexPath::forRow(index, 0), TableViewScrollPosition::None, false);
        return std::dynamic_pointer_cast<JTHomeCell>(table->cellForRow(IndexPath::forRow(index, 0)));
    }
    // The service row is the fifth and last row, index 4 of the five the table reports.
    std::shared_ptr<JTHomeCell> serviceRow() const { return row(4); }

    // A finger on the carousel's page `item`.
    void tapBanner(int item)
    {
        // The item index is one in the endless carousel, not a banner index. runOwnWork lets the
        // push that the selection starts run before the test reads the stack.
        home()->cycleView()->mainView()->userSelectItem(IndexPath::forItem(item, 0));
        runOwnWork();
    }
};

// What the screen shows.

TEST_F(Home, ShowsTitleImageRightButtonRowsAndTiles)
{
    start();
    auto titleView = std::dynamic_pointer_cast<ImageView>(home()->navigationItem().titleView());
    ASSERT_TRUE(titleView);
    EXPECT_EQ(titleView->imageName(), "home_title");
    // The title image is sized 85 by 27 points.
    EXPECT_EQ(titleView->size(), (Size { 85, 27 }));
    for (const char* text : { "临牌购买", "购买临时牌照", "代验车", "代验验车", "路况查询", "查询当前位置周围的路况" })
        EXPECT_TRUE(isShown(text)) << text;
    // The service row lies below the first rows, so it is scrolled to before its subtitle is
    // checked.
    ASSERT_TRUE(scrollTo("联系客服"));
    EXPECT_TRUE(isShown("遇到了问题找客服"));
    // The view is scrolled back to the top before the tiles and the right button are read.
    scrollUp();
    auto tiles = home()->items();
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0]->image, "home_08");
    EXPECT_EQ(tiles[1]->image, "home_09");
    // The tiles have no title set, so they show only their images.
    EXPECT_FALSE(tiles[0]->title.hasValue());
    auto text = screenText();
    EXPECT_NE(text.find("[@home_03 个人中心]"), std::string::npos) << text;
    // The home screen is the root, so the bar shows no back button.
    EXPECT_FALSE(snapshot().bar->showsBackButton());

    auto rightItem = home()->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(rightItem);
    auto rightButton = std::dynamic_pointer_cast<Button>(rightItem->customView());
    ASSERT_TRUE(rightButton);
    EXPECT_EQ(rightButton->size(), (Size { 40, 40 }));
    ASSERT_TRUE(rightButton->imageForState(ControlState::Highlighted));
    EXPECT_EQ(rightButton->imageForState(ControlState::Highlighted)->name(), "home_01");
}

// Rows 1 to 4 share one layout, derived from the 320-point width. The title label is 320 − 122 =
// 198 points wide and the subtitle label is 320 − 27 = 293 points wide.
TEST_F(Home, LaysTheRowsOutWithIconTitlesArrowAndThePhoneAtTheRight)
{
    start();
    struct Case {
        int row;
        const char* icon;
    };
    for (Case c : { Case { 1, "home_10" }, Case { 2, "home_11" }, Case { 3, "home_12" }, Case { 4, "home_13" } }) {
        SCOPED_TRACE(c.row);
        auto cell = row(c.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleIcon()->imageName(), c.icon);
        EXPECT_EQ(cell->titleIcon()->frame(), (Rect { 20, 10, 60, 60 }));
        EXPECT_EQ(cell->titleIcon()->contentMode(), ContentMode::AspectFit);
        EXPECT_EQ(cell->titleName()->frame(), (Rect { 90, 20, 320 - 122, 20 }));
        EXPECT_EQ(cell->titleName()->font(), Font::system(13));
        EXPECT_EQ(cell->titleName()->textColor(), Color::rgb(50, 50, 50));
        EXPECT_EQ(cell->titleTime()->frame(), (Rect { 90, 40, 320 - 27, 20 }));
        EXPECT_EQ(cell->titleTime()->font(), Font::system(11));
        EXPECT_EQ(cell->titleTime()->textColor(), Color::rgb(90, 90, 90));
        // None of these rows has a clock icon.
        EXPECT_FALSE(cell->titleClock());
    }
    auto phone = serviceRow()->phoneLabel();
    // The phone label is right-aligned at x = 320 − 125 = 195 and is 100 points wide, so its right
    // edge sits 25 points from the screen edge.
    EXPECT_EQ(phone->frame(), (Rect { 320 - 125, 30, 100, 20 }));
    EXPECT_EQ(phone->font(), Font::system(12));
    EXPECT_EQ(phone->textColor(), Color::rgb(0, 175, 220));
    EXPECT_EQ(phone->textAlignment(), TextAlignment::Right);
    // The arrow of every row.
    const auto& parts = serviceRow()->contentView()->subviews();
    // The arrow is found by its image name and frame among the content view's subviews. It sits at
    // x = 320 − 22 = 298.
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](const std::shared_ptr<View>& view) {
        auto image = std::dynamic_pointer_cast<ImageView>(view);
        return image && image->imageName() == "home_05" && image->frame() == Rect { 320 - 22, 34, 12, 12 };
    }));
}

// Row 0 stacks the carousel (145), the notice strip (40) and the tiles (100). That adds up to 145
// + 40 + 100 = 285, the row's height.
TEST_F(Home, LaysRowZeroOutFromTheScreenWidth)
{
    start();
    auto h = home();
    EXPECT_EQ(h->cycleView()->frame(), (Rect { 0, 0, 320, 145 }));
    EXPECT_EQ(h->PropertyView()->frame(), (Rect { 0, 145, 320, 40 }));
    // The strip's label starts 47 points in and runs to the right edge: 47 + 273 = 320.
    EXPECT_EQ(h->advertiseLab()->frame(), (Rect { 47, 0, 273, 40 }));
    EXPECT_EQ(h->itemView()->frame(), (Rect { 0, 185, 320, 100 }));
    EXPECT_EQ(h->tableView()->rectForRow(IndexPath::forRow(0, 0)).height(), 285);
    EXPECT_EQ(h->tableView()->rectForRow(IndexPath::forRow(1, 0)).height(), 80);
    EXPECT_EQ(h->tableView()->numberOfRows(0), 5);
    // The two tiles share the width evenly: s = (320 - 266) / 3 = 18.
    auto first = h->itemView()->frameForItem(IndexPath::forItem(0, 0));
    auto second = h->itemView()->frameForItem(IndexPath::forItem(1, 0));
    EXPECT_EQ(first, (Rect { 18, 16, 133, 68 }));
    // The second tile starts at 18 + 133 + 18 = 169. Its right edge is at 302, which leaves 18
    // points at the end.
    EXPECT_EQ(second, (Rect { 169, 16, 133, 68 }));
}

// Entries.

struct EntryCase {
    const char* name;
    bool signedIn;
    std::string target; // text or @image
    // The class name expected on top of the stack after the tap.
    std::string screen;
    // The navigation title that the opened screen shows.
    std::string title;
};

// Signed out, every entry except road conditions opens the login screen. Road conditions opens its
// own screen with or without an account.
TEST_F(Home, EntriesOpenTheirScreensOrTheLoginScreen)
{
    const EntryCase cases[] = {
        { "tile 2, signed in", true, "@home_09", "JTApplyVC", "违停解答" },
        { "temporary plate, signed in", true, "临牌购买", "JTBuyTemporaryLicenseVC", "临时牌照购买" },
        { "inspection, signed in", true, "代验车", "JTTestCarVC", "代验车" },
        { "road conditions, signed in", true, "路况查询", "JTSearchMapVC", "路况查询" },
        { "tile 1, signed out", false, "@home_08", "LoginVC", "登录" },
        { "tile 2, signed out", false, "@home_09", "LoginVC", "登录" },
        { "temporary plate, signed out", false, "临牌购买", "LoginVC", "登录" },
        { "inspection, signed out", false, "代验车", "LoginVC", "登录" },
        { "road conditions, signed out", false, "路况查询", "JTSearchMapVC", "路况查询" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The account is stored before start so that the home screen reads it when it launches.
        if (c.signedIn)
            signIn();
        start();
        // A target starting with "@" is an image name to tap, with the "@" removed; any other
        // target is text.
        bool tapped = c.target.starts_with("@") ? tapImage(c.target.substr(1)) : tap(c.target);
        ASSERT_TRUE(tapped);
        EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC", c.screen }));
        EXPECT_EQ(title(), c.title);
        // Entries push their screens with animation; the right button pushes without it.
        EXPECT_EQ(lastMove(navigation()), (NavigationMove { NavigationMove::Push, true, c.screen }));
        // Each opened screen has the app's back button.
        auto opened = std::dynamic_pointer_cast<PKViewController>(topScreen());
        ASSERT_TRUE(opened);
        ASSERT_TRUE(opened->backimage());
        EXPECT_EQ(opened->backimage()->name(), "login_09");
        // The home screen itself says nothing when an entry opens its screen.
        for (const auto& message : HUD::history())
            EXPECT_NE(message.text, "加载失败,请检查网络连接状况");
        // startOver resets between cases so that neither the account nor the stack carries over to
        // the next case.
        startOver();
    }
}

// Same cases as the entries, but the push here is not animated.
TEST_F(Home, RightButtonOpensUserCentreOrLoginWithoutAnimation)
{
    const EntryCase cases[] = {
        { "signed in", true, "home_03", "KMUserCenterVC", "个人中心" },
        { "signed out", false, "home_03", "LoginVC", "登录" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn)
            signIn();
        start();
        ASSERT_TRUE(tapImage(c.target));
        EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC", c.screen }));
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(lastMove(navigation()), (NavigationMove { NavigationMove::Push, false, c.screen }));
        startOver();
    }
}

TEST_F(Home, AfterSigningInTheNextServiceTapOpensTheService)
{
    start();
    ASSERT_TRUE(tap("临牌购买"));
    ASSERT_TRUE(topScreenIs<LoginVC>());
    // The login screen stores the account; the home screen learns of it when
    // it shows again.
    signIn();
    // Counts are cleared so that only the requests made after going back are counted.
    server.clear();
    ASSERT_TRUE(back());
    settle();
    // One user-info request on reappearance shows that the home screen picked up the stored
    // account.
    EXPECT_EQ(server.count("GetUserInfo.ashx"), 1u);
    ASSERT_TRUE(tap("临牌购买"));
    EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC", "JTBuyTemporaryLicenseVC" }));
}

TEST_F(Home, EveryAppearanceRefreshesPricesAndTheStoredUser)
{
    signIn();
    start();
    // The replies change after the first start, so a refresh shows up as a new price and a new
    // nickname.
    server.clear();
    server.reply("GetPrices.ashx", Reply::envelope(1, seed::pricesList("12.50")));
    auto changed = user();
    changed["UserNickName"] = "新昵称";
    server.reply("GetUserInfo.ashx", Reply::envelope(1, Json::array({ changed })));

    ASSERT_TRUE(tap("路况查询"));
    settle();
    // Pushing another screen asks for nothing; only the home screen showing again asks.
    EXPECT_EQ(server.count("GetPrices.ashx"), 0u);
    ASSERT_TRUE(back());
    settle();
    EXPECT_EQ(server.count("GetPrices.ashx"), 1u);
    ASSERT_EQ(server.count("GetUserInfo.ashx"), 1u);
    // The refresh sends the stored account's UserID.
    EXPECT_EQ(server.last("GetUserInfo.ashx")->field("UserID"), "42");
    EXPECT_EQ(JTPricesTool::sharedInstance()->PriceOrderAdd, "12.50");
    EXPECT_EQ(KLAccountTool::GetAccount()->UserNickName, "新昵称");
    // Banners and notices are loaded once, when the view loads.
    EXPECT_EQ(server.count("GetBanners.ashx"), 0u);
    EXPECT_EQ(server.count("GetNoticeList.ashx"), 0u);
}

// With no account, neither the start nor a reappearance asks for user info; only prices are
// fetched again.
TEST_F(Home, AppearanceWithoutAccountAsksOnlyForPrices)
{
    start();
    EXPECT_EQ(server.count("GetUserInfo.ashx"), 0u);
    server.clear();
    ASSERT_TRUE(tap("路况查询"));
    ASSERT_TRUE(back());
    settle();
    EXPECT_EQ(server.count("GetPrices.ashx"), 1u);
    EXPECT_EQ(server.count("GetUserInfo.ashx"), 0u);
}

// Violation handling.

TEST_F(Home, ViolationTileOpensByTheCarListTwoSecondsAfterTheReply)
{
    struct Case {
        const char* name;
        Json cars;
        std::string screen;
        std::string title;
    };
    const Case cases[] = {
        { "one car", Json::array({ { { "CarID", "7" }, { "CarNo", "沪A12345" } } }), "JTQueryTrafficViolationsVC", "违章处理" },
        { "no car", Json::array(), "JTAddCarVC", "添加车辆" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn();
        server.reply("GetCarList.ashx", Reply::envelope(1, c.cars));
        start();
        ASSERT_TRUE(tapImage("home_08"));
        settle();
        ASSERT_EQ(server.count("GetCarList.ashx"), 1u);
        // The car-list request sends only the stored UserID.
        EXPECT_EQ(server.last("GetCarList.ashx")->form, (std::map<std::string, std::string> { { "UserID", "42" } }));

        // The progress message blocks the screen until the push.
        advance(1.9);
        // At 1.9 seconds nothing has been pushed yet, even though the reply has arrived.
        EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
        EXPECT_TRUE(hud().visible);
        EXPECT_EQ(hud().kind, HUDKind::Progress);
        EXPECT_EQ(hud().text, "正在加载···");
        EXPECT_TRUE(HUD::isModal());
        EXPECT_EQ(HUD::maskType(), HUDMaskType::Black);

        // The push happens at exactly 2 seconds.
        advance(0.1);
        EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC", c.screen }));
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(lastMove(navigation()), (NavigationMove { NavigationMove::Push, true, c.screen }));
        EXPECT_FALSE(hud().visible);
        if (auto addCar = topScreenAs<JTAddCarVC>()) {
            // The add-car screen opened from here has addOrUpdateOrQuery set to "3".
            EXPECT_EQ(addCar->addOrUpdateOrQuery(), "3");
        }

        // The opened screen's own requests land before the next case counts.
        startOver();
    }
}

// Four failure cases: code 0, code 2 even with a list, status 500, and code 1 with a result that
// is not a list. Each shows the same error after 2 seconds and pushes nothing.
TEST_F(Home, ViolationTileReportsAFailedCarListTwoSecondsLater)
{
    struct Case {
        const char* name;
        Reply reply;
    };
    const Case cases[] = {
        { "other code", Reply::envelope(0, "查询失败") },
        { "other code with a list", Reply::envelope(2, Json::array({ { { "CarID", "7" } } })) },
        { "transport failure", Reply::withStatus(500) },
        { "not a list", Reply::envelope(1, "oops") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn();
        server.reply("GetCarList.ashx", c.reply);
        start();
        ASSERT_TRUE(tapImage("home_08"));
        settle();
        advance(1.9);
        EXPECT_EQ(hud().kind, HUDKind::Progress);
        advance(0.1);
        EXPECT_TRUE(hud().visible);
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, "加载失败,请检查网络连接状况");
        // Five seconds later the error message has gone and the stack is unchanged.
        advance(5);
        EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
        EXPECT_FALSE(hud().visible);

        startOver();
    }
}

// Service call.

TEST_F(Home, ServiceRowShowsThePhoneAndCallsIt)
{
    start();
    ASSERT_TRUE(serviceRow());
    EXPECT_EQ(serviceRow()->phoneLabel()->text(), "4008201234");
    EXPECT_TRUE(isShown("4008201234"));
    ASSERT_TRUE(tap("联系客服"));
    // The tap opens a tel URL built from the shown number and pushes no screen.
    EXPECT_EQ(openedURLs(), std::vector<std::string> { "tel:4008201234" });
    EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
}

TEST_F(Home, ServiceCallWithoutAPhoneDoesNothing)
{
    server.reply("getservicephone.ashx", Reply::withStatus(500));
    start();
    // When the phone request fails, the label stays empty. The tap then opens nothing and shows no
    // message.
    EXPECT_TRUE(serviceRow()->phoneLabel()->text().empty());
    ASSERT_TRUE(tap("联系客服"));
    EXPECT_TRUE(openedURLs().empty());
    EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
    EXPECT_TRUE(HUD::history().empty());
}

TEST_F(Home, OnlyTheServiceRowShowsThePhoneAfterTheRowsAreDrawnAgain)
{
    start();
    // The rows are drawn twice more; the phone label must stay hidden on rows 1 to 3 and stay
    // shown only on the service row.
    home()->tableView()->reloadData();
    home()->tableView()->reloadData();
    for (int index = 1; index <= 3; ++index) {
        auto cell = row(index);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->phoneLabel()->isHidden()) << index;
    }
    EXPECT_FALSE(serviceRow()->phoneLabel()->isHidden());
    EXPECT_EQ(serviceRow()->titleName()->text(), "联系客服");
}

// Notice strip.

TEST_F(Home, NoticeStripShowsTheFirstNoticeOfPageOne)
{
    server.reply("GetNoticeList.ashx", Reply::envelope(1, Json::array({ notice("第一条"), notice("第二条") })));
    start();
    ASSERT_EQ(server.count("GetNoticeList.ashx"), 1u);
    // The notice list is asked for page 1 with TopOne set to 1.
    EXPECT_EQ(server.last("GetNoticeList.ashx")->form, (std::map<std::string, std::string> { { "PageNum", "1" }, { "TopOne", "1" } }));
    EXPECT_EQ(home()->advertiseLab()->text(), "第一条");
    EXPECT_TRUE(isShown("第一条"));
    // Only the first notice's title reaches the strip.
    EXPECT_FALSE(isShown("第二条"));
}

TEST_F(Home, NoticeStripStaysEmptyWithoutANotice)
{
    // An empty list, a refusal and a transport failure all leave the strip empty, with no message.
    const Reply replies[] = { Reply::envelope(1, Json::array()), Reply::envelope(0, "无"), Reply::withStatus(500) };
    for (const auto& reply : replies) {
        server.reply("GetNoticeList.ashx", reply);
        start();
        EXPECT_EQ(home()->advertiseLab()->text(), "");
        EXPECT_TRUE(HUD::history().empty());
        startOver();
    }
}

TEST_F(Home, TappingTheNoticeStripOpensTheNoticeList)
{
    start();
    ASSERT_TRUE(isShown("临牌业务办理时间调整"));
    ASSERT_TRUE(tap("临牌业务办理时间调整"));
    // runOwnWork lets the push triggered by the tap run. The push is not animated.
    runOwnWork();
    EXPECT_EQ(lastMove(navigation()), (NavigationMove { NavigationMove::Push, false, "JTAdvertiseVC" }));
    EXPECT_EQ(stack().back(), "JTAdvertiseVC");
}

// Banners.

TEST_F(Home, CarouselShowsPlaceholdersUntilBannersArrive)
{
    server.reply("GetBanners.ashx", Reply::envelope(1, Json::array({ banner("1", "代验车服务上线"), banner("2", "九折优惠") })));
    launch();
    // Before any reply, the carousel shows three "home_06" placeholders.
    EXPECT_EQ(home()->cycleView()->imagesGroup(), (std::vector<std::string> { "home_06", "home_06", "home_06" }));
    EXPECT_EQ(home()->cycleView()->autoScrollTimeInterval(), 1.5);
    settle();
    // After the reply, there is one entry per banner, and each entry is the empty picture name.
    EXPECT_EQ(home()->cycleView()->imagesGroup(), (std::vector<std::string> { "", "" }));
    ASSERT_EQ(home()->cycleArray().size(), 2u);
    EXPECT_EQ(home()->cycleArray()[1]->BannerName, "九折优惠");
}

TEST_F(Home, RefusedBannerReplyKeepsThePlaceholders)
{
    server.reply("GetBanners.ashx", Reply::envelope(0, "无"));
    start();
    // A refused reply keeps the three placeholders and stores no banner records.
    EXPECT_EQ(home()->cycleView()->imagesGroup().size(), 3u);
    EXPECT_TRUE(home()->cycleArray().empty());
}

TEST_F(Home, TappingABannerOpensItsPage)
{
    server.reply("GetBanners.ashx", Reply::envelope(1, Json::array({ banner("1", "代验车服务上线"), banner("2", "九折优惠") })));
    start();
    // Item 101 of the endless carousel (200 items) shows picture 101 mod 2 = 1.
    tapBanner(101);
    auto page = topScreenAs<JTCycleDetailVC>();
    ASSERT_TRUE(page);
    EXPECT_EQ(title(), "九折优惠");
    // The opened page is given the address of banner "2", the second banner.
    EXPECT_EQ(page->url(), "http://example.com/banner/2");
    EXPECT_EQ(lastMove(navigation()), (NavigationMove { NavigationMove::Push, false, "JTCycleDetailVC" }));
}

TEST_F(Home, TappingAPlaceholderBannerDoesNothing)
{
    server.reply("GetBanners.ashx", Reply::envelope(0, "无"));
    start();
    // Items 150 and 152 land on placeholders. With no banner records, there is nothing to open.
    tapBanner(150);
    tapBanner(152);
    EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
}

TEST_F(Home, AnEmptyBannerListLeavesNothingToTap)
{
    start();
    EXPECT_TRUE(home()->cycleView()->imagesGroup().empty());
    // Zero items, no page control and no timer mean the carousel cannot scroll. A tap and three
    // seconds of time push nothing.
    EXPECT_EQ(home()->cycleView()->totalItemsCount(), 0);
    EXPECT_FALSE(home()->cycleView()->pageControl());
    EXPECT_FALSE(home()->cycleView()->timer());
    tapBanner(0);
    advance(3);
    EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
}

}
