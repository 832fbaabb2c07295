// The user centre as a signed-in user meets it: the header filled from the
// stored account and refreshed on every return, the six rows and the
// screens they open, and the header's way to the user information.

#include "support/app/AppTester.h"

#include "account/JTAboutVC.h"
#include "account/JTChangePwdVC.h"
#include "account/JTDataAdminVC.h"
#include "account/JTUserInfoVC.h"
#include "account/KMUserCenterVC.h"
#include "base/KLAccountTool.h"
#include "payment/JTMyOrderVC.h"
#include "payment/JTWalletVC.h"
#include "vehicles/JTMyCarVC.h"
#include "platform/shell/Driver.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// An account record with id 42 and phone 13800000000. The nickname, levels and icon URL vary, and
// the icon URL is empty unless one is given.
Json account(const std::string& nickName, Json levels, const std::string& icon = "")
{
    return {
        { "UserID", "42" }, { "UserName", "13800000000" }, { "UserNickName", nickName }, { "UserIcon", icon },
        { "LevelInfo", std::move(levels) },
    };
}

// A single level; the header is expected to show its LevelName as "等级: 金卡会员".
Json goldLevel() { return Json::array({ { { "LevelID", "2" }, { "LevelName", "金卡会员" }, { "LevelDiscount", "0.9" } } }); }

void store(const Json& user)
{
    KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(user));
}

class UserCentre : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // The image loader is reset both before and after each test, so a picture fetched in one
        // test is not reused in another.
        ImageLoader::shared().reset();
        store(account("小明", goldLevel()));
    }
    void TearDown() override
    {
        // settle lets pending picture loads finish before the loader is reset.
        settle();
        ImageLoader::shared().reset();
        AppTester::TearDown();
    }

    // As the home screen opens it: its right bar button.
    std::shared_ptr<KMUserCenterVC> openCentre()
    {
        launch();
        settle();
        if (!tapImage("home_03"))
            return nullptr;
        settle();
        return topScreenAs<KMUserCenterVC>();
    }

    // Serves a solid PNG that is width pixels wide and 3 high, and returns its URL. The width lets
    // a test tell which picture the avatar holds.
    std::string servePicture(const std::string& path, int width)
    {
        server.serveFile(path, Image::solid(width, 3, Color::rgb(0, 175, 220))->pngData(), "image/png");
        return server.urlFor(path);
    }
};

TEST_F(UserCentre, HeaderShowsTheStoredAccount)
{
    // Replaces SetUp's account with one that has an icon URL, before the app opens the centre.
    store(account("小明", goldLevel(), servePicture("/icons/42.png", 9)));
    auto centre = openCentre();
    ASSERT_TRUE(centre);
    EXPECT_EQ(title(), "个人中心");
    EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC", "KMUserCenterVC" }));
    EXPECT_TRUE(isShown("小明"));
    EXPECT_TRUE(isShown("等级: 金卡会员"));
    // The phone number is the button's title with a leading space, next to the user_14 image.
    EXPECT_EQ(centre->userTel()->titleForState(ControlState::Normal), " 13800000000");
    EXPECT_EQ(centre->userTel()->imageForState(ControlState::Normal)->name(), "user_14");
    EXPECT_FALSE(centre->userTel()->adjustsImageWhenHighlighted());
    EXPECT_EQ(centre->bgImage()->imageName(), "user_01");
    // The avatar replaces its placeholder with the served picture.
    ASSERT_TRUE(centre->icon()->image());
    EXPECT_EQ(centre->icon()->image()->pixelWidth(), 9);
    EXPECT_EQ(centre->icon()->cornerRadius(), 30);
    EXPECT_TRUE(centre->icon()->clipsToBounds());
    // It sends no request of its own, neither on showing nor on returning.
    server.clear();
    ASSERT_TRUE(tap("关于"));
    ASSERT_TRUE(back());
    settle();
    for (const auto& request : server.requests())
        EXPECT_EQ(request.method, "GET") << request.path;
}

TEST_F(UserCentre, HeaderGeometryFollowsTheScreenWidth)
{
    auto centre = openCentre();
    ASSERT_TRUE(centre);
    auto& table = *centre->tableview();
    // Section 0's header is 136 high, which leaves 10 points under the 126-high background; the
    // other sections' headers are 5 high.
    EXPECT_EQ(centre->heightForHeader(table, 0), 136);
    EXPECT_EQ(centre->heightForHeader(table, 1), 5);
    EXPECT_EQ(centre->heightForHeader(table, 2), 5);
    EXPECT_EQ(centre->bgImage()->frame(), (Rect { 0, 0, 320, 126 }));
    // On a 320-wide screen the 60 by 60 avatar sits at x 25, and the three text lines sit at x
    // 105, 20 apart from y 33.
    EXPECT_EQ(centre->icon()->frame(), (Rect { 25, 33, 60, 60 }));
    EXPECT_EQ(centre->userName()->frame(), (Rect { 105, 33, 150, 20 }));
    EXPECT_EQ(centre->userLevel()->frame(), (Rect { 105, 53, 150, 20 }));
    EXPECT_EQ(centre->userTel()->frame(), (Rect { 105, 73, 150, 20 }));
    EXPECT_EQ(table.rectForRow(IndexPath::forRow(0, 0)).y(), 136);
    EXPECT_EQ(table.rectForRow(IndexPath::forRow(0, 0)).height(), 44);
    // The list fills the view below the bar.
    EXPECT_EQ(table.frame(), centre->view()->bounds());
}

TEST_F(UserCentre, RowsAreGroupedInThreeSections)
{
    auto centre = openCentre();
    ASSERT_TRUE(centre);
    auto& table = *centre->tableview();
    // Four rows come first, then 修改密码 alone, then 关于 alone.
    ASSERT_EQ(table.numberOfSections(), 3);
    const std::vector<std::vector<std::pair<std::string, std::string>>> expected {
        { { "user_03", "我的订单" }, { "user_04", "我的钱包" }, { "user_05", "资料管理" }, { "user_06", "我的车辆" } },
        { { "user_08", "修改密码" } },
        { { "user_09", "关于" } },
    };
    for (int section = 0; section < 3; ++section) {
        ASSERT_EQ(table.numberOfRows(section), static_cast<int>(expected[section].size())) << section;
        for (int row = 0; row < table.numberOfRows(section); ++row) {
            auto cell = table.cellForRow(IndexPath::forRow(row, section));
            ASSERT_TRUE(cell) << section << "/" << row;
            EXPECT_EQ(cell->imageView()->imageName(), expected[section][row].first);
            EXPECT_EQ(cell->textLabel()->text(), expected[section][row].second);
            EXPECT_EQ(cell->selectionStyle(), TableViewCellSelectionStyle::None);
            EXPECT_EQ(cell->accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
        }
    }
}

TEST_F(UserCentre, EachRowOpensItsScreenWithoutAnimationTitledWithTheRowsText)
{
    struct Case {
        const char* row;
        const char* screen;
    };
    const Case cases[] = {
        { "我的订单", "JTMyOrderVC" },
        { "我的钱包", "JTWalletVC" },
        { "资料管理", "JTDataAdminVC" },
        { "我的车辆", "JTMyCarVC" },
        { "修改密码", "JTChangePwdVC" },
        { "关于", "JTAboutVC" },
    };
    // The centre is opened once; each case goes back to it before the next tap.
    ASSERT_TRUE(openCentre());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(tap(c.row));
        settle();
        EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC", "KMUserCenterVC", c.screen }));
        // The centre pushes every one of its screens without animation.
        EXPECT_EQ(snapshot().navigation->moves().back(), (NavigationMove { NavigationMove::Push, false, c.screen }));
        EXPECT_EQ(title(), c.row);
        auto opened = std::dynamic_pointer_cast<PKViewController>(topScreen());
        ASSERT_TRUE(opened);
        ASSERT_TRUE(opened->backimage());
        EXPECT_EQ(opened->backimage()->name(), "login_09");
        ASSERT_TRUE(back());
        settle();
        ASSERT_TRUE(topScreenIs<KMUserCenterVC>());
    }
}

TEST_F(UserCentre, ProfileRowOpensAnOrdinaryMenuWithBackButtonAndNoSkip)
{
    ASSERT_TRUE(openCentre());
    ASSERT_TRUE(tap("资料管理"));
    auto menu = topScreenAs<JTDataAdminVC>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->flag(), 0);
    EXPECT_FALSE(menu->navigationItem().hidesBackButton());
    EXPECT_TRUE(menu->leftView() && menu->leftView()->isVisibleOnScreen());
    EXPECT_FALSE(isShown("跳过完善资料"));
    EXPECT_TRUE(isShown("驾驶证"));
}

TEST_F(UserCentre, AboutShowsNothingButTitleAndBackButton)
{
    ASSERT_TRUE(openCentre());
    ASSERT_TRUE(tap("关于"));
    EXPECT_EQ(screenText(), "[@login_09 返回] 关于\n");
}

TEST_F(UserCentre, AccountWithoutNicknameOrLevelStillShowsThePhone)
{
    // An empty nickname and no levels leave both labels empty.
    store(account("", Json::array()));
    auto centre = openCentre();
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->userName()->text(), "");
    EXPECT_EQ(centre->userLevel()->text(), "");
    EXPECT_EQ(centre->userTel()->titleForState(ControlState::Normal), " 13800000000");
    // No image at the icon URL: the placeholder stays.
    ASSERT_TRUE(centre->icon()->image());
    // With an empty icon URL, the user_02 placeholder remains.
    EXPECT_EQ(centre->icon()->imageName(), "user_02");
}

TEST_F(UserCentre, ReturningShowsTheAccountAsStoredMeanwhile)
{
    auto centre = openCentre();
    ASSERT_TRUE(centre);
    ASSERT_TRUE(tap("关于"));
    // Another screen (the nickname or the wallet) saves a changed account.
    auto changed = account("大明", Json::array({ { { "LevelName", "银卡会员" } } }), servePicture("/icons/new.png", 5));
    changed["UserName"] = "13900000000";
    store(changed);
    ASSERT_TRUE(back());
    settle();
    EXPECT_TRUE(isShown("大明"));
    EXPECT_FALSE(isShown("小明"));
    EXPECT_TRUE(isShown("等级: 银卡会员"));
    EXPECT_EQ(centre->userTel()->titleForState(ControlState::Normal), " 13900000000");
    ASSERT_TRUE(centre->icon()->image());
    EXPECT_EQ(centre->icon()->image()->pixelWidth(), 5);

    // A nickname emptied meanwhile leaves the one shown.
    ASSERT_TRUE(tap("关于"));
    // With the nickname emptied, 大明 stays on screen while the level is still updated to 金卡会员.
    store(account("", goldLevel()));
    ASSERT_TRUE(back());
    EXPECT_TRUE(isShown("大明"));
    EXPECT_TRUE(isShown("等级: 金卡会员"));
}

TEST_F(UserCentre, HeaderPictureAndPhoneButtonOpenTheUserInformation)
{
    struct Case {
        const char* name;
        std::function<bool()> tapIt;
    };
    const Case cases[] = {
        { "header picture", [this] { return tapImage("user_01"); } },
        { "phone button", [this] { return tap("13800000000"); } },
    };
    auto centre = openCentre();
    ASSERT_TRUE(centre);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.tapIt());
        settle();
        EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC", "KMUserCenterVC", "JTUserInfoVC" }));
        EXPECT_EQ(snapshot().navigation->moves().back(), (NavigationMove { NavigationMove::Push, false, "JTUserInfoVC" }));
        EXPECT_EQ(title(), "个人资料");
        auto info = topScreenAs<JTUserInfoVC>();
        ASSERT_TRUE(info && info->backimage());
        EXPECT_EQ(info->backimage()->name(), "login_09");
        ASSERT_TRUE(back());
        settle();
    }
}

TEST_F(UserCentre, WithoutAStoredAccountTheHeaderStaysEmptyAndNothingBreaks)
{
    // The home screen never opens it so; shown directly it must still work.
    KLAccountTool::SaveAccount(nullptr);
    // Built with the back image and shown directly, with no account stored.
    auto centre = std::make_shared<KMUserCenterVC>(Image::named("login_09"));
    show(centre);
    settle();
    EXPECT_EQ(centre->userName()->text(), "");
    // With no account stored, the phone title is empty, yet the rows still show.
    EXPECT_EQ(centre->userTel()->titleForState(ControlState::Normal), "");
    EXPECT_TRUE(isShown("我的订单"));
}

}
