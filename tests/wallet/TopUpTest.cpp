// Topping up the wallet: the amount menu and the top-up order. Its
// confirmation after a payment app's success is tested with the payments
// (tests/pay), which hand orders to the payment apps.

#include "support/app/AppTester.h"
#include "support/app/SeedData.h"

#include "base/KLAccountTool.h"
#include "base/PKNotifications.h"
#include "payment/JTGoTopUpVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

class TopUp : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // The confirmation call would succeed if made, so AFailedOrderStartsNoPayment can detect
        // any confirmation by counting requests.
        server.reply("PayProcess.ashx", Reply::envelope(1, "ok"));
    }

    void prepareApp() override
    {
        seed::storeWalletUser("100");
    }

    std::shared_ptr<JTGoTopUpVC> open()
    {
        auto screen = std::make_shared<JTGoTopUpVC>(Image::named("login_09"));
        // The top-up screen is pushed without animation above two plain screens, and settle()
        // waits for it to load.
        navigation_ = show(std::make_shared<PKViewController>());
        navigation_->pushViewController(std::make_shared<PKViewController>(), false);
        navigation_->pushViewController(screen, false);
        settle();
        return screen;
    }

    // The amount row's opener is a clear button without a title, laid over
    // the field that shows the prompt: a finger on the prompt lands on it.
    void chooseAmount(JTGoTopUpVC& screen, const std::string& item)
    {
        // After a choice the row shows the amount instead of the prompt, so the tap goes to
        // whichever text is shown.
        auto shown = screen.labPayNum()->text();
        ASSERT_TRUE(tap(shown.empty() ? "请选择充值金额" : shown));
        settle();
        ASSERT_TRUE(tap(item));
        advance(1);
        settle();
    }

    std::shared_ptr<NavigationController> navigation_;
};

TEST_F(TopUp, WithoutAnAmountNothingIsSent)
{
    auto screen = open();
    EXPECT_EQ(title(), "充值");
    // The screen opens with category "6" and the first payment row selected, and the account
    // balance is not offered as a way to pay.
    EXPECT_EQ(screen->CategoryID(), "6");
    EXPECT_EQ(screen->selectedRow(), 0);
    EXPECT_TRUE(isShown("支付宝支付"));
    EXPECT_TRUE(isShown("微信支付"));
    EXPECT_FALSE(isShown("账户余额"));
    ASSERT_TRUE(tap("立即充值"));
    // The error is checked before settle(), which shows it appears as soon as the button is
    // tapped.
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_EQ(hud().text, "请选择充值金额");
    settle();
    EXPECT_EQ(server.count("AddDeposit.ashx"), 0u);
}

TEST_F(TopUp, AChosenAmountIsShownAndSentInWholeYuan)
{
    // Each case holds the menu item, the expected price, the text shown in the row, and the Fee
    // sent.
    const std::tuple<const char*, Money, const char*, const char*> cases[] = {
        { "300 元", Money::fromYuan(300), "￥300.00", "300" },
        { "1200 元", Money::fromYuan(1200), "￥1200.00", "1200" },
        { "5100 元", Money::fromYuan(5100), "￥5100.00", "5100" },
    };
    auto screen = open();
    // Each order is refused so the screen stays and the next amount can be chosen on it.
    server.reply("AddDeposit.ashx", Reply::envelope(0, "busy"));
    for (const auto& [item, price, shown, fee] : cases) {
        SCOPED_TRACE(item);
        chooseAmount(*screen, item);
        EXPECT_EQ(screen->allPrice(), price);
        EXPECT_EQ(screen->labPayNum()->text(), shown);
        ASSERT_TRUE(tap("立即充值"));
        settle();
        ASSERT_TRUE(server.last("AddDeposit.ashx"));
        EXPECT_EQ(server.last("AddDeposit.ashx")->form, (std::map<std::string, std::string> { { "UserID", "42" }, { "Fee", fee } }));
        // Clears the last failure message before the next case.
        HUD::reset();
    }
}

TEST_F(TopUp, AFailedOrderStartsNoPayment)
{
    // Any reply other than code 1 with a non-blank string Result is a failure, and the screen's
    // order number stays empty.
    const std::pair<const char*, Reply> cases[] = {
        { "another code", Reply::envelope(0, "busy") },
        { "transport failure", Reply::withStatus(500) },
        { "no order number", Reply::envelope(1, "") },
        { "a blank order number", Reply::envelope(1, "  ") },
        { "a null order number", Reply::envelope(1, nullptr) },
        { "an order number that is a number", Reply::envelope(1, 12345) },
        { "an order number that is a record", Reply::envelope(1, Json { { "OrderNo", "D1" } }) },
        { "no Result at all", Reply::json({ { "Code", 1 } }) },
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        server.reply("AddDeposit.ashx", reply);
        auto screen = open();
        chooseAmount(*screen, "500 元");
        ASSERT_TRUE(tap("立即充值"));
        settle();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, "充值下单失败");
        EXPECT_EQ(screen->orderNo(), "");
        // A success elsewhere is not this screen's to confirm.
        NotificationCenter::defaultCenter().post(PKFreshPaySuccessNotification);
        settle();
        EXPECT_EQ(server.count("PayProcess.ashx"), 0u);
        EXPECT_TRUE(topScreenIs<JTGoTopUpVC>());
        startOver();
    }
}

TEST_F(TopUp, ASecondTapWhileTheOrderIsBeingMadeMakesNoSecondOrder)
{
    auto screen = open();
    server.reply("AddDeposit.ashx", Reply::envelope(0, "busy"));
    chooseAmount(*screen, "300 元");
    ASSERT_TRUE(tap("立即充值"));
    // The second tap comes before settle(), while the first request is still outstanding, and must
    // not send another order.
    ASSERT_TRUE(tap("立即充值"));
    settle();
    EXPECT_EQ(server.count("AddDeposit.ashx"), 1u);
    // Once the reply is in, the user may try again.
    HUD::reset();
    ASSERT_TRUE(tap("立即充值"));
    settle();
    EXPECT_EQ(server.count("AddDeposit.ashx"), 2u);
}

}
