// The payment apps' stand-ins answer over HTTP, and what they answer is
// outside input: each route's reply is read only for what has the type the
// route gives it, and a reply of another shape changes nothing the phone
// holds. A call whose reply does not come back is no answer either way: the
// payment stays with the bridge and the stand-in is asked again.

#include "platform/foundation/Files.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/pay/StandInClient.h"
#include "platform/pay/WeChatBridge.h"
#include "support/server/FakeServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace platform;
using Kind = StandInClient::Failure::Kind;
using Reply = FakeServer::Reply;

namespace {

class StandInReplies : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/stand-in-replies-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder_ = name;
        Files::setDataDirectory(folder_);
        standIn_ = server_.urlFor("/payment-apps/");
    }
    void TearDown() override
    {
        Files::setDataDirectory({});
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // A phone that handed a payment over before: its id is kept.
    void keepDeviceID() { std::ofstream(folder_ / "payment-apps-device") << std::string(32, 'a'); }

    void serveWaiting(const std::string& body) { server_.serveFile("/payment-apps/waiting", body, "application/json"); }
    void serveStatus(const std::string& body) { server_.serveFile("/payment-apps/status", body, "application/json"); }

    // The Alipay app holding payment A1 of order T1, handed over now.
    void handToAlipay()
    {
        server_.reply("alipay/pay", Reply::raw(R"({"payment":"A1","accepted":true,"message":""})"));
        AlipayBridge::setStandIn(standIn_, {});
        AlipayBridge::payOrder("out_trade_no=\"T1\"&sign=\"x\"", "carapp", [this](const AlipayBridge::Result& r) { results_.push_back(r.at("resultStatus")); });
        ASSERT_TRUE(AlipayBridge::hasPaymentInProgress());
    }

    FakeServer server_;
    std::filesystem::path folder_;
    std::string standIn_;
    std::vector<std::string> results_;
};

// What each reader makes of the replies a stand-in could give: the shape
// its route answers, and every other.
TEST_F(StandInReplies, EachRouteTakesOnlyWhatHasTheTypeItGives)
{
    enum class Route { HandOver, Answer, Close, Waiting, Status };
    struct Case {
        const char* name;
        Route route;
        std::string body;
        // What it reads as: "" for a failure of `kind`, else the value read.
        std::string read;
        Kind kind = Kind::Unreadable;
    };
    const Case cases[] = {
        { "a hand-over", Route::HandOver, R"({"payment":"A1","accepted":true})", "A1" },
        { "a hand-over's number that is no text", Route::HandOver, R"({"payment":5})", "" },
        { "a hand-over with no number", Route::HandOver, R"({"accepted":true})", "" },
        { "a hand-over's empty number", Route::HandOver, R"({"payment":""})", "" },
        { "a list in place of the object", Route::HandOver, R"([{"payment":"A1"}])", "" },
        { "no JSON at all", Route::HandOver, "<html>502</html>", "" },
        { "JSON nested past the bound", Route::HandOver, std::string(100, '['), "" },
        { "a refusal", Route::HandOver, R"({"error":"签名错误"})", "", Kind::Refused },
        { "a refusal whose text is no text", Route::HandOver, R"({"error":7})", "", Kind::Refused },
        { "a refusal whose gone is no boolean", Route::HandOver, R"({"error":"x","gone":1})", "", Kind::Refused },
        { "a payment held no more", Route::Answer, R"({"error":"x","gone":true})", "", Kind::Gone },
        { "an answer", Route::Answer, R"({"answer":"9000","orderNo":"T1"})", "9000 T1 " },
        { "an answer given before", Route::Answer, R"({"answer":"0","prepayId":"wx1","message":"已答复"})", "0  wx1 已答复" },
        { "an answer's order number that is no text", Route::Answer, R"({"answer":"9000","orderNo":5})", "9000  " },
        { "an answer that is a number", Route::Answer, R"({"answer":9000})", "" },
        { "no answer", Route::Answer, R"({"orderNo":"T1"})", "" },
        { "closed", Route::Close, R"({"closed":true})", "closed" },
        { "paid", Route::Close, R"({"closed":false})", "paid" },
        { "closed as a text", Route::Close, R"({"closed":"no"})", "" },
        { "no word on closing", Route::Close, R"({})", "" },
        { "waiting payments", Route::Waiting, R"({"payments":[{"payment":"A1","app":"alipay","orderNo":"T1"}]})", "A1 alipay T1" },
        { "an entry that is no object", Route::Waiting, R"({"payments":[1,{"payment":"W1","app":"wechat"}]})", "W1 wechat " },
        { "an entry whose app is no text", Route::Waiting, R"({"payments":[{"payment":"A1","app":1}]})", "-" },
        { "an entry of an app there is none of", Route::Waiting, R"({"payments":[{"payment":"A1","app":"bank"}]})", "-" },
        { "payments that are no list", Route::Waiting, R"({"payments":{"payment":"A1"}})", "" },
        { "no payments", Route::Waiting, R"({})", "" },
        { "a refusal of the list", Route::Waiting, R"({"error":"x","gone":1})", "", Kind::Refused },
        { "a status", Route::Status, R"({"payment":"A1","app":"alipay","status":"paid","answer":"9000"})", "A1 paid 9000" },
        { "a status there is none of", Route::Status, R"({"payment":"A1","app":"alipay","status":"lost"})", "" },
        { "a status that is no text", Route::Status, R"({"payment":"A1","app":"alipay","status":true})", "" },
        { "no payment asked about", Route::Status, R"({"error":"没有这笔付款","gone":true})", "", Kind::Gone },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInClient::Failure failure;
        failure.kind = Kind::Unreachable;
        std::optional<std::string> read;
        switch (c.route) {
        case Route::HandOver: read = StandInClient::readHandOver(c.body, failure); break;
        case Route::Answer:
            if (auto answered = StandInClient::readAnswer(c.body, failure))
                read = answered->answer + " " + answered->orderNo + " " + answered->prepayId + (answered->message.empty() ? "" : " " + answered->message);
            break;
        case Route::Close:
            if (auto closed = StandInClient::readClose(c.body, failure))
                read = *closed ? "closed" : "paid";
            break;
        case Route::Waiting:
            if (auto waiting = StandInClient::readWaiting(c.body, failure)) {
                read = "-";
                for (const auto& payment : *waiting)
                    read = payment.payment + " " + payment.app + " " + payment.orderNo;
            }
            break;
        case Route::Status:
            if (auto status = StandInClient::readStatus(c.body, failure))
                read = status->payment + " " + status->status + " " + status->answer;
            break;
        }
        EXPECT_EQ(read.value_or(""), c.read);
        if (c.read.empty()) {
            EXPECT_EQ(failure.kind, c.kind);
            EXPECT_FALSE(failure.text.empty());
        }
    }
}

// At start the stand-ins are asked what they still hold: whatever they
// answer, each bridge holds what is a payment of its own and nothing else.
TEST_F(StandInReplies, WhatTheStandInsStillHoldIsTakenOnlyFromWellFormedEntries)
{
    keepDeviceID();
    WeChatBridge::registerApp("wx0123", "payWinxin");
    const struct {
        const char* body;
        bool alipayWaits;
    } cases[] = {
        { R"({"payments":[1]})", false },
        { R"({"payments":[{"app":1}]})", false },
        { R"({"error":"x","gone":1})", false },
        { R"({"payments":"A1"})", false },
        { R"({"payments":[null,{"payment":"A1","app":"alipay","orderNo":["T1"],"scheme":7}]})", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        serveWaiting(c.body);
        auto waiting = StandInClient::waitingPayments(standIn_);
        AlipayBridge::setStandIn(standIn_, waiting);
        WeChatBridge::setStandIn(standIn_, waiting);
        EXPECT_EQ(AlipayBridge::hasPaymentInProgress(), c.alipayWaits);
        EXPECT_EQ(AlipayBridge::waitingOrderNo(), "");
        EXPECT_FALSE(WeChatBridge::isWaiting());
    }
    EXPECT_EQ(server_.count("waiting"), std::size(cases));
}

// A hand-over whose reply cannot be read may have reached the Alipay app:
// nothing is answered (no failure), nothing waits, and the stand-in, asked
// later, tells that it holds it, which the user then answers.
TEST_F(StandInReplies, AHandOverWhoseReplyCannotBeReadIsAskedAboutLater)
{
    keepDeviceID();
    server_.reply("alipay/pay", Reply::raw(R"({"payment":5})"));
    AlipayBridge::setStandIn(standIn_, {});
    AlipayBridge::payOrder("out_trade_no=\"T1\"&sign=\"x\"", "carapp", [this](const AlipayBridge::Result& r) { results_.push_back(r.at("resultStatus")); });
    EXPECT_TRUE(results_.empty()) << "no failure is told";
    EXPECT_FALSE(AlipayBridge::hasPaymentInProgress());

    serveStatus(R"({"payment":"A9","app":"alipay","orderNo":"T1","scheme":"carapp","status":"waiting"})");
    EXPECT_EQ(AlipayBridge::outcomeOf("T1"), StandInClient::Outcome::Waiting);
    ASSERT_TRUE(AlipayBridge::hasPaymentInProgress());
    EXPECT_EQ(AlipayBridge::waitingOrderNo(), "T1");
    ASSERT_EQ(server_.count("status"), 1u);
    EXPECT_EQ(server_.last("status")->path, "/payment-apps/status");

    server_.reply("answer", Reply::raw(R"({"answer":"9000","orderNo":"T1"})"));
    auto answered = AlipayBridge::answer("9000");
    EXPECT_EQ(server_.last("answer")->field("payment"), "A9");
    AlipayBridge::processOrderWithPaymentResult(answered.url, nullptr);
    EXPECT_EQ(results_, std::vector<std::string> { "9000" }) << "the hand-over's own callback";
}

// An answer whose reply cannot be read, or comes too late, leaves the
// payment in progress, its outcome unknown: the stand-in is asked before
// anything is told, and an answer given again learns the one recorded.
TEST_F(StandInReplies, AnAnswerWhoseReplyDoesNotComeBackIsAskedAgain)
{
    handToAlipay();
    server_.replySequence("answer", { Reply::raw(R"({"answer":9000})"), Reply::raw("{}").delayed(2),
                                         Reply::raw(R"({"answer":"9000","orderNo":"T1","message":"这笔付款已经答复过了"})") });
    auto unreadable = AlipayBridge::answer("9000");
    EXPECT_EQ(unreadable.url, "");
    EXPECT_EQ(unreadable.error, "the payment app answered something unreadable");
    EXPECT_TRUE(AlipayBridge::hasPaymentInProgress());

    StandInClient::setTimeout(0.3);
    auto late = AlipayBridge::answer("9000");
    EXPECT_EQ(late.url, "");
    EXPECT_NE(late.error.find("cannot be reached"), std::string::npos) << late.error;
    EXPECT_TRUE(AlipayBridge::hasPaymentInProgress());
    StandInClient::setTimeout(5);

    // The user answers otherwise now; the answer the stand-in recorded stands.
    auto again = AlipayBridge::answer("6001");
    EXPECT_EQ(again.url, AlipayBridge::resultURL("9000", "carapp", "T1"));
    EXPECT_EQ(again.error, "Alipay: 这笔付款已经答复过了");
    EXPECT_FALSE(AlipayBridge::hasPaymentInProgress());
}

// What the outcome of a payment held with an answer unknown comes to, as the
// stand-in tells it; one that cannot be asked stays as it was.
TEST_F(StandInReplies, ThePaymentAppsWordSettlesAPaymentWhoseAnswerDidNotComeBack)
{
    using Outcome = StandInClient::Outcome;
    const struct {
        const char* status;
        Outcome outcome;
        bool stillWaits;
    } cases[] = {
        { R"({"payment":"A1","app":"alipay","orderNo":"T1","status":"paid","answer":"9000"})", Outcome::Paid, false },
        { R"({"payment":"A1","app":"alipay","orderNo":"T1","status":"ended","answer":"6001"})", Outcome::NotPaid, false },
        { R"({"payment":"A1","app":"alipay","orderNo":"T1","status":"waiting"})", Outcome::Waiting, true },
        { R"({"error":"没有这笔付款","gone":true})", Outcome::NotPaid, false },
        { R"({"payment":"A1","app":"alipay","status":1})", Outcome::Unknown, true },
        { R"({"error":"busy"})", Outcome::Unknown, true },
    };
    keepDeviceID();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        handToAlipay();
        server_.reply("answer", Reply::raw("[]"));
        EXPECT_NE(AlipayBridge::answer("9000").error, "");
        serveStatus(c.status);
        EXPECT_EQ(AlipayBridge::outcomeOf("T1"), c.outcome);
        EXPECT_EQ(AlipayBridge::hasPaymentInProgress(), c.stillWaits);
        AlipayBridge::reset();
    }
}

// Closing asks the stand-in: a close whose reply cannot be read changes
// nothing, and one the bridge no longer holds is looked up there, so that a
// paid payment is never taken for one that was closed.
TEST_F(StandInReplies, ClosingAPaymentIsWhatTheStandInSays)
{
    using Closing = StandInClient::Closing;
    keepDeviceID();
    handToAlipay();
    server_.reply("close", Reply::raw(R"({"closed":"no"})"));
    EXPECT_EQ(AlipayBridge::closePayment("T1"), Closing::Unknown);
    EXPECT_TRUE(AlipayBridge::hasPaymentInProgress());

    // Nothing held by the bridge (the app started again): the stand-in is asked.
    AlipayBridge::reset();
    AlipayBridge::setStandIn(standIn_, {});
    const struct {
        const char* status;
        Closing closing;
    } cases[] = {
        { R"({"payment":"A1","app":"alipay","orderNo":"T1","status":"paid","answer":"9000"})", Closing::Paid },
        { R"({"payment":"A1","app":"alipay","orderNo":"T1","status":"closed"})", Closing::NotHeld },
        { R"({"error":"没有这笔付款","gone":true})", Closing::NotHeld },
        { R"({"payments":[]})", Closing::Unknown },
        { R"({"payment":"A1","app":"alipay","orderNo":"T1","status":"waiting"})", Closing::Closed },
    };
    server_.reply("close", Reply::raw(R"({"closed":true})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        serveStatus(c.status);
        EXPECT_EQ(AlipayBridge::closePayment("T1"), c.closing);
        EXPECT_EQ(server_.last("status")->path, "/payment-apps/status");
    }
    ASSERT_EQ(server_.count("close"), 2u) << "the held payment, then the one found waiting";
    EXPECT_EQ(server_.last("close")->field("payment"), "A1");
}

}
