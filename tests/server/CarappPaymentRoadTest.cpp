// Paying as a person does with the built carapp program: a top-up handed to
// Alipay in one run is answered in the next, against carapp's own server;
// and both payment apps pay against an operator server run apart, reached
// with --server and the merchant's key file.

#include "ServerSupport.h"
#include "support/app/CarappRun.h"

#include "server/AlipayKeys.h"
#include "server/OperatorServer.h"
#include "server/PaymentApps.h"

#include <gtest/gtest.h>

using namespace servertest;

namespace {

// A top-up of 500 yuan handed to the payment app of `row` (1 Alipay, 2 WeChat).
std::string paymentRoadTopUp(int row)
{
    return std::string("tap @home_03\ntap 我的钱包\nsettle\ntap 充值\nsettle\ntap 请选择充值金额\ntap 500 元\n")
        + (row == 2 ? "tap @add_02\n" : "") + "tap 立即充值\nsettle\n";
}

bool paymentRoadShows(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

TEST(CarappPaymentRoad, APaymentHandedOverBeforeAQuitIsAnsweredInTheNextRun)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built";
    ScratchDirectory directory("carapp-payment-restart");
    auto first = runCarappScript(directory.path(), std::string(kSeededSignIn) + paymentRoadTopUp(1) + "quit\n");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(paymentRoadShows(screenAfter(first.output, "tap 立即充值"), "PAY: Alipay is waiting")) << first.output;

    auto second = runCarappScript(directory.path(), "settle\npay alipay 9000\nsettle\ntap @home_03\ntap 我的钱包\nsettle\nquit\n");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(paymentRoadShows(screenAfter(second.output, "settle"), "PAY: Alipay is waiting")) << second.output;
    EXPECT_TRUE(paymentRoadShows(screenAfter(second.output, "pay alipay 9000"), "HUD: success 支付成功")) << second.output;
    EXPECT_TRUE(paymentRoadShows(screenAfter(second.output, "tap 我的钱包"), "768.50元")) << second.output;
    EXPECT_EQ(second.output.find("error: "), std::string::npos) << second.output;
}

TEST(CarappPaymentRoad, BothPaymentAppsPayAgainstAServerRunApart)
{
    if (!carappIsBuilt())
        GTEST_SKIP() << "carapp is not built";
    ScratchDirectory directory("carapp-payment-apart");
    auto key = server::AlipayKeys::loadOrCreate(directory.path(), "merchant.pem");
    server::OperatorServer server;
    server.registerAlipayMerchant(server::PaymentApps::kOperatorAlipayPartner, *server::AlipayKeys::publicKeyOf(key.privateKey));
    server.start();
    auto run = runCarappScript(directory.path(),
        std::string(kSeededSignIn) + paymentRoadTopUp(1) + "pay alipay 9000\nsettle\nwait 2\n" + paymentRoadTopUp(2) + "pay wechat 0\nsettle\nwait 2\n"
            + "tap @home_03\ntap 我的钱包\nsettle\nquit\n",
        "--server " + server.baseURL() + " --alipay-key " + (directory.path() / "merchant.pem").string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("error: "), std::string::npos) << run.output;
    EXPECT_TRUE(paymentRoadShows(screenAfter(run.output, "pay alipay 9000"), "HUD: success 支付成功")) << run.output;
    EXPECT_TRUE(paymentRoadShows(screenAfter(run.output, "pay wechat 0"), "HUD: success 支付结果: 成功!")) << run.output;
    EXPECT_TRUE(paymentRoadShows(screenAfter(run.output, "tap 我的钱包", Occurrence::Last), "1268.50元")) << run.output;
}

}
