// The payment screen as a user meets it: the amount and the three methods,
// paying from the wallet balance, and the confirmation after a success that
// another part of the app reports.

#include "PayTestSupport.h"
#include "support/app/AppTester.h"

#include "base/KLAccountTool.h"
#include "base/PKNotifications.h"
#include "payment/KMGoToPayVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// Each test starts with an account holding a stored balance of 12.5 and opens the pay screen
// through open(); navigation_ keeps the stack of the latest open() so a test can pop the screen or
// read the stack.
class PaymentScreen : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // 12.5 is the balance the first test expects to see on the balance row.
        signIn("12.5");
    }

    // Replaces the saved account, and the balance goes into the record as the given text, so tests
    // can store an empty or non-numeric balance and see how the screen reads it.
    void signIn(const std::string& balance)
    {
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(
            Json { { "UserID", "42" }, { "UserName", "13800000000" }, { "UserWalletMoney", balance } }));
    }

    // As an order screen opens it: over the home screen, animated.
    std::shared_ptr<KMGoToPayVC> open(const std::string& price, std::optional<std::string> category = "2", int flag = 0)
    {
        auto pay = std::make_shared<KMGoToPayVC>(Image::named("login_09"));
        // The price passes through Money::parseOrZero here, so the screen is handed a Money value
        // and never the text.
        pay->setAllPrice(Money::parseOrZero(price));
        pay->setOrderNo("T20261212001");
        // With no category the setter is skipped and the screen's category stays unset, the state
        // the ignored-success test relies on.
        if (category)
            pay->setCategoryID(*category);
        pay->setFlag(flag);
        // A plain PKViewController is the root, so the pay screen has a screen below it; after a
        // balance payment the stack is expected to hold only this root.
        navigation_ = show(std::make_shared<PKViewController>());
        navigation_->pushViewController(pay, true);
        // Runs pending work so the animated push has finished before the caller looks at the
        // screen.
        settle();
        return pay;
    }

    // Replaced by every open(), so in a loop only the latest stack is kept.
    std::shared_ptr<NavigationController> navigation_;
};

// With the default flag the Alipay row is chosen and the pay method is "1"; the balance line shows
// the 12.5 saved in SetUp, and the price 1.5 appears with two decimals.
TEST_F(PaymentScreen, ShowsTheAmountAndTheThreeMethodsWithTheStoredBalance)
{
    auto pay = open("1.5");
    EXPECT_EQ(title(), "支付");
    for (const char* text : { "请支付", "￥1.50", "支付方式", "支付宝支付", "微信支付", "账户余额", "已安装支付宝客户端的用户使用",
             "已安装微信客户端的用户使用", "用账户的余额直接支付", "剩余12.5元", "立即支付" })
        EXPECT_TRUE(isShown(text)) << text;
    EXPECT_EQ(pay->selectedRow(), KMGoToPayVC::AlipayRow);
    EXPECT_EQ(pay->payMethod(), "1");
}

TEST_F(PaymentScreen, FlagPreselectsTheMethodAndTheChoiceFollowsTheTaps)
{
    struct Case {
        int flag;
        int preselected;
    };
    // Flag 1 preselects the balance row; 0 and an unknown 7 both fall back to the Alipay row.
    for (auto c : { Case { 0, KMGoToPayVC::AlipayRow }, Case { 1, KMGoToPayVC::BalanceRow }, Case { 7, KMGoToPayVC::AlipayRow } }) {
        SCOPED_TRACE(c.flag);
        auto pay = open("3", "1", c.flag);
        EXPECT_EQ(pay->selectedRow(), c.preselected);
        paytest::chooseMethod(*this, *pay, KMGoToPayVC::WeChatRow);
        EXPECT_EQ(pay->payMethod(), "2");
        EXPECT_TRUE(pay->selectBtn()->isSelected());
        // Exactly one radio button is on.
        int selected = 0;
        // Rows 0 to 2 of section 1 are the method rows; counting selected buttons across all of
        // them shows the preselected button was turned off, not only the tapped one turned on.
        for (int row = 0; row < 3; ++row) {
            for (const auto& view : pay->tableView()->cellForRow(IndexPath::forRow(row, 1))->contentView()->subviews())
                if (auto button = std::dynamic_pointer_cast<Button>(view))
                    selected += button->isSelected();
        }
        EXPECT_EQ(selected, 1);
    }
}

TEST_F(PaymentScreen, BalancePaymentIsRefusedWhenTheStoredBalanceIsShort)
{
    struct Case {
        const char* price;
        const char* balance;
        bool sent;
    };
    // An equal balance passes, so a balance is refused only when it is below the price; the
    // expected refusal in the float case shows the comparison keeps the last fen.
    const Case cases[] = {
        { "12.5", "12.5", true }, // an equal balance is enough
        { "12.51", "12.5", false }, // one fen short
        { "200000.01", "200000.01", true },
        { "200000.01", "200000.00", false },
        // In single precision these two are one number.
        { "16777216.01", "16777216", false },
        { "1", "", false }, // nothing stored counts as 0
        { "1", "abc", false }, // a balance that is not an amount counts as 0
        { "0.5", "3元", false },
    };
    // One reply is set for all cases; only whether a request was sent is checked, not how it ends.
    server.reply("PayProcess.ashx", Reply::envelope(0, ""));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.balance) + " for " + c.price);
        signIn(c.balance);
        // Clearing the recorded requests and the HUD for each case makes the count and the HUD
        // text belong to this case alone.
        server.clear();
        HUD::reset();
        auto pay = open(c.price, "3");
        paytest::chooseMethod(*this, *pay, KMGoToPayVC::BalanceRow);
        tap("立即支付");
        settle();
        EXPECT_EQ(server.count("PayProcess.ashx"), c.sent ? 1u : 0u);
        if (!c.sent) {
            EXPECT_EQ(hud().text, "余额不足,无法支付");
        }
    }
}

// A price of zero or below is refused before any method acts: an error HUD with kUnpayableText, no
// request of any kind, and the pay screen still on top.
TEST_F(PaymentScreen, NoMethodIsAskedToPayNothingOrLess)
{
    // A balance of 100 covers every price here, so a refusal cannot come from the balance check.
    signIn("100");
    for (const char* price : { "0", "-5" }) {
        for (int row : { KMGoToPayVC::AlipayRow, KMGoToPayVC::WeChatRow, KMGoToPayVC::BalanceRow }) {
            SCOPED_TRACE(std::string(price) + " by row " + std::to_string(row));
            server.clear();
            HUD::reset();
            auto pay = open(price, "1");
            paytest::chooseMethod(*this, *pay, row);
            tap("立即支付");
            settle();
            EXPECT_EQ(hud().kind, HUDKind::Error);
            EXPECT_EQ(hud().text, KMGoToPayVC::kUnpayableText);
            EXPECT_TRUE(server.requests().empty());
            EXPECT_TRUE(topScreenIs<KMGoToPayVC>());
        }
    }
}

// Result 1 is the server's success; the form carries the signed-in user, PayMethod "3" for the
// balance, and the order number and category from open(), and the screen is then popped back to
// the root.
TEST_F(PaymentScreen, BalancePaymentConfirmsTheOrderAndGoesHome)
{
    server.reply("PayProcess.ashx", Reply::envelope(1, ""));
    auto pay = open("10", "4");
    paytest::chooseMethod(*this, *pay, KMGoToPayVC::BalanceRow);
    tap("立即支付");
    settle();
    auto sent = server.last("PayProcess.ashx");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->form, (std::map<std::string, std::string> { { "UserID", "42" }, { "PayMethod", "3" },
                              { "OrderNo", "T20261212001" }, { "CategoryID", "4" } }));
    EXPECT_EQ(stack(), std::vector<std::string> { "PKViewController" });
}

// One screen serves all three cases in turn, so each failure must leave the pay button usable; the
// final count of 3 shows every tap sent again.
TEST_F(PaymentScreen, RefusedFailedOrLateBalanceConfirmationIsToldAndMayBeSentAgain)
{
    struct Case {
        const char* name;
        Reply reply;
        const char* told;
    };
    const Case cases[] = {
        // A refusal is told in the server's words.
        { "refused", Reply::envelope(0, "余额不足"), "余额不足" },
        { "server error", Reply::withStatus(500), "支付失败" },
        { "no answer in time", Reply::envelope(1, "").delayed(5), "支付失败" },
    };
    // The 0.3 timeout is far below the reply's delay of 5, so the third case fails by timing out;
    // it and the server error share the generic text, while a refusal shows the server's own
    // words.
    HttpClient::setDefaultTimeout(0.3);
    auto pay = open("10", "2");
    paytest::chooseMethod(*this, *pay, KMGoToPayVC::BalanceRow);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HUD::reset();
        server.reply("PayProcess.ashx", c.reply);
        tap("立即支付");
        settle();
        EXPECT_TRUE(topScreenIs<KMGoToPayVC>());
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.told);
    }
    EXPECT_EQ(server.count("PayProcess.ashx"), 3u);
}

// The second tap comes before settle(), while the first request is still unanswered, and sends
// nothing; once the refusal arrives, a third tap sends the second request.
TEST_F(PaymentScreen, ASecondTapWhileTheBalancePaymentIsOutPaysOnce)
{
    // A refusal keeps the screen open, which the third tap needs.
    server.reply("PayProcess.ashx", Reply::envelope(0, "余额不足"));
    auto pay = open("10", "2");
    paytest::chooseMethod(*this, *pay, KMGoToPayVC::BalanceRow);
    ASSERT_TRUE(tap("立即支付"));
    ASSERT_TRUE(tap("立即支付"));
    settle();
    EXPECT_EQ(server.count("PayProcess.ashx"), 1u);
    HUD::reset();
    ASSERT_TRUE(tap("立即支付"));
    settle();
    EXPECT_EQ(server.count("PayProcess.ashx"), 2u);
}

// The notification's object is an unrelated pointer, so the screen neither confirms the order nor
// leaves.
TEST_F(PaymentScreen, ASuccessPostedForNoHandOverOfThisScreenConfirmsNothing)
{
    server.reply("PayProcess.ashx", Reply::envelope(1, ""));
    auto pay = open("8", "1");
    paytest::chooseMethod(*this, *pay, KMGoToPayVC::WeChatRow);
    int poster = 0; // the application delegate, say
    NotificationCenter::defaultCenter().post(PKFreshPaySuccessNotification, &poster);
    settle();
    EXPECT_TRUE(topScreenIs<KMGoToPayVC>());
    EXPECT_EQ(server.count("PayProcess.ashx"), 0u);
}

// Even a notification with a null object sends nothing while no category is set.
TEST_F(PaymentScreen, SuccessIsIgnoredWhileTheOrderKindIsUnset)
{
    open("8", std::nullopt);
    NotificationCenter::defaultCenter().post(PKFreshPaySuccessNotification, nullptr);
    settle();
    EXPECT_TRUE(topScreenIs<KMGoToPayVC>());
    EXPECT_EQ(server.count("PayProcess.ashx"), 0u);
}

// Popping without animation must release the screen: the expired weak pointer shows nothing else
// holds it, and an observer count of 0 after a post shows its observer went with it.
TEST_F(PaymentScreen, LeavingWithTheBackButtonSendsNothingAndStopsObserving)
{
    std::weak_ptr<KMGoToPayVC> weak = open("8", "2");
    navigation_->popViewController(false);
    settle();
    EXPECT_TRUE(weak.expired());
    NotificationCenter::defaultCenter().post(PKFreshPaySuccessNotification, nullptr);
    settle();
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(PKFreshPaySuccessNotification), 0u);
    EXPECT_EQ(server.count("PayProcess.ashx"), 0u);
}

}
