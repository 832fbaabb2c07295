// Which payment successes tell the server an order is paid (PayProcess.ashx).
// The payment apps return to this app through URLs that any app could open,
// so a success counts only as the answer to the order a screen handed over:
// once, from the payment app it went to, with the method it was paid with.

#include "PayTestSupport.h"
#include "support/app/AppTester.h"
#include "support/app/SeedData.h"

#include "app/AppDelegate.h"
#include "base/KLAccountTool.h"
#include "base/PKNotifications.h"
#include "payment/JTGoTopUpVC.h"
#include "payment/KMGoToPayVC.h"
#include "payment/KMPayment.h"
#include "payment/PaymentHandOver.h"
#include "payment/payRequsestHandler.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

const std::string kAppId = AppDelegate::kWeChatAppId;
const std::string kWeChatSuccess = kAppId + "://pay/?returnKey=&ret=0";
const std::string kAlipaySuccess = "zudozizaraVI://safepay/?resultStatus=9000&memo=&result=";

class PaymentConfirmation : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        AlipayBridge::reset();
        WeChatBridge::reset();
        PaymentHandOver::reset();
        saved_ = KMPayment::alipayMerchant();
        KMPayment::setAlipayMerchant({ "2088307153180362", "pay@quelvo.com", paytest::merchantKey().pkcs8Base64 });
        payRequsestHandler::setUnifiedOrderURL(server.baseURL() + "unifiedorder");
        server.reply("unifiedorder",
            Reply::raw(paytest::unifiedOrderReply({ { "return_code", "SUCCESS" }, { "result_code", "SUCCESS" },
                                                      { "prepay_id", "wx201612121" }, { "appid", kAppId }, { "mch_id", "8450617293" } },
                           KMPayment::kWeChatApiKey),
                "text/xml"));
        server.reply("PayProcess.ashx", Reply::envelope(1, ""));
        seed::storeWalletUser("1");
        // The application delegate receives the URLs the payment apps return
        // with, as on the phone; the home screen is not needed here.
        Application::shared().setDelegate(std::make_shared<AppDelegate>());
        WeChatBridge::registerApp(kAppId, AppDelegate::kWeChatDescription);
        navigation_ = show(std::make_shared<PKViewController>());
    }
    void TearDown() override
    {
        KMPayment::setAlipayMerchant(saved_);
        payRequsestHandler::setUnifiedOrderURL(payRequsestHandler::kDefaultUnifiedOrderURL);
        AlipayBridge::reset();
        WeChatBridge::reset();
        PaymentHandOver::reset();
        AppTester::TearDown();
    }

    std::shared_ptr<KMGoToPayVC> openPayment(const std::string& orderNo = "T88", std::int64_t yuan = 8)
    {
        auto pay = std::make_shared<KMGoToPayVC>(Image::named("login_09"));
        pay->setAllPrice(Money::fromYuan(yuan));
        pay->setOrderNo(orderNo);
        pay->setCategoryID("2");
        navigation_->pushViewController(pay, false);
        settle();
        return pay;
    }

    void choose(KMGoToPayVC& pay, int row)
    {
        auto cell = pay.tableView()->cellForRow(IndexPath::forRow(row, 1));
        ASSERT_TRUE(cell);
        for (const auto& view : cell->contentView()->subviews())
            if (auto radio = std::dynamic_pointer_cast<Button>(view))
                radio->sendActions(ControlEvent::TouchUpInside);
    }

    void payWith(KMGoToPayVC& pay, int row)
    {
        choose(pay, row);
        ASSERT_TRUE(tap("立即支付"));
        settle();
    }

    // The payment app opens this app with `url`, through the older hand-over.
    void returnWith(const std::string& url)
    {
        Application::shared().deliverURL(url, "com.example.payapp");
        settle();
    }

    std::size_t confirmations() const { return server.count("PayProcess.ashx"); }

    KMPayment::AlipayMerchant saved_;
    std::shared_ptr<NavigationController> navigation_;
};

TEST_F(PaymentConfirmation, EachPaymentAppsSuccessConfirmsItsHandOverOnceWithItsMethod)
{
    struct Case {
        const char* name;
        int row;
        std::string success;
        const char* payMethod;
        const char* message;
    };
    const Case cases[] = {
        { "Alipay", KMGoToPayVC::AlipayRow, kAlipaySuccess, "1", "支付成功" },
        { "WeChat Pay", KMGoToPayVC::WeChatRow, kWeChatSuccess, "2", "支付结果: 成功!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clear();
        auto pay = openPayment();
        payWith(*pay, c.row);
        // Choosing the balance afterwards must not have the wallet pay too.
        choose(*pay, KMGoToPayVC::BalanceRow);
        returnWith(c.success);
        EXPECT_EQ(hud().text, c.message);
        EXPECT_EQ(stack(), std::vector<std::string> { "PKViewController" });
        ASSERT_EQ(confirmations(), 1u);
        EXPECT_EQ(server.last("PayProcess.ashx")->form,
            (std::map<std::string, std::string> { { "UserID", "42" }, { "PayMethod", c.payMethod }, { "OrderNo", "T88" }, { "CategoryID", "2" } }));

        // The same success again is a replay: nothing is shown or sent.
        HUD::reset();
        returnWith(c.success);
        EXPECT_EQ(confirmations(), 1u);
        EXPECT_FALSE(hud().visible);
    }
}

TEST_F(PaymentConfirmation, ASuccessWithNothingHandedOverConfirmsNothing)
{
    struct Case {
        const char* name;
        std::function<void(KMGoToPayVC&)> before;
        std::string success;
    };
    const Case cases[] = {
        { "a screen that never paid", [](KMGoToPayVC&) { }, kWeChatSuccess },
        { "after the balance was short", [this](KMGoToPayVC& pay) { payWith(pay, KMGoToPayVC::BalanceRow); }, kWeChatSuccess },
        { "Alipay's answer to a WeChat hand-over", [this](KMGoToPayVC& pay) { payWith(pay, KMGoToPayVC::WeChatRow); },
            kAlipaySuccess },
        { "WeChat's answer to an Alipay hand-over", [this](KMGoToPayVC& pay) { payWith(pay, KMGoToPayVC::AlipayRow); },
            kWeChatSuccess },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaymentHandOver::reset();
        AlipayBridge::reset();
        auto pay = openPayment("T88", 30);
        c.before(*pay);
        HUD::reset();
        returnWith(c.success);
        // A success posted with no hand-over at all is no answer either.
        NotificationCenter::defaultCenter().post(PKFreshPaySuccessNotification, nullptr);
        settle();
        EXPECT_TRUE(topScreenIs<KMGoToPayVC>());
        EXPECT_EQ(confirmations(), 0u);
        EXPECT_NE(hud().kind, HUDKind::Success);
        navigation_->popToRootViewController(false);
        settle();
    }
}

TEST_F(PaymentConfirmation, OnlyTheScreenThatHandedTheOrderOverConfirms)
{
    // A top-up screen that never paid lies under the payment screen that did.
    auto topUp = std::make_shared<JTGoTopUpVC>(Image::named("login_09"));
    navigation_->pushViewController(topUp, false);
    settle();
    auto pay = openPayment("T90");
    payWith(*pay, KMGoToPayVC::WeChatRow);
    returnWith(kWeChatSuccess);
    ASSERT_EQ(confirmations(), 1u);
    EXPECT_EQ(server.last("PayProcess.ashx")->field("OrderNo"), "T90");
    EXPECT_EQ(server.last("PayProcess.ashx")->field("CategoryID"), "2");
}

TEST_F(PaymentConfirmation, ATopUpConfirmsTheOrderItHandedOver)
{
    struct Case {
        int row;
        std::string success;
        const char* payMethod;
    };
    const Case cases[] = { { 0, kAlipaySuccess, "1" }, { 1, kWeChatSuccess, "2" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payMethod);
        server.clear();
        server.replySequence("AddDeposit.ashx", { Reply::envelope(1, "D100"), Reply::envelope(1, "D101") });
        auto topUp = std::make_shared<JTGoTopUpVC>(Image::named("login_09"));
        navigation_->pushViewController(topUp, false);
        settle();
        topUp->btnDrugClick();
        settle();
        ASSERT_TRUE(tap("700 元"));
        advance(1);
        settle();
        topUp->btnCheck(c.row);
        // Each tap creates its own order; the later one is handed over and paid.
        ASSERT_TRUE(tap("立即充值"));
        settle();
        ASSERT_TRUE(tap("立即充值"));
        settle();
        returnWith(c.success);
        EXPECT_EQ(stack(), std::vector<std::string> { "PKViewController" });
        ASSERT_EQ(confirmations(), 1u);
        EXPECT_EQ(server.last("PayProcess.ashx")->form,
            (std::map<std::string, std::string> { { "UserID", "42" }, { "PayMethod", c.payMethod }, { "OrderNo", "D101" }, { "CategoryID", "6" } }));
    }
}

TEST_F(PaymentConfirmation, OnlyTheAppsOwnResultURLsWithAReadableCodeAreResults)
{
    struct Case {
        const char* name;
        int row;
        std::string url;
    };
    const Case cases[] = {
        { "a code past any integer", KMGoToPayVC::WeChatRow, kAppId + "://pay/?ret=4294967296" },
        { "a code with a sign", KMGoToPayVC::WeChatRow, kAppId + "://pay/?ret=+0" },
        { "a code with letters", KMGoToPayVC::WeChatRow, kAppId + "://pay/?ret=0x0" },
        { "a code with a blank", KMGoToPayVC::WeChatRow, kAppId + "://pay/?ret=%200" },
        { "no code", KMGoToPayVC::WeChatRow, kAppId + "://pay/?returnKey=" },
        { "two codes", KMGoToPayVC::WeChatRow, kAppId + "://pay/?ret=-2&ret=0" },
        { "another app's scheme", KMGoToPayVC::WeChatRow, "wx0000000000000000://pay/?ret=0" },
        { "another host", KMGoToPayVC::WeChatRow, kAppId + "://oauth/?ret=0" },
        { "Alipay's host under another scheme", KMGoToPayVC::AlipayRow, "evilapp://safepay/?resultStatus=9000&memo=&result=" },
        { "Alipay's scheme with another host", KMGoToPayVC::AlipayRow, "zudozizaraVI://safepay.example/?resultStatus=9000" },
        { "two Alipay statuses", KMGoToPayVC::AlipayRow, "zudozizaraVI://safepay/?resultStatus=6001&resultStatus=9000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clear();
        PaymentHandOver::reset();
        AlipayBridge::reset();
        auto pay = openPayment();
        payWith(*pay, c.row);
        HUD::reset();
        returnWith(c.url);
        EXPECT_TRUE(topScreenIs<KMGoToPayVC>());
        EXPECT_EQ(confirmations(), 0u);
        EXPECT_FALSE(hud().visible);
        // The hand-over still waits for its real answer.
        returnWith(c.row == KMGoToPayVC::AlipayRow ? kAlipaySuccess : kWeChatSuccess);
        EXPECT_EQ(confirmations(), 1u);
        EXPECT_EQ(stack(), std::vector<std::string> { "PKViewController" });
    }
}

}
