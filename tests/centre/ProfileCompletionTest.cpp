// The profile-completion menu in its two uses: the step after registration
// (no back button, the skip button to a fresh home screen with the user
// still signed in) and the ordinary menu of the user centre; and the three
// screens its rows open.

#include "support/app/AppTester.h"

#include "account/JTDataAdminVC.h"
#include "account/JTMyIDCardVC.h"
#include "account/KMMeAddressVC.h"
#include "account/KMUserCenterVC.h"
#include "app/JTHomeVC.h"
#include "base/KLAccountTool.h"
#include "base/PKBackItem.h"
#include "vehicles/JTDriveLicenceVC.h"
#include "platform/shell/Driver.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Account 42, with level 普通会员, is stored before each test, so the skip can be checked to leave the
// user signed in.
class ProfileCompletion : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json {
            { "UserID", "42" }, { "UserName", "13800000000" }, { "LevelInfo", Json::array({ { { "LevelName", "普通会员" } } }) } }));
    }

    // As the registration screen hands over: plain construction, flag 1,
    // pushed animated over what was there.
    std::shared_ptr<JTDataAdminVC> openAfterRegistration()
    {
        launch();
        settle();
        // Built without a back image, as after registration; flag 1 marks that use.
        auto menu = std::make_shared<JTDataAdminVC>();
        menu->setFlag(1);
        // The menu goes onto the app's own root stack. If the root is not a navigation controller,
        // this returns null, which the tests assert against.
        auto stack = std::dynamic_pointer_cast<NavigationController>(window()->rootViewController());
        if (!stack)
            return nullptr;
        stack->pushViewController(menu, true);
        settle();
        return menu;
    }

    // As the user centre opens it: back image, title, flag left at 0.
    std::shared_ptr<JTDataAdminVC> openFromCentre()
    {
        auto menu = std::make_shared<JTDataAdminVC>(Image::named("login_09"));
        menu->setTitle("资料管理");
        // Pushed without animation over a plain screen, so going back leaves PKViewController
        // alone on the stack.
        show(std::make_shared<PKViewController>())->pushViewController(menu, false);
        settle();
        return menu;
    }
};

TEST_F(ProfileCompletion, AfterRegistrationThereIsNoWayBackButTheSkipButton)
{
    auto menu = openAfterRegistration();
    ASSERT_TRUE(menu);
    // In this use the menu has no title.
    EXPECT_EQ(title(), "");
    EXPECT_TRUE(menu->navigationItem().hidesBackButton());
    EXPECT_FALSE(menu->navigationController()->navigationBar()->showsBackButton());
    EXPECT_FALSE(menu->leftView());
    EXPECT_TRUE(isShown("跳过完善资料"));
    // The button lies inside the visible view, above its bottom edge.
    auto skip = menu->skipButton();
    // The button spans 10 to 310 across and is 40 high from height - 50, so it ends 10 points
    // above the view's bottom edge.
    EXPECT_EQ(skip->frame(), (Rect { 10, menu->view()->height() - 50, 300, 40 }));
    EXPECT_LE(skip->frame().maxY(), menu->view()->bounds().maxY());
    EXPECT_EQ(skip->titleLabel()->font().size, 15);
    EXPECT_EQ(skip->backgroundColor(), Color::rgb(0, 175, 220));
}

TEST_F(ProfileCompletion, SkippingLandsOnAFreshHomeScreenStillSignedIn)
{
    auto menu = openAfterRegistration();
    ASSERT_TRUE(menu);
    // The home screen under the menu is kept, to show that skipping replaces it rather than
    // popping back to it.
    auto oldHome = std::dynamic_pointer_cast<NavigationController>(window()->rootViewController())->viewControllers().front();
    ASSERT_TRUE(tap("跳过完善资料"));
    settle();
    EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC" }));
    auto root = std::dynamic_pointer_cast<NavigationController>(window()->rootViewController());
    ASSERT_TRUE(root);
    EXPECT_NE(root->viewControllers().front(), oldHome);
    ASSERT_TRUE(KLAccountTool::GetAccount());
    EXPECT_EQ(KLAccountTool::GetAccount()->UserID.str(), "42");
    // The home screen's right button opens the user centre, not the login.
    ASSERT_TRUE(tapImage("home_03"));
    EXPECT_TRUE(topScreenIs<KMUserCenterVC>());
}

TEST_F(ProfileCompletion, FromTheUserCentreItIsAnOrdinaryMenu)
{
    auto menu = openFromCentre();
    EXPECT_EQ(title(), "资料管理");
    // Left unset, the flag stays 0.
    EXPECT_EQ(menu->flag(), 0);
    EXPECT_FALSE(menu->navigationItem().hidesBackButton());
    ASSERT_TRUE(menu->leftView());
    EXPECT_TRUE(menu->leftView()->isVisibleOnScreen());
    EXPECT_FALSE(isShown("跳过完善资料"));
    EXPECT_FALSE(menu->skipButton()->isVisibleOnScreen());
    ASSERT_TRUE(back());
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));
}

TEST_F(ProfileCompletion, ShowsTheThreeRowsInOrder)
{
    auto menu = openFromCentre();
    auto& table = *menu->tableView();
    // The table begins 10 points down and takes the rest of the view's height.
    EXPECT_EQ(table.frame(), (Rect { 0, 10, menu->view()->width(), menu->view()->height() - 10 }));
    EXPECT_FALSE(table.isScrollEnabled());
    ASSERT_EQ(table.numberOfRows(0), 3);
    const char* titles[] = { "驾驶证", "身份证", "收货地址管理" };
    for (int row = 0; row < 3; ++row) {
        auto cell = table.cellForRow(IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(), titles[row]);
        EXPECT_EQ(cell->accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
        EXPECT_EQ(table.rectForRow(IndexPath::forRow(row, 0)).height(), 45);
    }
}

TEST_F(ProfileCompletion, RowsOpenTheirScreensAndComeBackToTheMenu)
{
    struct Case {
        const char* row;
        const char* screen;
        const char* title; // "" when the opened screen titles itself
    };
    const Case cases[] = {
        { "驾驶证", "JTDriveLicenceVC", "驾驶证" },
        { "身份证", "JTMyIDCardVC", "" },
        { "收货地址管理", "KMMeAddressVC", "" },
    };
    // Both uses are checked. below records the stack on top of which each row's screen must be
    // pushed.
    for (bool afterRegistration : { true, false }) {
        auto menu = afterRegistration ? openAfterRegistration() : openFromCentre();
        ASSERT_TRUE(menu);
        auto below = stack();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.row) + (afterRegistration ? " after registration" : " from the centre"));
            ASSERT_TRUE(tap(c.row));
            settle();
            auto expected = below;
            expected.push_back(c.screen);
            EXPECT_EQ(stack(), expected);
            EXPECT_EQ(snapshot().navigation->moves().back(), (NavigationMove { NavigationMove::Push, true, c.screen }));
            // A case checks the title only when it gives one.
            if (*c.title) {
                EXPECT_EQ(title(), c.title);
            }
            ASSERT_TRUE(back());
            settle();
            EXPECT_EQ(topScreen(), menu);
            // The menu's rows are not left highlighted.
            EXPECT_FALSE(menu->tableView()->indexPathForSelectedRow());
        }
        // The menu's state is as before: the skip button only after registration.
        EXPECT_EQ(isShown("跳过完善资料"), afterRegistration);
    }
}

TEST_F(ProfileCompletion, TheAddressListGetsTheMenusBackItemAndListMode)
{
    auto menu = openFromCentre();
    // Before any row is opened, the menu has no back item of its own.
    EXPECT_FALSE(menu->navigationItem().backBarButtonItem());
    ASSERT_TRUE(tap("收货地址管理"));
    settle();
    auto addresses = topScreenAs<KMMeAddressVC>();
    ASSERT_TRUE(addresses);
    // The address list is opened with neither a back image nor a delegate, so it runs as a list
    // and not as a picker.
    EXPECT_FALSE(addresses->backimage());
    EXPECT_FALSE(addresses->delegate());
    EXPECT_EQ(addresses->tableView()->style(), TableViewStyle::Grouped);
    auto item = menu->navigationItem().backBarButtonItem();
    ASSERT_TRUE(item);
    // Opening the address list gives the menu a back item whose title is shifted by
    // PKBackItem::kTitleOffset and which has a picture for the normal state.
    EXPECT_EQ(item->backButtonTitlePositionAdjustment(), (Point { PKBackItem::kTitleOffset, 0 }));
    ASSERT_TRUE(item->backButtonBackgroundImage(ControlState::Normal));
    EXPECT_TRUE(menu->navigationController()->navigationBar()->showsBackButton());
    ASSERT_TRUE(back());
    EXPECT_EQ(topScreen(), menu);
}

}
