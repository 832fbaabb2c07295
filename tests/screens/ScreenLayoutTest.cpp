// Where screens land on the phone's screen: a pushed screen's view fills the
// screen under the translucent bar, so a screen's coordinates are the
// screen's (y 64 is just below the bar), and the list that fills a screen is
// inset by the bar. One case per kind of screen: a form (with the keyboard
// up), a list, a map with its suggestion menu, segments over a list, a menu
// opened under its row, panels and strips placed below the bar, and a long
// notice read to its end. Every position is taken in window coordinates, as
// a finger or an eye meets it.

#include "support/app/AppTester.h"

#include "account/JTChangeNickNameVC.h"
#include "account/JTChangePwdVC.h"
#include "account/LoginVC.h"
#include "account/RegisterVC.h"
#include "app/JTAdvertiseModel.h"
#include "app/JTAdvertiseVC.h"
#include "app/JTHomeVC.h"
#include "app/JTSearchMapVC.h"
#include "app/KMAdvertiseDetailVC.h"
#include "base/KLAccountTool.h"
#include "base/PKChooserView.h"
#include "payment/JTBankCardManageVC.h"
#include "payment/JTGoTopUpVC.h"
#include "payment/JTMyOrderVC.h"
#include "platform/device/MapView.h"
#include "platform/device/PlaceSearch.h"
#include "platform/shell/Driver.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "vehicles/JTCarInfoVC.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// The y where a pushed screen's content starts under the bar. The literal 64 in the rects below is
// the same value.
constexpr double kBarBottom = NavigationBar::kContentTop;

// Fixture adding a signed-in user, a way to push a screen with a title and settle it, and the
// keyboard's top edge.
class ScreenLayout : public AppTester {
protected:
    // Saves an account built from JSON, so screens that need a signed-in user can be pushed
    // directly. Tests repeat it after startOver.
    void signIn()
    {
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(
            Json { { "UserID", "42" }, { "UserName", "13800000000" }, { "UserNickName", "小王" }, { "UserWalletMoney", "100" } }));
    }

    // An empty title keeps whatever title the screen sets for itself. Settling after the push
    // makes frames final before a test reads them.
    template<typename Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen, const std::string& title = {})
    {
        if (!title.empty())
            screen->setTitle(title);
        showPushed(screen);
        settle();
        return screen;
    }

    // The keyboard's top in window coordinates. A field must end at or above it to be seen while
    // typing.
    static double keyboardTop() { return Keyboard::frame().minY(); }
};

// --- Forms ---

TEST_F(ScreenLayout, LoginKeepsItsFieldsBelowTheBarAndItsButtonsAboveTheKeyboard)
{
    // The login screen is reached from the tab. Its view fills the whole 320 by 568 window from y
    // 0, under the translucent bar, and the phone field sits at y 100, 36 points below the bar.
    launch();
    settle();
    ASSERT_TRUE(tap("个人中心"));
    settle();
    auto login = topScreenAs<LoginVC>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->view()->frameInWindow(), (Rect { 0, 0, 320, 568 }));
    EXPECT_EQ(login->phoneNumberTextefiled()->frameInWindow(), (Rect { 40, 100, 240, 44 }));

    // The field is found by its exact placeholder, leading spaces included. Typing into it raises
    // the keyboard.
    ASSERT_TRUE(type("  请输入您的手机号", "13800000000"));
    ASSERT_TRUE(Keyboard::isVisible());
    // 登 录 shows whole above the keyboard, 注 册 starts above it.
    EXPECT_LE(login->loginButton()->frameInWindow().maxY(), keyboardTop());
    EXPECT_LT(login->registerButton()->frameInWindow().minY(), keyboardTop());
}

// For each password field in turn, typing must lift the form so the field sits between the bar and
// the keyboard. Ending editing must put the view back at y 0, so the second field is lifted from
// the rest position, not from the first field's lift.
TEST_F(ScreenLayout, RegistrationLiftsTheFieldBeingTypedClearOfTheKeyboardAndBackToTheTop)
{
    launch();
    settle();
    ASSERT_TRUE(tap("个人中心"));
    settle();
    ASSERT_TRUE(tap("注    册"));
    settle();
    auto form = topScreenAs<RegisterVC>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->phoneNumberTextefiled()->frameInWindow().minY(), 100);

    for (auto field : { form->passwordTextefiled(), form->rPasswordTextefiled() }) {
        ASSERT_TRUE(type(field->placeholder(), "123456"));
        Rect typed = field->frameInWindow();
        EXPECT_GE(typed.minY(), kBarBottom) << field->placeholder();
        EXPECT_LE(typed.maxY(), keyboardTop()) << field->placeholder();
        ASSERT_TRUE(endEditing());
        EXPECT_EQ(form->view()->frameInWindow().minY(), 0) << field->placeholder();
    }
}

// Two screens checked from a fresh start each. The nickname strip at 84 is 20 below the bar, the
// field 10 into it at 94, and the save button at 174, written as 84 + 50 + 40. The password table
// starts at 70 and is not scrolled.
TEST_F(ScreenLayout, StripsAndTablesPlacedBelowTheBarLandWhereTheirScreensPutThem)
{
    signIn();
    auto nickname = push(std::make_shared<JTChangeNickNameVC>(Image::named("login_09")), "修改昵称");
    // The strip at 84, the field 10 into it.
    EXPECT_EQ(nickname->textName()->frameInWindow(), (Rect { 20, 94, 280, 30 }));
    EXPECT_EQ(nickname->saveButton()->frameInWindow().minY(), 84 + 50 + 40);

    startOver();
    signIn();
    auto password = push(std::make_shared<JTChangePwdVC>(Image::named("login_09")), "修改密码");
    EXPECT_EQ(password->tableView()->frameInWindow(), (Rect { 0, 70, 320, 150 }));
    EXPECT_EQ(password->tableView()->contentOffset().y, 0);
}

TEST_F(ScreenLayout, TheCarPanelOpensTwentyPointsBelowTheBar)
{
    signIn();
    auto info = std::make_shared<JTCarInfoVC>();
    auto car = recordFromJson<JTMyCarListModel>(
        Json { { "CarID", "101" }, { "CarNo", "沪A12345" }, { "QueryProvince", "上海" }, { "carorg", "shanghai" } });
    info->setModel(car);
    push(info, "车辆信息");
    // 64 + 20 = 84 in window coordinates.
    EXPECT_EQ(info->form().carInfoView()->frameInWindow().minY(), kBarBottom + 20);
}

// --- Lists ---

TEST_F(ScreenLayout, AListThatFillsTheScreenShowsItsFirstRowBelowTheBarAndScrollsItsLastIntoView)
{
    // Twenty notices from the fake server, more than one screen of rows, so the last one has to be
    // scrolled to.
    Json notices = Json::array();
    for (int i = 1; i <= 20; ++i)
        notices.push_back({ { "NoticeID", std::to_string(i) }, { "NoticeTitle", "公告" + std::to_string(i) }, { "NoticeAddtime", "2026-12-01" } });
    server.reply("GetNoticeList.ashx", Reply::envelope(1, notices));
    auto list = push(std::make_shared<JTAdvertiseVC>(Image::named("login_09")), "公告");
    auto table = list->tableView();
    // The table fills the window under the bar, and its top inset brings the first row's top down
    // to the bar's bottom.
    EXPECT_EQ(table->frameInWindow(), (Rect { 0, 0, 320, 568 }));
    auto first = table->cellForRow(IndexPath::forRow(0, 0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frameInWindow().minY(), kBarBottom);

    // A row scrolled up under the bar is out of sight, and read so.
    table->setContentOffset({ 0, 10 });
    EXPECT_FALSE(isShown("公告1"));
    EXPECT_TRUE(isShown("公告2"));
    table->setContentOffset({ 0, -kBarBottom });

    // Scrolls with the wheel until the maximum offset. A failed scroll stops the test rather than
    // looping.
    while (table->contentOffset().y < table->maximumContentOffset().y)
        ASSERT_TRUE(scrollDown());
    auto last = table->cellForRow(IndexPath::forRow(19, 0));
    ASSERT_TRUE(last);
    EXPECT_LE(last->frameInWindow().maxY(), 568);
    EXPECT_GE(last->frameInWindow().minY(), kBarBottom);
}

// The segments run from 64 to 109 (45 tall), and the table fills the rest: 568 - 109 = 459.
// Because the table starts below the bar, it gets no top inset.
TEST_F(ScreenLayout, OrdersShowTheirSegmentsJustBelowTheBarAndTheListRightUnderThem)
{
    signIn();
    server.reply("GetTrafficOrderList.ashx", Reply::envelope(1, Json::array()));
    auto orders = push(std::make_shared<JTMyOrderVC>(Image::named("login_09")), "我的订单");
    EXPECT_EQ(orders->segmentState()->frameInWindow(), (Rect { 0, 64, 320, 45 }));
    Rect list = orders->tableView()->frameInWindow();
    EXPECT_EQ(list, (Rect { 0, 109, 320, 459 }));
    // Not under the bar, so not inset by it.
    EXPECT_EQ(orders->tableView()->contentInset().top, 0);
}

// --- Menus under their rows ---

TEST_F(ScreenLayout, TheTopUpAndBankMenusOpenRightUnderTheRowsThatOpenThem)
{
    signIn();
    auto topUp = push(std::make_shared<JTGoTopUpVC>(Image::named("login_09")), "充值");
    ASSERT_TRUE(tap("请选择充值金额"));
    ASSERT_TRUE(topUp->chooserList());
    auto amountRow = topUp->tableView()->cellForRow(IndexPath::forRow(0, 0));
    ASSERT_TRUE(amountRow);
    // Up to the grouped list's hairline of a section header.
    EXPECT_NEAR(topUp->chooserList()->frameInWindow().minY(), amountRow->frameInWindow().maxY(), 0.5);

    startOver();
    signIn();
    auto bank = push(std::make_shared<JTBankCardManageVC>(Image::named("login_09")), "绑定银行卡");
    ASSERT_TRUE(tap("银行名称"));
    ASSERT_TRUE(bank->chooserList());
    auto bankRow = bank->tableView()->cellForRow(IndexPath::forRow(0, 0));
    ASSERT_TRUE(bankRow);
    EXPECT_NEAR(bank->chooserList()->frameInWindow().minY(), bankRow->frameInWindow().maxY(), 0.5);
}

// --- The map ---

TEST_F(ScreenLayout, TheMapFillsTheScreenBelowTheBarWithTheSuggestionsUnderTheField)
{
    // The map is pushed onto the home screen's stack and fills the window below the bar: 568 - 64
    // = 504 high.
    auto map = std::make_shared<JTSearchMapVC>(Image::named("login_09"));
    show(std::make_shared<JTHomeVC>())->pushViewController(map, true);
    settle();
    EXPECT_EQ(map->mapView()->frameInWindow(), (Rect { 0, 64, 320, 504 }));

    ASSERT_TRUE(type("请输入地址关键字", "人民"));
    // Place searches are held until answered. Answering the latest one by its number with a single
    // tip makes the suggestion menu appear.
    auto waiting = PlaceSearch::pending();
    ASSERT_FALSE(waiting.empty());
    PlaceSearch::answer(waiting.back().number, PlaceSearchAnswer::withTips({ { "人民广场", "人民大道120号", "黄浦区", "上海", MapCoordinate { 31.2304, 121.4737 } } }));
    settle();
    ASSERT_TRUE(map->chooserList());
    Rect menu = map->chooserList()->frameInWindow();
    // The menu is 160 wide, centred (80 + 160 + 80 = 320), with its top at 64. The field must end
    // at or above the menu's top, so the menu never covers it.
    EXPECT_EQ(menu, (Rect { 80, 64, 160, 150 }));
    EXPECT_LE(map->textKeys()->frameInWindow().maxY(), menu.minY());
}

// --- A long notice ---

class LongNotice : public ScreenLayout {
protected:
    // Eighty numbered paragraphs plus an end marker make the text far taller than its view. With
    // no title passed, push keeps the screen's own.
    std::shared_ptr<KMAdvertiseDetailVC> open()
    {
        std::string content;
        for (int i = 1; i <= 80; ++i)
            content += "第" + std::to_string(i) + "段：道路施工期间请绕行。\n";
        content += "全文完";
        auto notice = recordFromJson<JTAdvertiseModel>(
            Json { { "NoticeTitle", "道路施工公告" }, { "NoticeAddtime", "2026-12-01 09:00" }, { "NoticeContent", content } });
        auto screen = std::make_shared<KMAdvertiseDetailVC>(Image::named("login_09"));
        screen->setAdvertise(notice);
        return push(screen);
    }

    // Whether the text's last line lies inside the view's visible part.
    static bool showsTheEnd(const TextView& text)
    {
        double end = text.contentSize().height - text.textContainerInset().bottom;
        double shownBottom = text.contentOffset().y + text.height();
        return end <= shownBottom + 0.5 && text.contentSize().height > text.height();
    }
};

TEST_F(LongNotice, TitleSitsFivePointsBelowTheBarAndTheTextEndsAtTheScreensBottom)
{
    auto screen = open();
    // The title starts 5 below the bar at 69 and is 40 tall. The text begins 1.5 under it at 110.5
    // and runs to the window's bottom at 568.
    EXPECT_EQ(screen->titleLabel()->frameInWindow(), (Rect { 0, 69, 320, 40 }));
    auto text = screen->contentTextView();
    EXPECT_EQ(text->frameInWindow().minY(), 69 + 40 + 1.5);
    EXPECT_EQ(text->frameInWindow().maxY(), 568);
    EXPECT_GT(text->contentSize().height, text->height());
    EXPECT_EQ(text->contentOffset().y, 0);
}

TEST_F(LongNotice, ScrollingDownReadsItToItsEnd)
{
    auto screen = open();
    auto text = screen->contentTextView();
    ASSERT_FALSE(showsTheEnd(*text));
    // At most 100 wheel steps, so a text that never reaches its end fails instead of hanging. More
    // than one step shows a single notch doesn't jump to the end.
    int steps = 0;
    for (; text->contentOffset().y < text->maximumContentOffset().y && steps < 100; ++steps)
        ASSERT_TRUE(scrollDown());
    EXPECT_GT(steps, 1);
    EXPECT_TRUE(showsTheEnd(*text));
    EXPECT_EQ(text->contentOffset().y, text->maximumContentOffset().y);
}

TEST_F(LongNotice, AFingerDragsItToItsEndAndNoFurther)
{
    auto screen = open();
    auto text = screen->contentTextView();
    // Oversized drags clamp: 100000 up stops at the maximum offset, and the same distance down
    // returns exactly to 0.
    ASSERT_TRUE(text->userDrag({ 0, -100000 }));
    EXPECT_TRUE(showsTheEnd(*text));
    EXPECT_EQ(text->contentOffset().y, text->maximumContentOffset().y);
    ASSERT_TRUE(text->userDrag({ 0, 100000 }));
    EXPECT_EQ(text->contentOffset().y, 0);
}

TEST_F(LongNotice, TheWindowsWheelAndDragMoveTheTextUnderThePointer)
{
    auto screen = open();
    auto text = screen->contentTextView();
    Rect shown = text->frameInWindow();
    Point middle { shown.midX(), shown.midY() };
    // The driver sends input the way the window does. A 40-point move at the text's middle moves
    // the offset by exactly 40.
    Driver driver;
    // A notch of the wheel down, as the window sends it.
    ASSERT_TRUE(driver.dragAt(middle, { 0, -40 }).ok());
    EXPECT_EQ(text->contentOffset().y, 40);
    ASSERT_TRUE(driver.dragAt(middle, { 0, -100000 }).ok());
    EXPECT_TRUE(showsTheEnd(*text));
}

}
