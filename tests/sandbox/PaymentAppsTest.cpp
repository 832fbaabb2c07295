// The payment apps' stand-ins as services of the local operator server,
// driven through the app's own client bridges, as carapp drives them: the
// Alipay stand-in believes only the key its merchant registered, a payment
// handed over survives a restart of the server and is answered after it,
// and a notice the server does not take is sent again until it does.

#include "SandboxSupport.h"

#include "app/AppDelegate.h"
#include "payment/KMPayment.h"
#include "payment/RSADataSigner.h"
#include "payment/payRequsestHandler.h"
#include "platform/foundation/Files.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/pay/WeChatBridge.h"
#include "sandbox/AlipayKeys.h"
#include "sandbox/OperatorServer.h"
#include "sandbox/PaymentApps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

using namespace sandboxtest;
using platform::AlipayBridge;
using platform::WeChatBridge;
namespace AlipayKeys = sandbox::AlipayKeys;
using sandbox::OperatorServer;

namespace {

class PaymentApps : public ::testing::Test {
protected:
    PaymentApps()
        : folder(std::filesystem::temp_directory_path() / ("payment-apps-" + std::to_string(::getpid())))
    {
        platform::Files::setDataDirectory(folder / "app");
    }
    ~PaymentApps() override
    {
        AlipayBridge::reset();
        WeChatBridge::reset();
        payRequsestHandler::setUnifiedOrderURL(payRequsestHandler::kDefaultUnifiedOrderURL);
        server.reset();
        platform::Files::setDataDirectory({});
        std::filesystem::remove_all(folder);
    }

    // A server on the state folder, and the bridges pointed at it, as
    // carapp starts them.
    void startServer()
    {
        server = std::make_unique<OperatorServer>(OperatorServer::defaultScenarioDir(), folder / "sandbox");
        server->start();
        payRequsestHandler::setUnifiedOrderURL(server->unifiedOrderURL());
        AlipayBridge::reset();
        WeChatBridge::reset();
        WeChatBridge::registerApp(AppDelegate::kWeChatAppId, AppDelegate::kWeChatDescription);
        AlipayBridge::setStandIn(server->paymentAppsURL());
        WeChatBridge::setStandIn(server->paymentAppsURL());
    }

    std::string topUpOrder()
    {
        auto order = post(server->baseURL() + "AddDeposit.ashx", { { "UserID", kUser }, { "Fee", "300" } });
        EXPECT_EQ(order.code(), 1) << order.body;
        return order.code() == 1 ? order.result().get<std::string>() : std::string();
    }

    // The order string the payment screen hands over, signed with `key`.
    static std::string alipayOrder(const std::string& orderNo, const std::string& key)
    {
        std::string text = "partner=\"" + std::string(sandbox::PaymentApps::kOperatorAlipayPartner)
            + "\"&seller_id=\"pay@quelvo.com\"&out_trade_no=\"" + orderNo + "\"&subject=\"Quelvo充值订单\"&total_fee=\"300.00\"";
        auto signature = RSADataSigner(key).signString(text);
        EXPECT_TRUE(signature);
        return text + "&sign=\"" + signature.value_or("") + "\"&sign_type=\"RSA\"";
    }

    // The WeChat app pay request the payment screen hands over, with a
    // prepay of its own from the unified order.
    static std::optional<payRequsestHandler::Dictionary> weChatPayRequest(const std::string& orderNo)
    {
        payRequsestHandler handler;
        handler.init(AppDelegate::kWeChatAppId, KMPayment::kWeChatMerchantId);
        handler.setKey(KMPayment::kWeChatApiKey);
        handler.setMoney("30000");
        handler.setOrderNo(orderNo);
        auto dictionary = handler.sendPay_demo();
        EXPECT_TRUE(dictionary);
        return dictionary;
    }

    // The pay request of a new prepay for `orderNo`, handed to the WeChat
    // app as the payment screen hands it over.
    static std::optional<payRequsestHandler::Dictionary> handToWeChat(const std::string& orderNo)
    {
        auto pay = weChatPayRequest(orderNo);
        if (!pay)
            return std::nullopt;
        if (!WeChatBridge::sendReq({ (*pay)["appid"], (*pay)["partnerid"], (*pay)["prepayid"], (*pay)["noncestr"], (*pay)["package"], (*pay)["sign"],
                static_cast<unsigned int>(std::stoul((*pay)["timestamp"])) })) {
            ADD_FAILURE() << "the WeChat app refused the pay request";
            return std::nullopt;
        }
        return pay;
    }

    WeChatBridge::Answer payWithWeChat(const std::string& orderNo, int code)
    {
        if (!handToWeChat(orderNo))
            return {};
        return WeChatBridge::answer(code);
    }

    Answer confirm(const std::string& orderNo, const char* method)
    {
        return post(server->baseURL() + "PayProcess.ashx", { { "UserID", kUser }, { "PayMethod", method }, { "OrderNo", orderNo }, { "CategoryID", "6" } });
    }
    // The confirmation once the stand-in's notice, repeated until the server
    // takes it, has come (20 s at most).
    Answer confirmOnceNoticed(const std::string& orderNo, const char* method)
    {
        auto confirmed = confirm(orderNo, method);
        for (int tries = 0; confirmed.code() != 1 && tries < 400; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            confirmed = confirm(orderNo, method);
        }
        return confirmed;
    }
    std::string balance() { return post(server->baseURL() + "GetUserInfo.ashx", { { "UserID", kUser } }).result().at(0).at("UserWalletMoney"); }

    std::filesystem::path folder;
    std::unique_ptr<OperatorServer> server;
};

TEST_F(PaymentApps, TheAlipayStandInBelievesOnlyTheKeyItsMerchantRegistered)
{
    startServer();
    auto merchant = AlipayKeys::makeKey().privateKey;
    auto stranger = AlipayKeys::makeKey().privateKey;
    struct Case {
        const char* name;
        bool registered;
        std::string signer;
        const char* status;
    };
    const Case cases[] = {
        { "a merchant that never registered", false, merchant, "4000" },
        { "an order signed with another key than the registered one", true, stranger, "4000" },
        { "an order signed with the registered key", true, merchant, "9000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.registered)
            server->registerAlipayMerchant(sandbox::PaymentApps::kOperatorAlipayPartner, *AlipayKeys::publicKeyOf(merchant));
        auto orderNo = topUpOrder();
        std::string status = "(no result)";
        AlipayBridge::payOrder(alipayOrder(orderNo, c.signer), KMPayment::kAlipayScheme,
            [&status](const AlipayBridge::Result& result) { status = result.at("resultStatus"); });
        ASSERT_TRUE(AlipayBridge::hasPaymentInProgress());
        // The user pays whatever the Alipay app would have shown.
        auto answered = AlipayBridge::answer("9000");
        ASSERT_EQ(answered.error, "");
        AlipayBridge::processOrderWithPaymentResult(answered.url, nullptr);
        EXPECT_EQ(status, c.status);
        EXPECT_NE(answered.url.find("out_trade_no%3D%22" + orderNo), std::string::npos) << answered.url;
        EXPECT_EQ(confirm(orderNo, "1").code(), std::string(c.status) == "9000" ? 1 : 0);
    }
    EXPECT_EQ(balance(), "568.50");
}

TEST_F(PaymentApps, APaymentHandedOverBeforeARestartIsAnsweredAfterIt)
{
    struct Case {
        const char* name;
        bool restartServer;
    };
    for (const auto& c : { Case { "the app restarts", false }, Case { "the server restarts too", true } }) {
        SCOPED_TRACE(c.name);
        auto device = folder / "app" / "payment-apps-device";
        // The first case runs on a phone that never handed a payment over:
        // it has nothing to ask for at start, and keeps no id until then.
        bool firstHandOver = !c.restartServer;
        startServer();
        if (firstHandOver) {
            EXPECT_FALSE(std::filesystem::exists(device));
        }
        auto orderNo = topUpOrder();
        auto pay = handToWeChat(orderNo);
        ASSERT_TRUE(pay);
        if (firstHandOver) {
            EXPECT_TRUE(std::filesystem::exists(device));
        }

        // The app stops; the WeChat app still holds the payment.
        if (c.restartServer)
            startServer();
        WeChatBridge::reset();
        WeChatBridge::registerApp(AppDelegate::kWeChatAppId, AppDelegate::kWeChatDescription);
        EXPECT_FALSE(WeChatBridge::isWaiting());
        WeChatBridge::setStandIn(server->paymentAppsURL());
        ASSERT_TRUE(WeChatBridge::isWaiting());
        EXPECT_EQ(WeChatBridge::waitingPrepayId(), (*pay)["prepayid"]);
        auto answered = WeChatBridge::answer(0);
        ASSERT_EQ(answered.error, "");
        EXPECT_EQ(answered.url, WeChatBridge::resultURL(0, (*pay)["prepayid"]));
        EXPECT_EQ(confirm(orderNo, "2").code(), 1);
        EXPECT_FALSE(WeChatBridge::isWaiting());
        EXPECT_NE(WeChatBridge::answer(0).error, "") << "answered once";
        server.reset();
    }
}

TEST_F(PaymentApps, ANoticeTheServerDoesNotTakeIsSentAgainUntilItDoes)
{
    startServer();
    auto merchant = AlipayKeys::makeKey().privateKey;
    server->registerAlipayMerchant(sandbox::PaymentApps::kOperatorAlipayPartner, *AlipayKeys::publicKeyOf(merchant));
    auto refused = std::make_shared<std::atomic<int>>(0);
    auto open = std::make_shared<std::atomic<bool>>(false);
    server->setNoticeGate([refused, open] {
        if (!*open)
            ++*refused;
        return open->load();
    });
    struct Case {
        const char* method;
        const char* waitingText;
    };
    for (const auto& c : { Case { "1", "未收到支付宝的付款通知" }, Case { "2", "未收到微信支付的付款通知" } }) {
        SCOPED_TRACE(c.method);
        *open = false;
        *refused = 0;
        auto orderNo = topUpOrder();
        if (std::string(c.method) == "1") {
            AlipayBridge::payOrder(alipayOrder(orderNo, merchant), KMPayment::kAlipayScheme, nullptr);
            ASSERT_EQ(AlipayBridge::answer("9000").error, "");
        } else {
            ASSERT_EQ(payWithWeChat(orderNo, 0).error, "");
        }
        EXPECT_GE(refused->load(), 1);
        EXPECT_EQ(confirm(orderNo, c.method).result(), c.waitingText);

        *open = true;
        auto confirmed = confirmOnceNoticed(orderNo, c.method);
        EXPECT_EQ(confirmed.code(), 1) << confirmed.body;
    }
    // Each top-up credited once.
    EXPECT_EQ(balance(), "868.50");
}

TEST_F(PaymentApps, AnAnswerTheServerCannotKeepLeavesThePaymentWaitingToBeAnsweredAgain)
{
    startServer();
    auto orderNo = topUpOrder();
    ASSERT_TRUE(handToWeChat(orderNo));

    // A disk that takes no write: the server can keep nothing.
    server->setStateWritable(false);
    auto refused = WeChatBridge::answer(0);
    EXPECT_TRUE(refused.url.empty());
    EXPECT_NE(refused.error, "");
    EXPECT_TRUE(WeChatBridge::isWaiting()) << "still held, to be answered again";

    server->setStateWritable(true);
    auto answered = WeChatBridge::answer(0);
    EXPECT_EQ(answered.error, "");
    EXPECT_EQ(confirm(orderNo, "2").code(), 1);
    EXPECT_EQ(balance(), "568.50");
}

TEST_F(PaymentApps, AnOrderHandedToAPaymentAppTwiceIsPaidOnce)
{
    startServer();
    auto merchant = AlipayKeys::makeKey().privateKey;
    server->registerAlipayMerchant(sandbox::PaymentApps::kOperatorAlipayPartner, *AlipayKeys::publicKeyOf(merchant));
    auto orderNo = topUpOrder();
    auto handOver = [&] {
        auto reply = post(server->paymentAppsURL() + "alipay/pay", { { "order", alipayOrder(orderNo, merchant) }, { "device", "d1" } });
        EXPECT_TRUE(reply.envelope.value("accepted", false)) << reply.body;
        return reply.envelope.value("payment", "");
    };
    auto first = handOver();
    auto second = handOver();
    auto answer = [&](const std::string& payment) {
        return post(server->paymentAppsURL() + "answer", { { "payment", payment }, { "answer", "9000" } }).envelope.value("answer", "");
    };
    EXPECT_EQ(answer(second), "9000");
    EXPECT_EQ(answer(first), "4000") << "the trade is paid already";
    EXPECT_EQ(confirm(orderNo, "1").code(), 1);
    EXPECT_EQ(balance(), "568.50");
    // Nothing is left to send again.
    auto waiting = get(server->paymentAppsURL() + "waiting?device=d1").envelope;
    ASSERT_TRUE(waiting.contains("payments")) << waiting.dump();
    EXPECT_TRUE(waiting["payments"].empty());
}

// An order the user paid through Alipay is not handed to it again while the
// server has not yet taken the notice that it was paid (the order still
// looks payable then): the hand-over is refused, its answer is a failure,
// and the top-up is credited once.
TEST_F(PaymentApps, AnAlipayTradePaidAlreadyIsRefusedWhenItsOrderIsHandedOverAgain)
{
    startServer();
    auto merchant = AlipayKeys::makeKey().privateKey;
    server->registerAlipayMerchant(sandbox::PaymentApps::kOperatorAlipayPartner, *AlipayKeys::publicKeyOf(merchant));
    auto open = std::make_shared<std::atomic<bool>>(false);
    server->setNoticeGate([open] { return open->load(); });
    auto orderNo = topUpOrder();
    auto handOver = [&] { return post(server->paymentAppsURL() + "alipay/pay", { { "order", alipayOrder(orderNo, merchant) }, { "device", "d1" } }).envelope; };
    auto answer = [&](const Json& handed) {
        return post(server->paymentAppsURL() + "answer", { { "payment", handed.value("payment", "") }, { "answer", "9000" } }).envelope.value("answer", "");
    };
    auto first = handOver();
    ASSERT_TRUE(first.value("accepted", false)) << first.dump();
    EXPECT_EQ(answer(first), "9000");

    auto again = handOver();
    EXPECT_FALSE(again.value("accepted", true)) << again.dump();
    EXPECT_EQ(again.value("message", ""), "该订单已支付");
    EXPECT_EQ(answer(again), "4000");

    *open = true;
    auto confirmed = confirmOnceNoticed(orderNo, "1");
    EXPECT_EQ(confirmed.code(), 1) << confirmed.body;
    EXPECT_EQ(balance(), "568.50");
}

// An order's WeChat trade the user paid is not handed over again under a
// new prepay, even while the server has not yet taken the notice that the
// order was paid (the order still looks payable then); its answer is a
// failure whatever the user answers, and the top-up is credited once.
TEST_F(PaymentApps, AWeChatTradePaidAlreadyIsRefusedWhenItsOrderIsHandedOverAgain)
{
    startServer();
    auto open = std::make_shared<std::atomic<bool>>(false);
    server->setNoticeGate([open] { return open->load(); });
    auto orderNo = topUpOrder();
    ASSERT_EQ(payWithWeChat(orderNo, 0).error, "");

    auto again = weChatPayRequest(orderNo);
    ASSERT_TRUE(again);
    auto handed = post(server->paymentAppsURL() + "wechat/pay", platform::Params(again->begin(), again->end())).envelope;
    EXPECT_FALSE(handed.value("accepted", true)) << handed.dump();
    EXPECT_EQ(handed.value("message", ""), "该订单已支付");
    auto answered = post(server->paymentAppsURL() + "answer", { { "payment", handed.value("payment", "") }, { "answer", "0" } }).envelope;
    EXPECT_EQ(answered.value("answer", ""), "-1");

    *open = true;
    auto confirmed = confirmOnceNoticed(orderNo, "2");
    EXPECT_EQ(confirmed.code(), 1) << confirmed.body;
    EXPECT_EQ(balance(), "568.50");
}

}
