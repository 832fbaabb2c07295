// What makes an order paid on the local operator server: only the payment
// service's own signed notice (signed with a key of the service's own, never
// the merchant key that ships in the app), once, for an order handed to that
// service, for the amount the server bills from its own prices, fines and
// discounts; the app's confirmation only reports what the notice did. Money
// that arrives for a cancelled order goes back to the wallet.

#include "ServerSupport.h"

#include "server/AlipayKeys.h"
#include "server/OperatorServer.h"
#include "server/PaymentApps.h"
#include "server/WeChatPayService.h"

#include <gtest/gtest.h>

using namespace servertest;
using server::OperatorServer;

namespace {


// User 1 (268.50 yuan) gets a 0.85 discount and the car 沪A12345 fines of
// 200.5 and 50.5 yuan.
ScenarioCopy& scenario()
{
    static ScenarioCopy copy;
    static bool written = [] {
        auto users = copy.read("users.json");
        users[0]["LevelInfo"][0]["LevelDiscount"] = "0.85";
        copy.write("users.json", users);
        auto violations = copy.read("violations.json");
        violations["沪A12345"][0]["price"] = "200.5";
        violations["沪A12345"][1]["price"] = "50.5";
        // A violation is in one open or paid order at a time: each way of
        // paying orders the same fines of a car of its own.
        for (const char* plate : { "沪A12346", "沪A12347" })
            violations[plate] = violations["沪A12345"];
        copy.write("violations.json", violations);
        return true;
    }();
    (void)written;
    return copy;
}

class PaymentNotices : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.start();
        server.trustAlipayNotices(noticePublicKey());
    }

    Answer call(const std::string& handler, const platform::Params& form) { return post(server.baseURL() + handler, form); }

    // An inspection order of 沪A12345, normal speed: 200.00 × 0.85.
    std::string inspectionOrder()
    {
        auto answer = call("AddValidateCar.ashx",
            { { "UserID", kUser }, { "Fee", "170.00" }, { "CarNo", "沪A12345" }, { "CategoryID", "1" }, { "Speed", "1" },
                { "ImageCode1", "20160301101010123" }, { "ImageCode2", "20160301101010456" }, { "UserName", "陈" },
                { "Address", "上海市浦东新区" }, { "Tel", "13800000000" } });
        EXPECT_EQ(answer.code(), 1) << answer.body;
        return answer.code() == 1 ? answer.result().get<std::string>() : std::string();
    }

    // The app's list names the violations by the rows it showed them in,
    // with whatever fines it holds: "0.01" here.
    Answer violationOrder(const std::string& fee, const std::vector<int>& rows = { 1, 2 }, const std::string& speed = "1",
        const std::string& extra = "0", const std::string& number = "A12345")
    {
        Json data = Json::array();
        for (int row : rows)
            data.push_back({ { "illegalid", std::to_string(row) }, { "price", "0.01" }, { "address", "x" } });
        return call("GenerateTrafficOrder.ashx", { { "UserID", kUser }, { "Speed", speed }, { "Extra", extra }, { "lsprefix", "沪" },
                                                     { "Isnum", number }, { "Usercarid", "101" }, { "Data", data.dump() }, { "Fee", fee } });
    }

    Answer confirm(const std::string& orderNo, const std::string& method, const std::string& category = "3")
    {
        return call("PayProcess.ashx", { { "UserID", kUser }, { "PayMethod", method }, { "OrderNo", orderNo }, { "CategoryID", category } });
    }

    std::string field(const std::string& handler, const char* numberKey, const std::string& orderNo, const char* key)
    {
        auto answer = call(handler, { { "UserID", kUser }, { "PageNum", "1" } });
        for (auto& order : answer.result()) {
            if (order.at(numberKey) == orderNo)
                return order.at(key);
        }
        return "(not listed)";
    }
    std::string inspectionStatus(const std::string& orderNo)
    {
        return field("GetValidateCarList.ashx", "ValidateCarOrderNo", orderNo, "ValidateCarStatus");
    }

    std::string balance() { return call("GetUserInfo.ashx", { { "UserID", kUser } }).result().at(0).at("UserWalletMoney"); }
    Json walletRecords() { return call("GetWalletList.ashx", { { "UserID", kUser }, { "PageNum", "1" } }).result(); }

    // What the WeChat Pay service does when its user pays: the unified
    // order's prepay id comes back in the service's notice.
    std::string weChatPrepay(const std::string& orderNo, const std::string& fen)
    {
        server::WeChatPayService::Fields order { { "appid", server::WeChatPayService::kAppId },
            { "mch_id", server::WeChatPayService::kMerchantId }, { "nonce_str", "n1" }, { "body", "订单" }, { "out_trade_no", orderNo },
            { "total_fee", fen }, { "spbill_create_ip", "127.0.0.1" }, { "notify_url", "http://x/notify" }, { "trade_type", "APP" } };
        order["sign"] = server::WeChatPayService::signatureOf(order);
        auto answer = postRaw(server.port(), server::WeChatPayService::kPath, server::WeChatPayService::xmlOf(order), "text/xml");
        auto fields = server::WeChatPayService::fieldsOf(answer.body);
        return fields && fields->count("prepay_id") ? fields->at("prepay_id") : std::string();
    }

    OperatorServer server { scenario().dir().string() };
};

TEST_F(PaymentNotices, AnAlipayOrderIsPaidOnlyByTheServicesSignedNoticeOfItsAmountOnce)
{
    auto orderNo = inspectionOrder();
    // The app's word alone is no payment.
    EXPECT_EQ(confirm(orderNo, "1").result(), "未收到支付宝的付款通知");
    // Before the Alipay app was given the order, no notice of it counts.
    EXPECT_EQ(call("AlipayReturnURL.ashx", alipayNotice(orderNo, "170.00")).code(), 0);
    EXPECT_EQ(server.handToAlipay(orderNo, "0.01"), "订单金额不符");
    ASSERT_EQ(server.handToAlipay(orderNo, "170.00"), "");

    auto forged = [&] {
        auto unsigned_ = alipayNotice(orderNo, "170.00");
        unsigned_.erase("sign");
        auto tampered = alipayNotice(orderNo, "170.00");
        tampered["trade_no"] = "2016030121009999";
        auto otherType = alipayNotice(orderNo, "170.00");
        otherType["sign_type"] = "RSA2";
        return std::vector<std::pair<const char*, platform::Params>> {
            { "unsigned", unsigned_ },
            { "signed by another key", alipayNotice(orderNo, "170.00", "2016030121001004", server::AlipayKeys::makeKey().privateKey) },
            { "changed after signing", tampered },
            { "another signature type", otherType },
            { "another amount", alipayNotice(orderNo, "1.00") },
        };
    }();
    for (const auto& [name, notice] : forged) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call("AlipayReturnURL.ashx", notice).code(), 0);
        EXPECT_EQ(inspectionStatus(orderNo), "1");
    }

    auto notice = call("AlipayReturnURL.ashx", alipayNotice(orderNo, "170.00"));
    ASSERT_EQ(notice.code(), 1) << notice.body;
    EXPECT_EQ(inspectionStatus(orderNo), "2");
    EXPECT_EQ(confirm(orderNo, "1").code(), 1);
    EXPECT_EQ(confirm(orderNo, "1").code(), 1) << "a confirmation sent again reads the same";
    // Told again, as a provider repeats its notice: taken before, nothing
    // more; under another trade number: refused.
    EXPECT_EQ(call("AlipayReturnURL.ashx", alipayNotice(orderNo, "170.00")).code(), 1);
    EXPECT_EQ(call("AlipayReturnURL.ashx", alipayNotice(orderNo, "170.00", "2016030121005555")).result(), "重复的通知");
    EXPECT_EQ(balance(), "268.50");
    // Another provider's confirmation of it is not taken.
    EXPECT_EQ(confirm(orderNo, "2").code(), 0);
}

TEST_F(PaymentNotices, AWeChatOrderIsPaidOnlyByTheStandInsNoticeNeverByOneSignedWithTheAppsKey)
{
    auto orderNo = inspectionOrder();
    auto prepay = weChatPrepay(orderNo, "17000");
    ASSERT_FALSE(prepay.empty());
    EXPECT_EQ(confirm(orderNo, "2").result(), "未收到微信支付的付款通知");

    EXPECT_FALSE(server.payWeChatPrepay("wx999")) << "a prepay id the service never gave has no notice";

    // What anyone holding a copy of the app can make: the merchant key
    // ships in it.
    auto sendNotice = [&](server::WeChatPayService::Fields fields, const std::string& signType) {
        fields["sign_type"] = signType;
        fields["sign"] = signType == "MD5" ? server::WeChatPayService::signatureOf(fields)
                                           : server::PaymentApps::weChatNoticeSignature(fields, server::WeChatPayService::kApiKey);
        auto answer = postRaw(server.port(), server::WeChatPayService::kNoticePath, server::WeChatPayService::xmlOf(fields), "text/xml");
        auto reply = server::WeChatPayService::fieldsOf(answer.body);
        return reply ? reply->at("return_code") : std::string("(no reply)");
    };
    server::WeChatPayService::Fields forged { { "return_code", "SUCCESS" }, { "result_code", "SUCCESS" },
        { "appid", server::WeChatPayService::kAppId }, { "mch_id", server::WeChatPayService::kMerchantId }, { "nonce_str", "abc" },
        { "out_trade_no", orderNo }, { "total_fee", "17000" }, { "transaction_id", "4200000001" }, { "trade_type", "APP" } };
    for (const char* signType : { "MD5", "HMAC-SHA256" }) {
        SCOPED_TRACE(signType);
        EXPECT_EQ(sendNotice(forged, signType), "FAIL");
        // Also once the stand-in has a key of its own.
        if (std::string(signType) == "MD5")
            continue;
        auto other = inspectionOrder();
        ASSERT_TRUE(server.payWeChatPrepay(weChatPrepay(other, "17000")));
        EXPECT_EQ(sendNotice(forged, "MD5"), "FAIL");
        EXPECT_EQ(sendNotice(forged, signType), "FAIL");
    }
    EXPECT_EQ(inspectionStatus(orderNo), "1");
    EXPECT_EQ(confirm(orderNo, "2").code(), 0);

    // The WeChat app's user pays: its stand-in tells the server.
    ASSERT_TRUE(server.payWeChatPrepay(prepay));
    EXPECT_EQ(inspectionStatus(orderNo), "2");
    EXPECT_EQ(confirm(orderNo, "2").code(), 1);
    EXPECT_FALSE(server.payWeChatPrepay(prepay)) << "a prepay is paid once";
    EXPECT_EQ(balance(), "268.50");
}

TEST_F(PaymentNotices, TheWalletPaysOnlyWhatItHoldsAndNothingElseCanBeConfirmedWithoutANotice)
{
    auto first = inspectionOrder();
    auto second = inspectionOrder();
    ASSERT_EQ(confirm(first, "3").code(), 1);
    EXPECT_EQ(balance(), "98.50");
    EXPECT_EQ(confirm(second, "3").result(), "余额不足,无法支付");
    EXPECT_EQ(inspectionStatus(second), "1");
    EXPECT_EQ(balance(), "98.50");
    EXPECT_EQ(walletRecords().size(), 1u);
}

TEST_F(PaymentNotices, AnOrderCancelledWhileItsPaymentWasOpenIsRefundedToTheWallet)
{
    auto alipayOrder = inspectionOrder();
    auto weChatOrder = inspectionOrder();
    ASSERT_EQ(server.handToAlipay(alipayOrder, "170.00"), "");
    auto prepay = weChatPrepay(weChatOrder, "17000");
    ASSERT_FALSE(prepay.empty());
    for (const auto& orderNo : { alipayOrder, weChatOrder })
        ASSERT_EQ(call("CancelOrder.ashx", { { "UserID", kUser }, { "OrderNo", orderNo }, { "CategoryID", "3" } }).code(), 1);

    // The user pays in the payment apps all the same.
    ASSERT_EQ(call("AlipayReturnURL.ashx", alipayNotice(alipayOrder, "170.00")).code(), 1);
    ASSERT_TRUE(server.payWeChatPrepay(prepay));
    EXPECT_FALSE(server.payWeChatPrepay(prepay)) << "paid once, refunded once";

    // The payment is settled: the confirmation says where the money went.
    for (const auto& [orderNo, method] : { std::pair { alipayOrder, "1" }, std::pair { weChatOrder, "2" } }) {
        SCOPED_TRACE(method);
        auto answer = confirm(orderNo, method);
        EXPECT_EQ(answer.code(), 1);
        EXPECT_EQ(answer.result(), "订单已取消，款项已退回钱包");
        EXPECT_EQ(inspectionStatus(orderNo), "0");
    }
    EXPECT_EQ(balance(), "608.50");
    auto records = walletRecords();
    ASSERT_EQ(records.size(), 2u);
    for (const auto& record : records) {
        EXPECT_EQ(record.at("WalletMoney"), "170.00");
        EXPECT_EQ(record.at("WalletTitle"), "订单已取消，款项退回");
    }
}

TEST_F(PaymentNotices, OrdersArePricedFromTheServersOwnPricesFinesAndDiscount)
{
    struct Case {
        const char* name;
        std::string handler;
        platform::Params form;
        const char* total; // nullptr: refused
        const char* refusal = "费用有误";
    };
    auto inspection = [](const char* fee, const char* category = "1", const char* speed = "1", const char* carNo = "沪A12345") {
        return platform::Params { { "UserID", kUser }, { "Fee", fee }, { "CarNo", carNo }, { "CategoryID", category }, { "Speed", speed },
            { "ImageCode1", "1" }, { "ImageCode2", "2" }, { "UserName", "陈" }, { "Address", "上海" }, { "Tel", "13800000000" } };
    };
    auto appeal = [](const char* fee) {
        return platform::Params { { "UserID", kUser }, { "Fee", fee }, { "CarNo", "沪A12345" }, { "Time", "2016-03-01 10:00" },
            { "Address", "上海" }, { "ImageCode", "1" } };
    };
    const Case cases[] = {
        { "inspection at the server's price", "AddValidateCar.ashx", inspection("170.00"), "170.00" },
        { "urgent inspection", "AddValidateCar.ashx", inspection("212.50", "1", "2"), "212.50" },
        { "an inspection for a cent", "AddValidateCar.ashx", inspection("0.01"), nullptr },
        { "an inspection without the discount", "AddValidateCar.ashx", inspection("200.00"), nullptr },
        { "a Shanghai car at another region's price", "AddValidateCar.ashx", inspection("255.00", "2"), nullptr, "车辆类型与车牌不符" },
        { "an appeal for a cent", "AddAppeal.ashx", appeal("0.01"), nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = call(c.handler, c.form);
        if (!c.total) {
            EXPECT_EQ(answer.code(), 0) << answer.body;
            EXPECT_EQ(answer.result(), c.refusal);
            continue;
        }
        ASSERT_EQ(answer.code(), 1) << answer.body;
        EXPECT_EQ(field("GetValidateCarList.ashx", "ValidateCarOrderNo", answer.result(), "ValidateFee"), c.total);
    }
}

// Fines of 200.5 and 50.5 at the factor 0.85: Fee carries "250", the whole
// yuan of each fine added up, and the order bills 251.00 × 0.85 = 213.35,
// what the app shows and pays, whichever way it pays.
TEST_F(PaymentNotices, AViolationOrderCarriesTheWholeYuanOfItsFinesAndBillsTheExactDiscountedSum)
{
    struct Case {
        const char* name;
        std::string fee;
        std::vector<int> rows;
        std::string speed, extra;
        const char* total; // nullptr: refused
    };
    const Case cases[] = {
        { "both fines", "250", { 1, 2 }, "1", "0", "213.35" },
        { "urgent", "250", { 1, 2 }, "2", "10.00", "221.85" },
        { "one fine", "200", { 1 }, "1", "0", "170.43" },
        { "the whole yuan of the exact sum", "251", { 1, 2 }, "1", "0", nullptr },
        { "a cheaper fee", "1", { 1, 2 }, "1", "0", nullptr },
        { "a surcharge other than the server's", "250", { 1, 2 }, "2", "0.01", nullptr },
        { "a violation the car does not have", "250", { 1, 3 }, "1", "0", nullptr },
        { "one violation twice", "400", { 1, 1 }, "1", "0", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = violationOrder(c.fee, c.rows, c.speed, c.extra);
        if (!c.total) {
            EXPECT_EQ(answer.code(), 0) << answer.body;
            continue;
        }
        ASSERT_EQ(answer.code(), 1) << answer.body;
        std::string orderNo = answer.result();
        EXPECT_EQ(field("GetTrafficOrderList.ashx", "TrafficTicketOrderNo", orderNo, "TrafficTicketOrderTotal"), c.total);
        // Cancelled, which frees its violations for the next case.
        EXPECT_EQ(call("CancelOrder.ashx", { { "UserID", kUser }, { "OrderNo", orderNo }, { "CategoryID", "1" } }).code(), 1);
    }

    // Paid through Alipay and WeChat Pay for exactly that amount.
    std::string byAlipay = violationOrder("250").result();
    EXPECT_EQ(server.handToAlipay(byAlipay, "213.00"), "订单金额不符");
    ASSERT_EQ(server.handToAlipay(byAlipay, "213.35"), "");
    ASSERT_EQ(call("AlipayReturnURL.ashx", alipayNotice(byAlipay, "213.35")).code(), 1);
    EXPECT_EQ(confirm(byAlipay, "1", "1").code(), 1);
    std::string byWeChat = violationOrder("250", { 1, 2 }, "1", "0", "A12346").result();
    EXPECT_TRUE(weChatPrepay(byWeChat, "21300").empty());
    ASSERT_TRUE(server.payWeChatPrepay(weChatPrepay(byWeChat, "21335")));
    EXPECT_EQ(confirm(byWeChat, "2", "1").code(), 1);
    std::string byWallet = violationOrder("250", { 1, 2 }, "1", "0", "A12347").result();
    ASSERT_EQ(confirm(byWallet, "3", "1").code(), 1);
    EXPECT_EQ(balance(), "55.15");
}

}
