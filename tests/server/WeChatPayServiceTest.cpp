// The local operator server's stand-in for WeChat Pay's unified-order
// service, driven by the app's own WeChat Pay request code and merchant
// configuration (so the two cannot drift apart unnoticed): a well-signed
// order of the right amount gets a prepay id whose reply signature the app
// accepts, and only WeChat Pay's notice of its payment makes the server take
// a WeChat Pay confirmation.

#include "ServerSupport.h"

#include "app/AppDelegate.h"
#include "payment/KMPayment.h"
#include "payment/payRequsestHandler.h"
#include "server/OperatorServer.h"
#include "server/WeChatPayService.h"

#include <gtest/gtest.h>

using namespace servertest;
using server::OperatorServer;

namespace {

class WeChatPayService : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.start();
        payRequsestHandler::setUnifiedOrderURL(server.unifiedOrderURL());
        auto order = post(server.baseURL() + "AddDeposit.ashx", { { "UserID", "1" }, { "Fee", "300" } });
        ASSERT_EQ(order.code(), 1) << order.body;
        orderNo = order.result();
    }
    void TearDown() override { payRequsestHandler::setUnifiedOrderURL(payRequsestHandler::kDefaultUnifiedOrderURL); }

    std::optional<payRequsestHandler::Dictionary> unifiedOrder(const std::string& fen, const std::string& number,
        const std::string& key = KMPayment::kWeChatApiKey, const std::string& merchant = KMPayment::kWeChatMerchantId)
    {
        payRequsestHandler handler;
        handler.init(AppDelegate::kWeChatAppId, merchant);
        handler.setKey(key);
        handler.setMoney(fen);
        handler.setOrderNo(number);
        return handler.sendPay_demo();
    }

    Answer confirm()
    {
        return post(server.baseURL() + "PayProcess.ashx", { { "UserID", "1" }, { "PayMethod", "2" }, { "OrderNo", orderNo }, { "CategoryID", "6" } });
    }

    OperatorServer server;
    std::string orderNo;
};

TEST_F(WeChatPayService, AWellSignedOrderGetsASignedPrepayIdAndItsConfirmationIsTaken)
{
    EXPECT_EQ(confirm().result(), "未收到微信支付的付款通知");
    auto request = unifiedOrder("30000", orderNo);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->at("prepayid").rfind("wx", 0), 0u);
    EXPECT_EQ(request->at("partnerid"), KMPayment::kWeChatMerchantId);
    // The prepay id alone pays nothing: WeChat Pay's notice does.
    EXPECT_EQ(confirm().result(), "未收到微信支付的付款通知");
    ASSERT_TRUE(server.payWeChatPrepay(request->at("prepayid")));
    ASSERT_EQ(confirm().code(), 1);
    auto user = post(server.baseURL() + "GetUserInfo.ashx", { { "UserID", "1" } });
    EXPECT_EQ(user.result().at(0).at("UserWalletMoney"), "568.50");
    // Paid: no second prepay id for it.
    EXPECT_FALSE(unifiedOrder("30000", orderNo));
}

TEST_F(WeChatPayService, OrdersTheServiceCannotTakeGetNoPrepayId)
{
    struct Case {
        const char* name;
        std::string fen, number, key, merchant;
    };
    const Case cases[] = {
        { "signed with another key", "30000", orderNo, "Zq4HwN8pLr2TkV6mXc9BsD3fGj7YtK5X", KMPayment::kWeChatMerchantId },
        { "another merchant", "30000", orderNo, KMPayment::kWeChatApiKey, "1234567890" },
        { "another amount", "29999", orderNo, KMPayment::kWeChatApiKey, KMPayment::kWeChatMerchantId },
        { "no amount", "0", orderNo, KMPayment::kWeChatApiKey, KMPayment::kWeChatMerchantId },
        { "an unknown order", "30000", "CZ999999", KMPayment::kWeChatApiKey, KMPayment::kWeChatMerchantId },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(unifiedOrder(c.fen, c.number, c.key, c.merchant));
    }
    EXPECT_EQ(confirm().code(), 0);
}

// The service reads the fee of an order, a notice and a prepay it gave alike;
// a text that is no whole positive number of fen is no fee, and a number too
// big to hold is refused rather than thrown on.
TEST(WeChatPayServiceFees, AFeeIsAWholePositiveNumberOfFen)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> fen;
    };
    const Case cases[] = {
        { "30000", 30000 },
        { "1", 1 },
        { "0", std::nullopt },
        { "-100", std::nullopt },
        { "+100", std::nullopt },
        { "300.00", std::nullopt },
        { " 100", std::nullopt },
        { "100 ", std::nullopt },
        { "", std::nullopt },
        { "99999999999999999999", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(server::WeChatPayService::feeOf(c.text), c.fen) << '"' << c.text << '"';
}

TEST(WeChatPayServiceReplies, ABodyThatIsNotASignedOrderIsAnsweredWithAFailure)
{
    server::ScenarioState state;
    for (const char* body : { "", "<xml><appid>", "<root/>", "{\"appid\":1}", "<xml><appid>wx0f1e2d3c4b5a6978</appid></xml>" }) {
        SCOPED_TRACE(body);
        auto reply = server::WeChatPayService::fieldsOf(server::WeChatPayService::unifiedOrder(state, body));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->at("return_code"), "FAIL");
        EXPECT_FALSE(reply->count("prepay_id"));
    }
}

}
