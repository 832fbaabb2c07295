// The built carapp program against an operator server whose payment apps'
// stand-ins answer what they never should: whichever of their replies is
// malformed (what they still hold at start, a hand-over, an answer, a
// close), carapp starts, shows its home screen, tells no payment as failed
// and quits with 0.

#include "support/app/CarappRun.h"
#include "support/server/FakeServer.h"

#include "server/AlipayKeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using Reply = FakeServer::Reply;
using Json = nlohmann::json;

enum class StandInRoute { Waiting, HandOver, Answer, Close };

struct StandInFault {
    const char* name;
    StandInRoute route;
    const char* body;
};

const StandInFault kStandInFaults[] = {
    { "at start, an entry that is no object", StandInRoute::Waiting, R"({"payments":[1]})" },
    { "at start, an app that is a number", StandInRoute::Waiting, R"({"payments":[{"app":1}]})" },
    { "at start, a refusal whose gone is a number", StandInRoute::Waiting, R"({"error":"x","gone":1})" },
    { "at start, a list of payments that is no list", StandInRoute::Waiting, R"({"payments":{"payment":"A1","app":"alipay"}})" },
    { "a hand-over's number that is a number", StandInRoute::HandOver, R"({"payment":5})" },
    { "a hand-over answered with a list", StandInRoute::HandOver, R"([{"payment":"A1"}])" },
    { "an answer that is a number", StandInRoute::Answer, R"({"answer":9000})" },
    { "an answer's refusal whose gone is a text", StandInRoute::Answer, R"({"error":"x","gone":"yes"})" },
    { "a close whose word is a text", StandInRoute::Close, R"({"closed":"no"})" },
};

// A top-up of 500 yuan handed to Alipay, from the home screen of a
// signed-in user.
constexpr const char* kTopUpByAlipay = "tap @home_03\ntap 我的钱包\nsettle\ntap 充值\nsettle\ntap 请选择充值金额\ntap 500 元\ntap 立即充值\nsettle\n";

// The operator's handlers a top-up goes through answer well; the stand-ins
// answer well except on `fault`'s route.
void answerWellButFor(FakeServer& server, const StandInFault& fault)
{
    Json user = { { "UserID", "42" }, { "UserName", "13800000000" }, { "UserNickName", "老用户" }, { "UserWalletMoney", "12.50" } };
    server.reply("Login.ashx", Reply::envelope(1, Json::array({ user })));
    server.reply("GetUserInfo.ashx", Reply::envelope(1, Json::array({ user })));
    server.reply("GetWalletList.ashx", Reply::envelope(1, Json::array()));
    server.reply("AddDeposit.ashx", Reply::envelope(1, "CZ20160301090507"));
    auto body = [&fault](StandInRoute route, const char* good) { return fault.route == route ? fault.body : good; };
    server.serveFile("/payment-apps/waiting", body(StandInRoute::Waiting, R"({"payments":[]})"), "application/json");
    server.serveFile("/payment-apps/status", R"({"error":"没有这笔付款","gone":true})", "application/json");
    server.reply("alipay/pay", Reply::raw(body(StandInRoute::HandOver, R"({"payment":"A1","accepted":true,"message":""})")));
    server.reply("answer", Reply::raw(body(StandInRoute::Answer, R"({"answer":"9000","orderNo":"CZ20160301090507","prepayId":""})")));
    server.reply("close", Reply::raw(body(StandInRoute::Close, R"({"closed":true})")));
}

TEST(StandInFaults, CarappStartsShowsItsHomeAndQuitsWhateverTheStandInsAnswer)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built";
    for (const auto& fault : kStandInFaults) {
        SCOPED_TRACE(fault.name);
        FakeServer server;
        answerWellButFor(server, fault);
        ScratchDirectory directory("carapp-stand-in-faults");
        // The merchant's key, which the app signs its Alipay orders with.
        server::AlipayKeys::loadOrCreate(directory.path(), "merchant.pem");
        std::string script;
        const char* asked = "waiting";
        switch (fault.route) {
        case StandInRoute::Waiting:
            // A phone that handed a payment over before asks at every start.
            std::filesystem::create_directories(directory.path() / "app");
            std::ofstream(directory.path() / "app" / "payment-apps-device") << std::string(32, 'a');
            script = "settle\n";
            break;
        case StandInRoute::HandOver:
            script = std::string(kSeededSignIn) + kTopUpByAlipay;
            asked = "alipay/pay";
            break;
        case StandInRoute::Answer:
            script = std::string(kSeededSignIn) + kTopUpByAlipay + "pay alipay 9000\nsettle\n";
            asked = "answer";
            break;
        case StandInRoute::Close:
            // Paying again closes what the Alipay app holds first.
            script = std::string(kSeededSignIn) + kTopUpByAlipay + "tap 立即充值\nsettle\n";
            asked = "close";
            break;
        }
        auto run = runCarappScript(directory.path(), script + "quit\n",
            "--server " + server.baseURL() + " --alipay-key " + (directory.path() / "merchant.pem").string());
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "@home_title [@home_03 个人中心]") << run.output;
        EXPECT_GE(server.count(asked), 1u) << run.output;
        EXPECT_EQ(run.output.find("支付失败"), std::string::npos) << run.output;
        if (fault.route == StandInRoute::HandOver || fault.route == StandInRoute::Close) {
            EXPECT_NE(screenAfter(run.output, "tap 立即充值", Occurrence::Last).find("无法连接支付宝，请稍后再试"), std::string::npos) << run.output;
        }
        if (fault.route == StandInRoute::Answer) {
            // Still waiting to be answered, or asked about, again.
            EXPECT_NE(screenAfter(run.output, "settle", Occurrence::Last).find("PAY: Alipay is waiting"), std::string::npos) << run.output;
        }
    }
}

}
