// The payment apps' stand-ins as services of the local operator server,
// driven through the app's own client bridges, as carapp drives them: the
// Alipay stand-in believes only the key its merchant registered, a payment
// handed over survives a restart of the server and is answered after it,
// and a notice the server does not take is sent again until it does.

#include "ServerSupport.h"

#include "app/AppDelegate.h"
#include "payment/KMPayment.h"
#include "payment/RSADataSigner.h"
#include "payment/payRequsestHandler.h"
#include "platform/foundation/Files.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/pay/StandInClient.h"
#include "platform/pay/WeChatBridge.h"
#include "server/AlipayKeys.h"
#include "server/OperatorServer.h"
#include "server/PaymentApps.h"
#include "server/StateDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <ctime>
#include <fstream>
#include <optional>
#include <thread>

using namespace servertest;
using platform::AlipayBridge;
using platform::WeChatBridge;
namespace AlipayKeys = server::AlipayKeys;
using server::OperatorServer;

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
    void startServer(const std::string& scenario = OperatorServer::defaultScenarioDir())
    {
        server = std::make_unique<OperatorServer>(scenario, folder / "sandbox");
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
    static std::string alipayOrder(const std::string& orderNo, const std::string& key, const std::string& totalFee = "300.00")
    {
        std::string text = "partner=\"" + std::string(server::PaymentApps::kOperatorAlipayPartner)
            + "\"&seller_id=\"pay@quelvo.com\"&out_trade_no=\"" + orderNo + "\"&subject=\"Quelvo充值订单\"&total_fee=\"" + totalFee + "\"";
        auto signature = RSADataSigner(key).signString(text);
        EXPECT_TRUE(signature);
        return text + "&sign=\"" + signature.value_or("") + "\"&sign_type=\"RSA\"";
    }

    // The WeChat app pay request the payment screen hands over, with a
    // prepay of its own from the unified order.
    static std::optional<payRequsestHandler::Dictionary> weChatPayRequest(const std::string& orderNo, const std::string& fen = "30000")
    {
        payRequsestHandler handler;
        handler.init(AppDelegate::kWeChatAppId, KMPayment::kWeChatMerchantId);
        handler.setKey(KMPayment::kWeChatApiKey);
        handler.setMoney(fen);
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
            server->registerAlipayMerchant(server::PaymentApps::kOperatorAlipayPartner, *AlipayKeys::publicKeyOf(merchant));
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
    server->registerAlipayMerchant(server::PaymentApps::kOperatorAlipayPartner, *AlipayKeys::publicKeyOf(merchant));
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
    server->registerAlipayMerchant(server::PaymentApps::kOperatorAlipayPartner, *AlipayKeys::publicKeyOf(merchant));
    auto orderNo = topUpOrder();
    auto handOver = [&] {
        auto reply = post(server->paymentAppsURL() + "alipay/pay", { { "order", alipayOrder(orderNo, merchant) }, { "device", "d1" } });
        EXPECT_TRUE(reply.envelope.value("accepted", false)) << reply.body;
        return reply.envelope.value("payment", "");
    };
    auto first = handOver();
    auto second = handOver();
    auto answer = [&](const std::string& payment) {
        return post(server->paymentAppsURL() + "answer", { { "payment", payment }, { "answer", "9000" }, { "device", "d1" } }).envelope.value("answer", "");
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
    server->registerAlipayMerchant(server::PaymentApps::kOperatorAlipayPartner, *AlipayKeys::publicKeyOf(merchant));
    auto open = std::make_shared<std::atomic<bool>>(false);
    server->setNoticeGate([open] { return open->load(); });
    auto orderNo = topUpOrder();
    auto handOver = [&] { return post(server->paymentAppsURL() + "alipay/pay", { { "order", alipayOrder(orderNo, merchant) }, { "device", "d1" } }).envelope; };
    auto answer = [&](const Json& handed) {
        return post(server->paymentAppsURL() + "answer", { { "payment", handed.value("payment", "") }, { "answer", "9000" }, { "device", "d1" } })
            .envelope.value("answer", "");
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
    platform::Params request(again->begin(), again->end());
    request["device"] = "d1";
    auto handed = post(server->paymentAppsURL() + "wechat/pay", request).envelope;
    EXPECT_FALSE(handed.value("accepted", true)) << handed.dump();
    EXPECT_EQ(handed.value("message", ""), "该订单已支付");
    auto answered = post(server->paymentAppsURL() + "answer", { { "payment", handed.value("payment", "") }, { "answer", "0" }, { "device", "d1" } }).envelope;
    EXPECT_EQ(answered.value("answer", ""), "-1");

    *open = true;
    auto confirmed = confirmOnceNoticed(orderNo, "2");
    EXPECT_EQ(confirmed.code(), 1) << confirmed.body;
    EXPECT_EQ(balance(), "568.50");
}

// Any program of this machine reaches the payment apps; only the phone
// that handed a payment over may answer or close it. Another one, however
// it names the payment, is told there is none, and the phone's payment
// keeps waiting for its own user.
TEST_F(PaymentApps, OnlyThePhoneThatHandedAPaymentOverAnswersOrClosesIt)
{
    startServer();
    auto orderNo = topUpOrder();
    ASSERT_TRUE(handToWeChat(orderNo));
    auto device = platform::StandInClient::keptDeviceID();
    ASSERT_TRUE(device);
    auto waiting = get(server->paymentAppsURL() + "waiting?device=" + *device).envelope.at("payments");
    ASSERT_EQ(waiting.size(), 1u);
    const std::string payment = waiting[0].at("payment");
    // Not a count another program could guess from its own.
    EXPECT_GE(payment.size(), 20u) << payment;
    EXPECT_EQ(payment.find("10000"), std::string::npos) << payment;

    struct Attempt {
        const char* name;
        platform::Params form;
    };
    const Attempt attempts[] = {
        { "no device", { { "payment", payment } } },
        { "an empty device", { { "payment", payment }, { "device", "" } } },
        { "another phone", { { "payment", payment }, { "device", "someone-else" } } },
        { "a guessed number", { { "payment", "W100001" }, { "device", *device } } },
    };
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        for (const char* route : { "answer", "close" }) {
            auto form = attempt.form;
            form["answer"] = "0";
            auto refused = post(server->paymentAppsURL() + route, form).envelope;
            EXPECT_EQ(refused.value("error", ""), "没有这笔付款") << route << ": " << refused.dump();
            EXPECT_FALSE(refused.contains("answer"));
            EXPECT_FALSE(refused.contains("closed"));
        }
    }
    // Nor does another phone learn what became of it.
    const std::string prepayId = waiting[0].at("prepayId");
    auto statusFor = [&](const std::string& asker) {
        return get(server->paymentAppsURL() + "status?device=" + asker + "&app=wechat&reference=" + prepayId).envelope;
    };
    for (const std::string asker : { "", "someone-else" }) {
        auto refused = statusFor(asker);
        EXPECT_EQ(refused.value("error", ""), "没有这笔付款") << refused.dump();
        EXPECT_FALSE(refused.contains("status"));
    }
    EXPECT_EQ(statusFor(*device).value("status", ""), "waiting");
    // Nothing changed: the payment still waits, nothing was credited, and
    // the phone's own user pays it.
    EXPECT_EQ(get(server->paymentAppsURL() + "waiting?device=" + *device).envelope.at("payments").size(), 1u);
    EXPECT_EQ(balance(), "268.50");
    auto answered = WeChatBridge::answer(0);
    EXPECT_EQ(answered.error, "");
    EXPECT_EQ(confirmOnceNoticed(orderNo, "2").code(), 1);
    EXPECT_EQ(balance(), "568.50");
}

// A payment closed elsewhere (by the same phone's other front end) is no
// longer waiting: the payment app returns to the app with a failure, which
// ends the app's wait, and says why.
TEST_F(PaymentApps, APaymentClosedElsewhereReturnsAsAFailureAndWaitsNoMore)
{
    startServer();
    auto orderNo = topUpOrder();
    ASSERT_TRUE(handToWeChat(orderNo));
    auto device = platform::StandInClient::keptDeviceID();
    ASSERT_TRUE(device);
    auto payment = get(server->paymentAppsURL() + "waiting?device=" + *device).envelope.at("payments").at(0).at("payment").get<std::string>();
    auto closed = post(server->paymentAppsURL() + "close", { { "payment", payment }, { "device", *device } }).envelope;
    EXPECT_TRUE(closed.value("closed", false)) << closed.dump();

    auto answered = WeChatBridge::answer(0);
    EXPECT_NE(answered.error, "");
    EXPECT_NE(answered.url.find("&ret=-1"), std::string::npos) << answered.url;
    EXPECT_FALSE(WeChatBridge::isWaiting());
    EXPECT_EQ(balance(), "268.50");
}

// An order that can no longer be paid (cancelled, an appeal withdrawn, paid
// from the wallet; by whichever phone of the account) has the payments that
// wait for it at the payment apps closed: answering one takes no money.
TEST_F(PaymentApps, AnOrderThatCanNoLongerBePaidHasItsWaitingPaymentsClosed)
{
    auto now = std::make_shared<std::atomic<std::int64_t>>(std::time(nullptr));
    server = std::make_unique<OperatorServer>(OperatorServer::defaultScenarioDir(), folder / "sandbox");
    server->setClock([now] { return now->load(); });
    server->start();
    auto merchant = AlipayKeys::makeKey().privateKey;
    server->registerAlipayMerchant(server::PaymentApps::kOperatorAlipayPartner, *AlipayKeys::publicKeyOf(merchant));
    auto call = [&](const std::string& handler, const platform::Params& form) { return post(server->baseURL() + handler, form); };
    auto inspection = [&] {
        auto added = call("AddValidateCar.ashx",
            { { "UserID", kUser }, { "Fee", "180.00" }, { "CarNo", "沪A12345" }, { "CategoryID", "1" }, { "Speed", "1" },
                { "ImageCode1", "20160301101010123" }, { "ImageCode2", "20160301101010456" }, { "UserName", "陈" }, { "Address", "上海" },
                { "Tel", "13800000000" } });
        EXPECT_EQ(added.code(), 1) << added.body;
        return added.code() == 1 ? added.result().get<std::string>() : std::string();
    };
    // An appeal reviewed (half an hour later), whose fee is then due.
    auto reviewedAppeal = [&] {
        std::vector<platform::MultipartPart> parts;
        for (auto& [key, value] : platform::Params { { "UserID", kUser }, { "Fee", "30.00" }, { "CarNo", "沪A12345" },
                 { "Time", "2016-03-01 10:00" }, { "Address", "上海市南京东路" }, { "ImageCode", "20160301101010789" } })
            parts.push_back({ key, value, "", "" });
        parts.push_back({ "img", jpegBytes("ticket"), "ticket.jpg", "image/jpeg" });
        auto added = postMultipart(server->baseURL() + "AddAppeal.ashx", parts);
        EXPECT_EQ(added.code(), 1) << added.body;
        *now += 30 * 60;
        auto appeals = call("GetAppealList.ashx", { { "UserID", kUser }, { "PageNum", "1" } });
        EXPECT_EQ(appeals.result().at(0).value("AppealStatus", ""), "6") << appeals.body;
        return appeals.result().at(0);
    };
    enum class End { Cancel, WithdrawAppeal, PayFromWallet };
    struct Case {
        const char* name;
        End end;
        const char* balance;
    };
    const Case cases[] = {
        { "the order cancelled", End::Cancel, "268.50" },
        { "the appeal withdrawn", End::WithdrawAppeal, "268.50" },
        { "the order paid from the wallet", End::PayFromWallet, "88.50" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json appeal;
        std::string orderNo;
        std::string fee = "180.00";
        if (c.end == End::WithdrawAppeal) {
            appeal = reviewedAppeal();
            orderNo = appeal.value("AppealOrderNo", "");
            fee = "30.00";
        } else {
            orderNo = inspection();
        }
        auto handed = post(server->paymentAppsURL() + "alipay/pay", { { "order", alipayOrder(orderNo, merchant, fee) }, { "device", "d1" } }).envelope;
        ASSERT_TRUE(handed.value("accepted", false)) << handed.dump();

        Answer ended;
        switch (c.end) {
        case End::Cancel: ended = call("CancelOrder.ashx", { { "UserID", kUser }, { "OrderNo", orderNo }, { "CategoryID", "3" } }); break;
        case End::WithdrawAppeal: ended = call("CancelAppeal.ashx", { { "UserID", kUser }, { "AppealID", appeal.value("AppealID", "") } }); break;
        case End::PayFromWallet:
            ended = call("PayProcess.ashx", { { "UserID", kUser }, { "PayMethod", "3" }, { "OrderNo", orderNo }, { "CategoryID", "3" } });
            break;
        }
        ASSERT_EQ(ended.code(), 1) << ended.body;

        auto answered = post(server->paymentAppsURL() + "answer", { { "payment", handed.value("payment", "") }, { "answer", "9000" }, { "device", "d1" } }).envelope;
        EXPECT_EQ(answered.value("error", ""), "这笔付款已经关闭") << answered.dump();
        EXPECT_TRUE(answered.value("gone", false));
        auto status = get(server->paymentAppsURL() + "status?device=d1&app=alipay&reference=" + orderNo).envelope;
        EXPECT_EQ(status.value("status", ""), "closed") << status.dump();
        EXPECT_EQ(balance(), c.balance);
    }
}

// Money a payment app took that the wallet cannot hold is given back to
// the payer, never kept nor lost: a top-up that would pass the balance
// bound once a refund came in meanwhile, and the refund of an order
// cancelled after it was paid at a payment app but before the server heard
// of it, when the wallet is full. Each notice
// is taken (nothing is repeated for ever), PayProcess tells what happened,
// and the money adds up: what the wallet gained is what the payment apps
// kept.
class MoneyPastTheBound : public PaymentApps {
protected:
    // The seeded user with `balance`, and a server on that seed.
    void startWithBalance(const std::string& balance)
    {
        auto users = scenario.read("users.json");
        users[0]["UserWalletMoney"] = balance;
        scenario.write("users.json", users);
        startServer(scenario.dir().string());
        server->registerAlipayMerchant(server::PaymentApps::kOperatorAlipayPartner, *AlipayKeys::publicKeyOf(merchant));
    }

    // Notices wait while the gate is shut, as for a server that is slow to
    // hear of a payment.
    void shutNotices(bool shut)
    {
        *noticesShut = shut;
        server->setNoticeGate([shutNow = noticesShut] { return !shutNow->load(); });
    }

    // `orderNo` of `fee` yuan handed to `app` by the phone "d1"; the
    // hand-over's reply.
    Json handOver(const std::string& app, const std::string& orderNo, const std::string& fee)
    {
        if (app == "alipay")
            return post(server->paymentAppsURL() + "alipay/pay", { { "order", alipayOrder(orderNo, merchant, fee) }, { "device", "d1" } }).envelope;
        auto fen = std::to_string(std::llround(std::stod(fee) * 100));
        auto request = weChatPayRequest(orderNo, fen);
        if (!request)
            return Json::object();
        platform::Params form(request->begin(), request->end());
        form["device"] = "d1";
        return post(server->paymentAppsURL() + "wechat/pay", form).envelope;
    }

    void answerPaid(const std::string& app, const Json& handed)
    {
        auto answered = post(server->paymentAppsURL() + "answer",
            { { "payment", handed.value("payment", "") }, { "answer", app == "alipay" ? "9000" : "0" }, { "device", "d1" } }).envelope;
        EXPECT_EQ(answered.value("answer", ""), app == "alipay" ? "9000" : "0") << answered.dump();
    }

    Answer confirmAs(const std::string& app, const std::string& orderNo, const char* category)
    {
        auto method = app == "alipay" ? "1" : "2";
        auto confirmed = post(server->baseURL() + "PayProcess.ashx",
            { { "UserID", kUser }, { "PayMethod", method }, { "OrderNo", orderNo }, { "CategoryID", category } });
        for (int tries = 0; confirmed.code() != 1 && tries < 400; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            confirmed = post(server->baseURL() + "PayProcess.ashx",
                { { "UserID", kUser }, { "PayMethod", method }, { "OrderNo", orderNo }, { "CategoryID", category } });
        }
        return confirmed;
    }

    std::string inspectionOrder()
    {
        auto answer = post(server->baseURL() + "AddValidateCar.ashx",
            { { "UserID", kUser }, { "Fee", "180.00" }, { "CarNo", "沪A12345" }, { "CategoryID", "1" }, { "Speed", "1" },
                { "ImageCode1", "20160301101010123" }, { "ImageCode2", "20160301101010456" }, { "UserName", "陈" }, { "Address", "上海" },
                { "Tel", "13800000000" } });
        EXPECT_EQ(answer.code(), 1) << answer.body;
        return answer.code() == 1 ? answer.result().get<std::string>() : std::string();
    }

    // The fen the payment apps took and kept (paid, not given back), and
    // those they gave back.
    std::pair<std::int64_t, std::int64_t> paymentAppsMoney()
    {
        server::StateDatabase database(folder / "sandbox" / "state.db");
        std::int64_t kept = 0;
        std::int64_t returned = 0;
        for (const auto& payment : server::Table(database, "paymentAppPayments", server::keysOf("paymentAppPayments")).list()) {
            if (payment.value("Status", "") != "paid")
                continue;
            EXPECT_EQ(payment.value("Notice", ""), "taken") << payment.dump();
            (payment.value("Returned", false) ? returned : kept) += std::stoll(payment.value("Fee", "0"));
        }
        return { kept, returned };
    }

    std::int64_t balanceFen()
    {
        auto text = balance();
        auto point = text.find('.');
        return std::stoll(text.substr(0, point)) * 100 + std::stoll(text.substr(point + 1));
    }

    ScenarioCopy scenario;
    std::string merchant = AlipayKeys::makeKey().privateKey;
    std::shared_ptr<std::atomic<bool>> noticesShut = std::make_shared<std::atomic<bool>>(false);
};

TEST_F(MoneyPastTheBound, ATopUpTheWalletCannotHoldGoesBackToThePayer)
{
    for (const std::string app : { "alipay", "wechat" }) {
        SCOPED_TRACE(app);
        startWithBalance("999999000.00");
        auto start = balanceFen();
        // An inspection handed over, then a top-up that fits beside the
        // balance, handed over too.
        auto inspection = inspectionOrder();
        auto inspectionPayment = handOver(app, inspection, "180.00");
        ASSERT_TRUE(inspectionPayment.value("accepted", false)) << inspectionPayment.dump();
        auto topUp = post(server->baseURL() + "AddDeposit.ashx", { { "UserID", kUser }, { "Fee", "999" } });
        ASSERT_EQ(topUp.code(), 1) << topUp.body;
        const std::string topUpNo = topUp.result();
        // A second top-up could pass the bound if both were paid.
        auto second = post(server->baseURL() + "AddDeposit.ashx", { { "UserID", kUser }, { "Fee", "1" } });
        EXPECT_EQ(second.code(), 0);
        EXPECT_EQ(second.result(), "账户余额将超出上限");
        auto topUpPayment = handOver(app, topUpNo, "999.00");
        ASSERT_TRUE(topUpPayment.value("accepted", false)) << topUpPayment.dump();

        // The inspection is paid at the payment app and cancelled before the
        // server hears of it; its money comes back to the wallet, which
        // leaves no room for the top-up.
        shutNotices(true);
        answerPaid(app, inspectionPayment);
        EXPECT_EQ(post(server->baseURL() + "CancelOrder.ashx", { { "UserID", kUser }, { "OrderNo", inspection }, { "CategoryID", "3" } }).code(), 1);
        shutNotices(false);
        auto refunded = confirmAs(app, inspection, "3");
        EXPECT_EQ(refunded.code(), 1) << refunded.body;
        EXPECT_EQ(refunded.result(), "订单已取消，款项已退回钱包");
        EXPECT_EQ(balanceFen(), start + 18000);
        // Handed over again now, the top-up is refused: it would not fit.
        if (app == "alipay") {
            auto again = handOver(app, topUpNo, "999.00");
            EXPECT_FALSE(again.value("accepted", true)) << again.dump();
            EXPECT_EQ(again.value("message", ""), "账户余额将超出上限");
        } else {
            payRequsestHandler unified;
            unified.init(AppDelegate::kWeChatAppId, KMPayment::kWeChatMerchantId);
            unified.setKey(KMPayment::kWeChatApiKey);
            unified.setMoney("99900");
            unified.setOrderNo(topUpNo);
            EXPECT_FALSE(unified.sendPay_demo()) << "no prepay for a top-up that would not fit";
        }

        // The user pays the top-up handed over before: the notice is taken,
        // the money goes back, and the user is told so.
        answerPaid(app, topUpPayment);
        auto returned = confirmAs(app, topUpNo, "6");
        EXPECT_EQ(returned.code(), 1) << returned.body;
        EXPECT_EQ(returned.result(), "充值将超出账户余额上限，款项已退回原支付账户");
        EXPECT_EQ(balanceFen(), start + 18000);
        auto [kept, givenBack] = paymentAppsMoney();
        EXPECT_EQ(kept, balanceFen() - start) << "what the wallet gained is what the payment apps kept";
        EXPECT_EQ(givenBack, 99900);

        // The returned top-up is over: it cannot be paid again (its money
        // paid nothing, so it is not "paid already" either), and it holds
        // no room under the bound, where a top-up of 200 fits.
        auto closed = handOver("alipay", topUpNo, "999.00");
        EXPECT_FALSE(closed.value("accepted", true)) << closed.dump();
        EXPECT_EQ(closed.value("message", ""), "订单当前不能支付");
        auto fits = post(server->baseURL() + "AddDeposit.ashx", { { "UserID", kUser }, { "Fee", "200" } });
        EXPECT_EQ(fits.code(), 1) << fits.body;
        server.reset();
        std::filesystem::remove_all(folder / "sandbox");
    }
}

// A top-up its payment app ended unpaid (the user cancelled there, or the
// app refused it) is given up: closed, it no longer counts against the
// bound. One the phone closed at its payment app to hand another top-up
// over is given up when that one is handed over.
TEST_F(MoneyPastTheBound, ATopUpEndedUnpaidOrLeftForAnotherIsClosedAndNoLongerCounts)
{
    for (const std::string app : { "alipay", "wechat" }) {
        SCOPED_TRACE(app);
        startWithBalance("999999000.00");
        auto topUp = [&](const char* fee) { return post(server->baseURL() + "AddDeposit.ashx", { { "UserID", kUser }, { "Fee", fee } }); };
        auto first = topUp("999");
        ASSERT_EQ(first.code(), 1) << first.body;
        auto handed = handOver(app, first.result(), "999.00");
        ASSERT_TRUE(handed.value("accepted", false)) << handed.dump();
        // Held by its payment app, it may yet be paid: it counts.
        EXPECT_EQ(topUp("1").result(), "账户余额将超出上限");

        auto ended = post(server->paymentAppsURL() + "answer",
            { { "payment", handed.value("payment", "") }, { "answer", app == "alipay" ? "6001" : "-2" }, { "device", "d1" } }).envelope;
        EXPECT_EQ(ended.value("orderNo", ""), first.result()) << ended.dump();
        auto second = topUp("500");
        ASSERT_EQ(second.code(), 1) << second.body;
        EXPECT_EQ(post(server->baseURL() + "PayProcess.ashx", { { "UserID", kUser }, { "PayMethod", "3" }, { "OrderNo", first.result() }, { "CategoryID", "6" } })
                      .result(),
            "订单当前不能支付");
        if (app == "alipay") {
            EXPECT_EQ(handOver(app, first.result(), "999.00").value("message", ""), "订单当前不能支付");
        }

        // The second is handed over and closed by the phone, unpaid; a third
        // handed over in its place gives it up.
        auto secondHanded = handOver(app, second.result(), "500.00");
        ASSERT_TRUE(secondHanded.value("accepted", false)) << secondHanded.dump();
        auto closed = post(server->paymentAppsURL() + "close", { { "payment", secondHanded.value("payment", "") }, { "device", "d1" } }).envelope;
        EXPECT_TRUE(closed.value("closed", false)) << closed.dump();
        EXPECT_EQ(topUp("999").result(), "账户余额将超出上限") << "not given up yet: it may be handed over again";
        auto third = topUp("1");
        ASSERT_EQ(third.code(), 1) << third.body;
        auto thirdHanded = handOver(app, third.result(), "1.00");
        ASSERT_TRUE(thirdHanded.value("accepted", false)) << thirdHanded.dump();
        auto fits = topUp("998");
        EXPECT_EQ(fits.code(), 1) << "the second no longer counts: " << fits.body;
        server.reset();
        std::filesystem::remove_all(folder / "sandbox");
    }
}

TEST_F(MoneyPastTheBound, TheRefundOfACancelledOrderTheWalletCannotHoldGoesBackToThePayer)
{
    for (const std::string app : { "alipay", "wechat" }) {
        SCOPED_TRACE(app);
        startWithBalance("999999900.00");
        auto start = balanceFen();
        auto inspection = inspectionOrder();
        auto payment = handOver(app, inspection, "180.00");
        ASSERT_TRUE(payment.value("accepted", false)) << payment.dump();
        shutNotices(true);
        answerPaid(app, payment);
        EXPECT_EQ(post(server->baseURL() + "CancelOrder.ashx", { { "UserID", kUser }, { "OrderNo", inspection }, { "CategoryID", "3" } }).code(), 1);
        shutNotices(false);
        auto returned = confirmAs(app, inspection, "3");
        EXPECT_EQ(returned.code(), 1) << returned.body;
        EXPECT_EQ(returned.result(), "订单已取消，款项已退回原支付账户");
        EXPECT_EQ(balanceFen(), start);
        auto [kept, givenBack] = paymentAppsMoney();
        EXPECT_EQ(kept, 0);
        EXPECT_EQ(givenBack, 18000);
        server.reset();
        std::filesystem::remove_all(folder / "sandbox");
    }
}

}
