// Paying against the local operator server and its payment apps' stand-ins,
// as carapp does: the answer the window's question and the terminal's `pay`
// both give (PaymentAnswers), two payment apps on one payment screen, a
// result link that another app opens, a restart between the hand-over and
// the answer, and a notice the server refuses before it takes it. The money
// is read back from the server.

#include "PayTestSupport.h"
#include "support/app/AppTester.h"

#include "app/AppDelegate.h"
#include "base/KLAccountTool.h"
#include "base/PKConfig.h"
#include "payment/KMGoToPayVC.h"
#include "payment/KMPayment.h"
#include "payment/PaymentHandOver.h"
#include "payment/payRequsestHandler.h"
#include "platform/foundation/Record.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/shell/PaymentAnswers.h"
#include "platform/ui/Application.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "sandbox/OperatorServer.h"
#include "sandbox/PaymentApps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace platform;

namespace {

class PaymentAppsRoad : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        KMPayment::setAlipayMerchant({ sandbox::PaymentApps::kOperatorAlipayPartner, "pay@quelvo.com", paytest::merchantKey().pkcs8Base64 });
        startServer();
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "1" }, { "UserWalletMoney", "268.50" } }));
        startApp();
    }
    void TearDown() override
    {
        navigation_.reset();
        AppTester::TearDown();
        operatorServer_.reset();
    }

    // carapp's own server, keeping its state in the data folder.
    void startServer()
    {
        operatorServer_.reset();
        operatorServer_ = std::make_unique<sandbox::OperatorServer>(sandbox::OperatorServer::defaultScenarioDir(), dataDirectory / "sandbox");
        operatorServer_->start();
        operatorServer_->registerAlipayMerchant(sandbox::PaymentApps::kOperatorAlipayPartner, paytest::merchantKey().publicPem);
        setServerBaseURL(operatorServer_->baseURL());
        payRequsestHandler::setUnifiedOrderURL(operatorServer_->unifiedOrderURL());
    }

    // The app as carapp starts it: the delegate, and the payment apps at
    // the server's origin.
    void startApp()
    {
        Application::shared().setDelegate(std::make_shared<AppDelegate>());
        WeChatBridge::registerApp(AppDelegate::kWeChatAppId, AppDelegate::kWeChatDescription);
        AlipayBridge::setStandIn(operatorServer_->paymentAppsURL());
        WeChatBridge::setStandIn(operatorServer_->paymentAppsURL());
        navigation_ = show(std::make_shared<PKViewController>());
    }

    Json call(const std::string& handler, const Params& form)
    {
        auto reply = Json::parse(operatorServer_->answer(handler, form), nullptr, false);
        return reply.is_object() ? reply : Json::object();
    }
    std::string balance() { return call("GetUserInfo.ashx", { { "UserID", "1" } })["Result"][0].value("UserWalletMoney", ""); }
    std::string topUpOrder()
    {
        auto reply = call("AddDeposit.ashx", { { "UserID", "1" }, { "Fee", "300" } });
        EXPECT_EQ(reply.value("Code", 0), 1) << reply.dump();
        return reply.value("Result", "");
    }

    // An inspection of 沪A12345 at the server's price, 180.00.
    std::string inspectionOrder()
    {
        auto reply = call("AddValidateCar.ashx",
            { { "UserID", "1" }, { "Fee", "180.00" }, { "CarNo", "沪A12345" }, { "CategoryID", "1" }, { "Speed", "1" },
                { "ImageCode1", "20160301101010123" }, { "ImageCode2", "20160301101010456" }, { "UserName", "陈" },
                { "Address", "上海市浦东新区" }, { "Tel", "13800000000" } });
        EXPECT_EQ(reply.value("Code", 0), 1) << reply.dump();
        return reply.value("Result", "");
    }
    std::size_t walletRecords() { return call("GetWalletList.ashx", { { "UserID", "1" }, { "PageNum", "1" } })["Result"].size(); }

    std::shared_ptr<KMGoToPayVC> openPayment(const std::string& orderNo, Money price = Money::fromYuan(300), const std::string& categoryID = "6")
    {
        auto pay = std::make_shared<KMGoToPayVC>(Image::named("login_09"));
        pay->setAllPrice(price);
        pay->setOrderNo(orderNo);
        pay->setCategoryID(categoryID);
        navigation_->pushViewController(pay, false);
        settle();
        return pay;
    }
    void payWith(KMGoToPayVC& pay, int row)
    {
        paytest::chooseMethod(*this, pay, row);
        ASSERT_TRUE(tap("立即支付"));
        settle();
    }
    // What the window's 成功 does, and `pay alipay 9000` / `pay wechat 0`.
    std::string answer(int row, bool success = true)
    {
        auto error = row == KMGoToPayVC::WeChatRow ? PaymentAnswers::answerWeChat(success ? 0 : -1)
                                                   : PaymentAnswers::answerAlipay(success ? "9000" : "4000");
        settle();
        return error;
    }
    std::string paidWith(const std::string& orderNo)
    {
        for (const char* method : { "1", "2" }) {
            auto reply = call("PayProcess.ashx", { { "UserID", "1" }, { "PayMethod", method }, { "OrderNo", orderNo }, { "CategoryID", "6" } });
            if (reply.value("Code", 0) == 1)
                return method;
        }
        return "unpaid";
    }

    std::unique_ptr<sandbox::OperatorServer> operatorServer_;
    std::shared_ptr<NavigationController> navigation_;
};

struct AppCase {
    const char* name;
    int row;
    const char* method;
    const char* success;
};
const AppCase kApps[] = {
    { "Alipay", KMGoToPayVC::AlipayRow, "1", "支付成功" },
    { "WeChat Pay", KMGoToPayVC::WeChatRow, "2", "支付结果: 成功!" },
};

TEST_F(PaymentAppsRoad, TheWindowsAnswerPaysThroughTheStandInAndIsConfirmed)
{
    for (const auto& c : kApps) {
        SCOPED_TRACE(c.name);
        HUD::reset();
        auto orderNo = topUpOrder();
        auto pay = openPayment(orderNo);
        payWith(*pay, c.row);
        EXPECT_TRUE(c.row == KMGoToPayVC::AlipayRow ? AlipayBridge::hasPaymentInProgress() : WeChatBridge::isWaiting());
        EXPECT_EQ(answer(c.row), "");
        EXPECT_EQ(hud().text, c.success);
        EXPECT_EQ(stack(), std::vector<std::string> { "PKViewController" });
        EXPECT_TRUE(PaymentHandOver::unconfirmed().empty());
        EXPECT_TRUE(PaymentHandOver::waiting().empty());
        EXPECT_EQ(paidWith(orderNo), c.method);
    }
    EXPECT_EQ(balance(), "868.50");
}

TEST_F(PaymentAppsRoad, SwitchingPaymentAppsOnOneScreenClosesTheFirstAndPaysOnce)
{
    auto orderNo = topUpOrder();
    auto pay = openPayment(orderNo);
    payWith(*pay, KMGoToPayVC::AlipayRow);
    ASSERT_TRUE(AlipayBridge::hasPaymentInProgress());
    payWith(*pay, KMGoToPayVC::WeChatRow);
    EXPECT_EQ(hud().text, "已取消支付宝中未完成的付款");
    EXPECT_FALSE(AlipayBridge::hasPaymentInProgress());
    ASSERT_TRUE(WeChatBridge::isWaiting());
    ASSERT_EQ(PaymentHandOver::waiting().size(), 1u);
    EXPECT_EQ(PaymentHandOver::waiting()[0].app, PaymentHandOver::App::WeChat);

    // The Alipay app no longer holds it: nothing to pay there.
    EXPECT_NE(answer(KMGoToPayVC::AlipayRow), "");
    EXPECT_EQ(answer(KMGoToPayVC::WeChatRow), "");
    EXPECT_EQ(hud().text, "支付结果: 成功!");
    EXPECT_EQ(paidWith(orderNo), "2");
    EXPECT_EQ(balance(), "568.50");
    auto records = call("GetWalletList.ashx", { { "UserID", "1" }, { "PageNum", "1" } })["Result"];
    EXPECT_EQ(records.size(), 1u) << records.dump();

    // Paid and confirmed: a new payment of it is refused where it is paid.
    auto again = openPayment(orderNo);
    payWith(*again, KMGoToPayVC::AlipayRow);
    // The Alipay app refuses it: whatever its user answers, it fails.
    EXPECT_EQ(answer(KMGoToPayVC::AlipayRow), "");
    EXPECT_EQ(hud().text, "支付失败");
    EXPECT_EQ(balance(), "568.50");
}

// The wallet pays at once: what waits at a payment app for the same order is
// closed there first, so the order's money moves once.
TEST_F(PaymentAppsRoad, PayingFromTheWalletClosesThePaymentWaitingAtAPaymentAppAndPaysOnce)
{
    const struct {
        const char* name;
        int row;
        const char* closed;
    } cases[] = {
        { "Alipay", KMGoToPayVC::AlipayRow, "已取消支付宝中未完成的付款" },
        { "WeChat Pay", KMGoToPayVC::WeChatRow, "已取消微信支付中未完成的付款" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The wallet holds enough for each case's order.
        auto topUp = openPayment(topUpOrder());
        payWith(*topUp, KMGoToPayVC::AlipayRow);
        ASSERT_EQ(answer(KMGoToPayVC::AlipayRow), "");
        HUD::reset();
        auto orderNo = inspectionOrder();
        auto before = Money::parseOrZero(balance());
        auto records = walletRecords();
        auto pay = openPayment(orderNo, Money::fromYuan(180), "3");
        payWith(*pay, c.row);
        ASSERT_EQ(PaymentHandOver::waiting().size(), 1u);

        payWith(*pay, KMGoToPayVC::BalanceRow);
        EXPECT_NE(std::find(HUD::history().begin(), HUD::history().end(), HUDMessage { HUDKind::Info, c.closed }), HUD::history().end());
        EXPECT_FALSE(AlipayBridge::hasPaymentInProgress());
        EXPECT_FALSE(WeChatBridge::isWaiting());
        EXPECT_TRUE(PaymentHandOver::waiting().empty());
        EXPECT_EQ(stack(), std::vector<std::string> { "PKViewController" });
        EXPECT_EQ(before - Money::parseOrZero(balance()), Money::fromYuan(180));

        // The payment app no longer holds it: nothing is paid there, and
        // nothing comes back to the wallet.
        EXPECT_NE(answer(c.row), "");
        EXPECT_TRUE(PaymentHandOver::unconfirmed().empty());
        EXPECT_EQ(before - Money::parseOrZero(balance()), Money::fromYuan(180));
        EXPECT_EQ(walletRecords(), records + 1);
    }
}

TEST_F(PaymentAppsRoad, AResultLinkAnotherAppOpensNeitherConsumesNorConfirmsAPayment)
{
    const std::string links[] = { "zudozizaraVI://safepay/?resultStatus=9000&memo=&result=",
        std::string(AppDelegate::kWeChatAppId) + "://pay/?ret=0" };
    for (const auto& c : kApps) {
        SCOPED_TRACE(c.name);
        auto orderNo = topUpOrder();
        auto pay = openPayment(orderNo);
        payWith(*pay, c.row);
        auto delegate = std::dynamic_pointer_cast<AppDelegate>(Application::shared().delegate());
        for (const auto& link : links) {
            // The terminal's openurl, and a link opened by some other app.
            delegate->openURL(link, OpenURLOptions {});
            Application::shared().deliverURL(link, "com.example.browser");
            settle();
        }
        EXPECT_TRUE(topScreenIs<KMGoToPayVC>());
        EXPECT_EQ(PaymentHandOver::waiting().size(), 1u);
        EXPECT_TRUE(PaymentHandOver::unconfirmed().empty());
        EXPECT_EQ(paidWith(orderNo), "unpaid");

        EXPECT_EQ(answer(c.row), "");
        EXPECT_EQ(hud().text, c.success);
        EXPECT_EQ(paidWith(orderNo), c.method);
    }
}

TEST_F(PaymentAppsRoad, APaymentHandedOverBeforeARestartIsAnsweredAfterIt)
{
    for (const auto& c : kApps) {
        SCOPED_TRACE(c.name);
        auto orderNo = topUpOrder();
        auto pay = openPayment(orderNo);
        payWith(*pay, c.row);
        pay.reset();
        navigation_.reset();

        // The app and its server stop, and start again on the same data.
        restart();
        startServer();
        startApp();
        EXPECT_EQ(PaymentHandOver::waiting().size(), 1u);
        EXPECT_EQ(answer(c.row), "");
        EXPECT_EQ(hud().text, c.success);
        EXPECT_TRUE(PaymentHandOver::waiting().empty());
        EXPECT_TRUE(PaymentHandOver::unconfirmed().empty());
        EXPECT_EQ(paidWith(orderNo), c.method);
    }
}

TEST_F(PaymentAppsRoad, AConfirmationRefusedUntilTheNoticeArrivesIsKeptToldOnceAndConfirmedLater)
{
    auto open = std::make_shared<std::atomic<bool>>(false);
    operatorServer_->setNoticeGate([open] { return open->load(); });
    for (const auto& c : kApps) {
        SCOPED_TRACE(c.name);
        *open = false;
        HUD::reset();
        auto orderNo = topUpOrder();
        auto pay = openPayment(orderNo);
        payWith(*pay, c.row);
        EXPECT_EQ(answer(c.row), "");
        // Told once, in the server's words; kept.
        auto told = std::string(c.method) == "1" ? "未收到支付宝的付款通知" : "未收到微信支付的付款通知";
        EXPECT_EQ(hud().text, told);
        ASSERT_EQ(PaymentHandOver::unconfirmed().size(), 1u);
        HUD::reset();
        Application::shared().enterBackground();
        Application::shared().enterForeground();
        settle();
        EXPECT_TRUE(HUD::history().empty());
        EXPECT_EQ(PaymentHandOver::unconfirmed().size(), 1u);
        // The order still reads unpaid on the server; paying it again is
        // refused here, not paid twice.
        auto again = openPayment(orderNo);
        payWith(*again, c.row == KMGoToPayVC::AlipayRow ? KMGoToPayVC::WeChatRow : KMGoToPayVC::AlipayRow);
        EXPECT_EQ(hud().text, PaymentHandOver::kAlreadyPaidText);
        EXPECT_FALSE(AlipayBridge::hasPaymentInProgress() || WeChatBridge::isWaiting());
        navigation_->popToRootViewController(false);
        settle();

        // The server takes the stand-in's notice when it next sends it.
        *open = true;
        for (int tries = 0; paidWith(orderNo) == "unpaid" && tries < 400; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Application::shared().enterBackground();
        Application::shared().enterForeground();
        settle();
        EXPECT_EQ(hud().text, c.success);
        EXPECT_TRUE(PaymentHandOver::unconfirmed().empty());
    }
    EXPECT_EQ(balance(), "868.50");
}

}
