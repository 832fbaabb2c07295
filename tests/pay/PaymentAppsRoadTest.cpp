// Paying against the local operator server and its payment apps' stand-ins,
// as carapp does: the answer the window's question and the terminal's `pay`
// both give (PaymentAnswers), two payment apps on one payment screen, a
// result link that another app opens, a restart between the hand-over and
// the answer, and a notice the server refuses before it takes it; an answer
// whose reply comes too late, a stop between the answer and its return,
// and an order cancelled while its payment waits. The money is read back
// from the server.

#include "PayTestSupport.h"
#include "support/app/AppTester.h"

#include "app/AppDelegate.h"
#include "base/KLAccountTool.h"
#include "base/PKConfig.h"
#include "payment/JTMyOrderVC.h"
#include "payment/JTValidateCarDetailVC.h"
#include "payment/KMGoToPayVC.h"
#include "base/JTPricesTool.h"
#include "services/JTEndorsementsVC.h"
#include "services/JTDealEndorsementsVC.h"
#include "payment/KMPayment.h"
#include "payment/PaymentHandOver.h"
#include "payment/payRequsestHandler.h"
#include "platform/foundation/Record.h"
#include "platform/net/HttpClient.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/pay/StandInClient.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/shell/PaymentAnswers.h"
#include "platform/ui/Application.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "server/OperatorServer.h"
#include "server/PaymentApps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <thread>

using namespace platform;

namespace {

class PaymentAppsRoad : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        KMPayment::setAlipayMerchant({ server::PaymentApps::kOperatorAlipayPartner, "pay@quelvo.com", paytest::merchantKey().pkcs8Base64 });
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
    // A restarted app pays through the same server, with the same merchant.
    void setUpProcess() override
    {
        AppTester::setUpProcess();
        KMPayment::setAlipayMerchant({ server::PaymentApps::kOperatorAlipayPartner, "pay@quelvo.com", paytest::merchantKey().pkcs8Base64 });
        if (!operatorServer_)
            return;
        setServerBaseURL(operatorServer_->baseURL());
        payRequsestHandler::setUnifiedOrderURL(operatorServer_->unifiedOrderURL());
    }

    // carapp's own server, keeping its state in the data folder.
    void startServer(const std::string& scenario = server::OperatorServer::defaultScenarioDir())
    {
        operatorServer_.reset();
        operatorServer_ = std::make_unique<server::OperatorServer>(scenario, dataDirectory / "sandbox");
        operatorServer_->start();
        operatorServer_->registerAlipayMerchant(server::PaymentApps::kOperatorAlipayPartner, paytest::merchantKey().publicPem);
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
    // The payment the stand-ins hold for this phone now.
    std::string standInPayment()
    {
        auto device = StandInClient::keptDeviceID();
        auto waiting = device ? StandInClient::waitingPayments(operatorServer_->paymentAppsURL()) : std::vector<StandInClient::Payment> {};
        EXPECT_EQ(waiting.size(), 1u);
        return waiting.empty() ? std::string() : waiting[0].payment;
    }
    // The payment app takes its user's answer, and nothing comes back to the
    // app (it was stopped meanwhile): what a stopped phone leaves behind.
    void answerAtTheStandInOnly(int row)
    {
        auto answered = HttpClient::sendSynchronously(HttpRequest::form(operatorServer_->paymentAppsURL() + "answer",
                                                           { { "payment", standInPayment() }, { "answer", row == KMGoToPayVC::WeChatRow ? "0" : "9000" },
                                                               { "device", *StandInClient::keptDeviceID() } }),
            5);
        ASSERT_TRUE(answered);
        EXPECT_EQ(Json::parse(answered->body).value("answer", ""), row == KMGoToPayVC::WeChatRow ? "0" : "9000") << answered->body;
    }
    bool wasTold(const std::string& text) const
    {
        return std::any_of(HUD::history().begin(), HUD::history().end(), [&text](const HUDMessage& m) { return m.text == text; });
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

    std::unique_ptr<server::OperatorServer> operatorServer_;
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

// A payment closed elsewhere (another front end of the same phone gave it
// up) is no longer shown as waiting: the payment app returns with a
// failure, the app ends its wait, and nothing was paid.
TEST_F(PaymentAppsRoad, APaymentClosedElsewhereEndsTheWaitAsAFailure)
{
    for (const auto& c : kApps) {
        SCOPED_TRACE(c.name);
        HUD::reset();
        auto orderNo = topUpOrder();
        auto pay = openPayment(orderNo);
        payWith(*pay, c.row);
        ASSERT_EQ(PaymentHandOver::waiting().size(), 1u);
        auto device = StandInClient::keptDeviceID();
        ASSERT_TRUE(device);
        HttpError error;
        auto asked = HttpRequest::form(operatorServer_->paymentAppsURL() + "waiting?device=" + *device, {});
        asked.method = "GET";
        auto waiting = HttpClient::sendSynchronously(asked, 5, &error);
        ASSERT_TRUE(waiting) << error.description;
        auto payment = Json::parse(waiting->body)["payments"][0].value("payment", "");
        auto closed = HttpClient::sendSynchronously(
            HttpRequest::form(operatorServer_->paymentAppsURL() + "close", { { "payment", payment }, { "device", *device } }), 5, &error);
        ASSERT_TRUE(closed) << error.description;

        EXPECT_NE(answer(c.row), "") << "told why";
        EXPECT_TRUE(PaymentHandOver::waiting().empty());
        EXPECT_TRUE(PaymentHandOver::unconfirmed().empty());
        EXPECT_EQ(paidWith(orderNo), "unpaid");
        navigation_->popToRootViewController(false);
        settle();
    }
    EXPECT_EQ(balance(), "268.50");
}

// The stand-in takes the answer but its reply comes back after the phone
// gave up (the server was busy): the outcome is not known, so nothing is
// told and the payment stays waiting. The app then asks again, as it
// returns to the foreground or as the user answers again (otherwise, this
// time): the answer the payment app recorded is told, paid, confirmed and
// credited once.
TEST_F(PaymentAppsRoad, AnAnswerWhoseReplyComesTooLateIsToldAsPaidAndCreditedOnce)
{
    for (const auto& c : kApps) {
        for (bool answerAgain : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (answerAgain ? ", answered again" : ", back in the foreground"));
            HUD::reset();
            auto orderNo = topUpOrder();
            auto pay = openPayment(orderNo);
            payWith(*pay, c.row);
            // The reply is held until after the notice, past the phone's time-out.
            auto first = std::make_shared<std::atomic<bool>>(true);
            operatorServer_->setNoticeGate([first] {
                if (first->exchange(false))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                return true;
            });
            StandInClient::setTimeout(0.5);
            EXPECT_NE(answer(c.row), "") << "told that the payment app did not answer in time";
            StandInClient::setTimeout(5);
            EXPECT_FALSE(wasTold("支付失败") || wasTold("支付结果: 失败!"));
            EXPECT_TRUE(topScreenIs<KMGoToPayVC>());
            EXPECT_EQ(PaymentHandOver::waiting().size(), 1u);
            for (int tries = 0; paidWith(orderNo) == "unpaid" && tries < 400; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            operatorServer_->setNoticeGate({});

            if (answerAgain) {
                EXPECT_NE(answer(c.row, /*success=*/false), "") << "told that it was answered before";
            } else {
                Application::shared().enterBackground();
                Application::shared().enterForeground();
                settle();
            }
            EXPECT_EQ(hud().text, c.success);
            EXPECT_EQ(stack(), std::vector<std::string> { "PKViewController" });
            EXPECT_TRUE(PaymentHandOver::waiting().empty());
            EXPECT_TRUE(PaymentHandOver::unconfirmed().empty());
            EXPECT_FALSE(AlipayBridge::hasPaymentInProgress() || WeChatBridge::isWaiting());
        }
    }
    EXPECT_EQ(balance(), "1468.50");
    EXPECT_EQ(walletRecords(), 4u);
}

// The app is stopped after the payment app took the user's answer and
// before it returned to the app. The payment app tells what became of it
// when the app next asks: at the next start, or when the next payment would
// close it. The order is paid once, the record is settled and the success
// told, and a paid payment is never told as cancelled.
TEST_F(PaymentAppsRoad, AStopBetweenTheAnswerAndItsReturnIsSettledAsPaidNeverAsCancelled)
{
    for (const auto& c : kApps) {
        for (bool atStart : { true, false }) {
            SCOPED_TRACE(std::string(c.name) + (atStart ? ", at the next start" : ", by the next payment"));
            auto orderNo = topUpOrder();
            auto pay = openPayment(orderNo);
            payWith(*pay, c.row);
            answerAtTheStandInOnly(c.row);
            pay.reset();
            navigation_.reset();
            restart();
            if (atStart) {
                // As carapp starts: the payment apps first, then the launch.
                WeChatBridge::registerApp(AppDelegate::kWeChatAppId, AppDelegate::kWeChatDescription);
                AlipayBridge::setStandIn(operatorServer_->paymentAppsURL());
                WeChatBridge::setStandIn(operatorServer_->paymentAppsURL());
                launch();
                settle();
            } else {
                startApp();
                auto next = openPayment(topUpOrder());
                payWith(*next, c.row);
                EXPECT_TRUE(c.row == KMGoToPayVC::AlipayRow ? AlipayBridge::hasPaymentInProgress() : WeChatBridge::isWaiting())
                    << "the next payment is handed over";
            }
            EXPECT_TRUE(wasTold(c.success));
            EXPECT_FALSE(wasTold("已取消支付宝中未完成的付款") || wasTold("已取消微信支付中未完成的付款"));
            EXPECT_EQ(paidWith(orderNo), c.method);
            EXPECT_TRUE(PaymentHandOver::unconfirmed().empty());
            auto waiting = PaymentHandOver::waiting();
            EXPECT_TRUE(std::none_of(waiting.begin(), waiting.end(), [&](const PaymentHandOver::Record& r) { return r.orderNo == orderNo; }));
            // The next case starts from a fresh app on the same data; the
            // payment the next payment left waiting is given up.
            navigation_.reset();
            restart();
            startApp();
            std::string told;
            for (const auto& record : PaymentHandOver::waiting())
                EXPECT_EQ(PaymentHandOver::makeRoomForBalance(record.orderNo, told), "");
        }
    }
    EXPECT_EQ(balance(), "1468.50");
}

// Cancelling an order whose payment waits at a payment app closes that
// payment first, whoever cancels it (this phone's order detail or order
// list, another phone of the account) and so does paying it from the
// wallet elsewhere: answering the payment afterwards takes no money.
TEST_F(PaymentAppsRoad, CancellingAnOrderClosesItsPaymentWaitingAtAPaymentApp)
{
    enum class Way { Detail, List, AnotherPhoneCancels, AnotherPhonePaysFromTheWallet };
    const struct {
        const char* name;
        Way way;
    } ways[] = {
        { "the order detail's 取消", Way::Detail },
        { "the order list's 取消", Way::List },
        { "another phone cancels it", Way::AnotherPhoneCancels },
        { "another phone pays it from the wallet", Way::AnotherPhonePaysFromTheWallet },
    };
    for (const auto& c : kApps) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(c.name) + ", " + way.name);
            HUD::reset();
            if (way.way == Way::AnotherPhonePaysFromTheWallet) {
                // Enough in the wallet for it.
                auto topUp = openPayment(topUpOrder());
                payWith(*topUp, KMGoToPayVC::AlipayRow);
                ASSERT_EQ(answer(KMGoToPayVC::AlipayRow), "");
            }
            auto orderNo = inspectionOrder();
            auto before = Money::parseOrZero(balance());
            auto records = walletRecords();
            auto pay = openPayment(orderNo, Money::fromYuan(180), "3");
            payWith(*pay, c.row);
            ASSERT_EQ(PaymentHandOver::waiting().size(), 1u);
            navigation_->popToRootViewController(false);
            settle();

            bool here = way.way == Way::Detail || way.way == Way::List;
            if (way.way == Way::Detail) {
                Json listed;
                auto orders = call("GetValidateCarList.ashx", { { "UserID", "1" }, { "PageNum", "1" } })["Result"];
                for (const auto& order : orders)
                    if (order.value("ValidateCarOrderNo", "") == orderNo)
                        listed = order;
                ASSERT_TRUE(listed.is_object());
                auto detail = std::make_shared<JTValidateCarDetailVC>(Image::named("login_09"));
                detail->setModel(recordFromJson<JTValidateCarModel>(listed));
                navigation_->pushViewController(detail, false);
                settle();
                ASSERT_TRUE(tap("取消"));
            } else if (way.way == Way::List) {
                navigation_->pushViewController(std::make_shared<JTMyOrderVC>(Image::named("login_09")), false);
                settle();
                ASSERT_TRUE(tap("代验车"));
                settle();
                ASSERT_TRUE(tap("取消"));
            } else if (way.way == Way::AnotherPhoneCancels) {
                EXPECT_EQ(call("CancelOrder.ashx", { { "UserID", "1" }, { "OrderNo", orderNo }, { "CategoryID", "3" } }).value("Code", 0), 1);
            } else {
                EXPECT_EQ(call("PayProcess.ashx", { { "UserID", "1" }, { "PayMethod", "3" }, { "OrderNo", orderNo }, { "CategoryID", "3" } }).value("Code", 0), 1);
            }
            settle();
            if (here) {
                EXPECT_TRUE(wasTold(c.row == KMGoToPayVC::AlipayRow ? "已取消支付宝中未完成的付款" : "已取消微信支付中未完成的付款"));
                EXPECT_TRUE(PaymentHandOver::waiting().empty());
                EXPECT_FALSE(AlipayBridge::hasPaymentInProgress() || WeChatBridge::isWaiting());
            } else {
                // The payment app holds it no more: answering it ends the wait.
                EXPECT_NE(answer(c.row), "");
                EXPECT_TRUE(PaymentHandOver::waiting().empty());
            }
            EXPECT_TRUE(PaymentHandOver::unconfirmed().empty());
            auto paidFromWallet = way.way == Way::AnotherPhonePaysFromTheWallet ? Money::fromYuan(180) : Money();
            EXPECT_EQ(before - Money::parseOrZero(balance()), paidFromWallet);
            EXPECT_EQ(walletRecords(), records + (paidFromWallet.isPositive() ? 1 : 0));
            navigation_->popToRootViewController(false);
            settle();
        }
    }
}

// Money that paid nothing is told as what became of it, in the server's
// words and as an error, never as a success: the payment of an order
// cancelled meanwhile goes to the wallet, and a top-up that the wallet can
// then no longer hold goes back to its payer. That top-up is over: closed,
// it no longer holds room under the balance bound.
TEST_F(PaymentAppsRoad, MoneyThatPaidNothingIsToldSoAndNeverAsASuccess)
{
    auto scenario = dataDirectory / "scenario";
    std::filesystem::copy(server::OperatorServer::defaultScenarioDir(), scenario, std::filesystem::copy_options::recursive);
    auto users = Json::parse(std::ifstream(scenario / "users.json"));
    users[0]["UserWalletMoney"] = "999999000.00";
    std::ofstream(scenario / "users.json") << users.dump();
    navigation_.reset();
    operatorServer_.reset();
    std::filesystem::remove_all(dataDirectory / "sandbox");
    startServer(scenario.string());
    startApp();

    // The inspection is paid while the server takes no notice, and
    // cancelled before its notice arrives; the top-up is ordered while the
    // wallet can still hold it.
    auto open = std::make_shared<std::atomic<bool>>(false);
    operatorServer_->setNoticeGate([open] { return open->load(); });
    auto inspection = inspectionOrder();
    auto payInspection = openPayment(inspection, Money::fromYuan(180), "3");
    payWith(*payInspection, KMGoToPayVC::WeChatRow);
    EXPECT_EQ(answer(KMGoToPayVC::WeChatRow), "");
    auto deposit = call("AddDeposit.ashx", { { "UserID", "1" }, { "Fee", "900" } });
    ASSERT_EQ(deposit.value("Code", 0), 1) << deposit.dump();
    auto payTopUp = openPayment(deposit.value("Result", ""), Money::fromYuan(900));
    payWith(*payTopUp, KMGoToPayVC::AlipayRow);
    ASSERT_EQ(PaymentHandOver::waiting().size(), 1u);
    ASSERT_EQ(call("CancelOrder.ashx", { { "UserID", "1" }, { "OrderNo", inspection }, { "CategoryID", "3" } }).value("Code", 0), 1);

    HUD::reset();
    *open = true;
    for (int tries = 0; balance() != "999999180.00" && tries < 400; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(balance(), "999999180.00");
    Application::shared().enterBackground();
    Application::shared().enterForeground();
    settle();
    EXPECT_EQ(hud().text, "订单已取消，款项已退回钱包");
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_EQ(answer(KMGoToPayVC::AlipayRow), "");
    EXPECT_EQ(hud().text, "充值将超出账户余额上限，款项已退回原支付账户");
    EXPECT_EQ(hud().kind, HUDKind::Error);
    for (const auto& told : HUD::history())
        EXPECT_NE(told.kind, HUDKind::Success) << told.text;
    EXPECT_TRUE(PaymentHandOver::unconfirmed().empty());
    EXPECT_EQ(balance(), "999999180.00");
    auto fits = call("AddDeposit.ashx", { { "UserID", "1" }, { "Fee", "200" } });
    EXPECT_EQ(fits.value("Code", 0), 1) << fits.dump();
}

// One reading of a fine on both sides: the fines a car's violations carry,
// however they are written, are shown on the order screen and billed by the
// server to the same fen, and Alipay, WeChat Pay and the wallet each take
// exactly the amount shown. The server's violation ids are small numbers,
// out of order, so that the row the user ticked is told from an id.
class FineRoad : public PaymentAppsRoad {
protected:
    void SetUp() override
    {
        PaymentAppsRoad::SetUp();
        auto fine = [](int id, Json price, const char* address) {
            return Json { { "illegalid", std::to_string(id) }, { "time", "2016-03-0" + std::to_string(id % 9 + 1) + " 08:00:00" },
                { "address", address }, { "content", "闯红灯" }, { "legalnum", "1625" }, { "score", "6" }, { "price", std::move(price) } };
        };
        startRoad("0.9", Json::array({ fine(3, "200.5元", "甲路口"), fine(1, "200.5元", "乙路口"), fine(2, "200.5元", "丙路口"),
                             fine(7, " 200", "丁路口"), fine(5, "200.555", "戊路口"), fine(4, "+200", "己路口"), fine(6, 200.5, "庚路口") }));
    }

    // The server on a seed where 沪C77777 has `fines`, user 1 holds 1000.00
    // and the member factor `discount`, which the signed-in account carries
    // too.
    void startRoad(const char* discount, Json fines)
    {
        auto scenario = dataDirectory / "scenario";
        std::filesystem::remove_all(scenario);
        std::filesystem::copy(server::OperatorServer::defaultScenarioDir(), scenario, std::filesystem::copy_options::recursive);
        Json violations = Json::object();
        violations["沪C77777"] = std::move(fines);
        std::ofstream(scenario / "violations.json") << violations.dump();
        auto users = Json::parse(std::ifstream(scenario / "users.json"));
        users[0]["UserWalletMoney"] = "1000.00";
        users[0]["LevelInfo"][0]["LevelDiscount"] = discount;
        std::ofstream(scenario / "users.json") << users.dump();
        // The server's state made afresh from this seed.
        navigation_.reset();
        operatorServer_.reset();
        std::filesystem::remove_all(dataDirectory / "sandbox");
        startServer(scenario.string());
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "1" }, { "UserWalletMoney", "1000.00" },
            { "HaveDriveLicense", "1" }, { "LevelInfo", Json::array({ { { "LevelID", "2" }, { "LevelDiscount", discount } } }) } }));
        startApp();
    }

    // Ticks row `row` of 沪C77777's violations and opens its order.
    void orderRow(int row)
    {
        auto car = recordFromJson<JTMyCarListModel>(Json { { "CarID", "103" }, { "CarNo", "沪C77777" }, { "CarType", "小型车" },
            { "QueryProvince", "上海" }, { "carorg", "shanghai" }, { "CarEngineNo", "E1234567" }, { "CarDLicensePicNo", "20160301090507123" } });
        auto query = std::make_shared<JTEndorsementsVC>(TableViewStyle::Grouped);
        query->setModel(car);
        navigation_->pushViewController(query, false);
        settle();
        EXPECT_TRUE(tapImage("add_02 #" + std::to_string(row)));
        EXPECT_TRUE(tap("违章处理"));
        settle();
    }

    // Orders row `row`, which the order screen shows at `shown`, and pays
    // it with `method`: the server bills what was shown, for the violation
    // of that row (at `address`), and the method takes exactly that.
    void orderAndPayRow(int row, const char* shown, int method, const char* address)
    {
        auto wallet = Money::parse(balance()).value_or(Money());
        HUD::reset();
        orderRow(row);
        ASSERT_TRUE(topScreenIs<JTDealEndorsementsVC>());
        EXPECT_TRUE(isShown(shown));
        ASSERT_TRUE(tap("去支付"));
        settle();
        ASSERT_TRUE(topScreenIs<KMGoToPayVC>()) << hud().text;
        auto pay = topScreenAs<KMGoToPayVC>();
        EXPECT_EQ("¥" + pay->allPrice().format(), shown);
        auto orderNo = pay->orderNo();
        auto order = call("GetTrafficOrderList.ashx", { { "UserID", "1" }, { "PageNum", "1" } })["Result"][0];
        EXPECT_EQ(order.value("TrafficTicketOrderNo", ""), orderNo);
        EXPECT_EQ("¥" + order.value("TrafficTicketOrderTotal", ""), shown);
        ASSERT_EQ(order["TrafficTicketList"].size(), 1u);
        EXPECT_EQ(order["TrafficTicketList"][0].value("TrafficTicketAddress", ""), address);

        payWith(*pay, method);
        if (method != KMGoToPayVC::BalanceRow) {
            EXPECT_EQ(answer(method), "");
        }
        auto methodCode = method == KMGoToPayVC::AlipayRow ? "1" : method == KMGoToPayVC::WeChatRow ? "2" : "3";
        order = call("GetTrafficOrderList.ashx", { { "UserID", "1" }, { "PageNum", "1" } })["Result"][0];
        EXPECT_EQ(order.value("TrafficTicketOrderStatus", ""), "2") << hud().text;
        EXPECT_EQ(order.value("TrafficTicketOrderPayMethod", ""), methodCode);
        if (method == KMGoToPayVC::BalanceRow)
            wallet -= *Money::parse(std::string(shown).substr(std::string("¥").size()));
        EXPECT_EQ(balance(), wallet.format());
        navigation_->popToRootViewController(false);
        settle();
    }
};

TEST_F(FineRoad, EachFineIsShownAndBilledToTheFenAndPaidExactlyAsShown)
{
    struct Case {
        const char* name;
        int row;
        const char* shown;
        int method;
        const char* address; // the row's violation, which the ticket names
    };
    const Case cases[] = {
        { "a fine with 元 after it, by Alipay", 1, "¥180.45", KMGoToPayVC::AlipayRow, "甲路口" },
        { "the same by WeChat Pay", 2, "¥180.45", KMGoToPayVC::WeChatRow, "乙路口" },
        { "the same from the wallet", 3, "¥180.45", KMGoToPayVC::BalanceRow, "丙路口" },
        { "a leading blank", 4, "¥180.00", KMGoToPayVC::BalanceRow, "丁路口" },
        { "three decimals", 5, "¥180.50", KMGoToPayVC::AlipayRow, "戊路口" },
        { "a sign", 6, "¥180.00", KMGoToPayVC::WeChatRow, "己路口" },
        { "a JSON number", 7, "¥180.45", KMGoToPayVC::AlipayRow, "庚路口" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        orderAndPayRow(c.row, c.shown, c.method, c.address);
    }
}

// One reading of the member discount on both sides as well: 163元 at a
// factor of 0.8555 is 139.4465, shown as ¥139.45 and billed so by the
// server, and each method takes exactly that.
TEST_F(FineRoad, AFactorOfFourDecimalsIsShownBilledAndPaidToTheFen)
{
    auto fine = [](int id, const char* address) {
        return Json { { "illegalid", std::to_string(id) }, { "time", "2016-03-01 08:00:00" }, { "address", address }, { "content", "闯红灯" },
            { "legalnum", "1625" }, { "score", "6" }, { "price", "163元" } };
    };
    startRoad("0.8555", Json::array({ fine(1, "甲路口"), fine(2, "乙路口"), fine(3, "丙路口") }));
    const std::pair<int, int> cases[] = { { 1, KMGoToPayVC::AlipayRow }, { 2, KMGoToPayVC::WeChatRow }, { 3, KMGoToPayVC::BalanceRow } };
    const char* addresses[] = { "", "甲路口", "乙路口", "丙路口" };
    for (auto [row, method] : cases) {
        SCOPED_TRACE(row);
        orderRow(row);
        EXPECT_TRUE(isShown("总金额(8.6折)"));
        navigation_->popToRootViewController(false);
        settle();
        orderAndPayRow(row, "¥139.45", method, addresses[row]);
    }
}

// A violation is paid once: ordered again while an order of it is unpaid
// or paid, it is refused; cancelling the unpaid order frees it.
TEST_F(FineRoad, AViolationIsInOneOpenOrPaidOrderAtATime)
{
    auto order = [&](const std::string& row) {
        return call("GenerateTrafficOrder.ashx", { { "UserID", "1" }, { "Speed", "1" }, { "Extra", "0" }, { "lsprefix", "沪" }, { "Isnum", "C77777" },
            { "Usercarid", "103" }, { "Data", Json::array({ { { "illegalid", row } } }).dump() }, { "Fee", "200" } });
    };
    auto first = order("1");
    ASSERT_EQ(first.value("Code", 0), 1) << first.dump();
    auto twice = order("1");
    EXPECT_EQ(twice.value("Code", 1), 0);
    EXPECT_EQ(twice.value("Result", ""), "违章记录重复");
    EXPECT_EQ(order("2").value("Code", 0), 1) << "another violation of the car";
    // Out of the list: refused, whatever ids the server's violations carry.
    for (const char* row : { "0", "8", "3101001", "-1", "" })
        EXPECT_EQ(order(row).value("Result", ""), "违章记录不存在") << row;

    EXPECT_EQ(call("CancelOrder.ashx", { { "UserID", "1" }, { "OrderNo", first.value("Result", "") }, { "CategoryID", "1" } }).value("Code", 0), 1);
    auto again = order("1");
    ASSERT_EQ(again.value("Code", 0), 1) << again.dump();
    auto paid = call("PayProcess.ashx", { { "UserID", "1" }, { "PayMethod", "3" }, { "OrderNo", again.value("Result", "") }, { "CategoryID", "1" } });
    ASSERT_EQ(paid.value("Code", 0), 1) << paid.dump();
    EXPECT_EQ(order("1").value("Result", ""), "违章记录重复") << "paid";
}

}
