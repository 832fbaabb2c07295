// Orders, payments, appeals and the wallet of the local operator server, over
// real HTTP: whatever a user pays, cancels, tops up or withdraws, the order
// lists, the balance and the wallet records must tell the same story.

#include "ServerSupport.h"

#include "platform/foundation/Money.h"
#include "server/AlipayKeys.h"
#include "server/OperatorServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace servertest;
using server::OperatorServer;

namespace {

// The seeded user 1 has 268.50 yuan, a 0.9 member discount and the car 沪A12345.
constexpr const char* kCard = "6222020200000000006"; // 19 digits, passes the Luhn test

// Each test starts a fresh server and registers noticePublicKey() as the key that Alipay notices
// are checked against. The AlipayReturnURL calls below rely on this.
class MoneyHandlers : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.start();
        server.trustAlipayNotices(noticePublicKey());
    }

    // Handler names are relative to baseURL; an empty form is sent when none is given.
    Answer call(const std::string& handler, const platform::Params& form = {}) { return post(server.baseURL() + handler, form); }

    // An inspection of 沪A12345 at the server's price: 200.00 × 0.9, or
    // (200.00 + 50.00) × 0.9 when urgent.
    std::string inspectionOrder(bool urgent = false)
    {
        // The fee sent must equal the server's discounted price: 180.00, or 225.00 when urgent.
        // Returns the new order number, or an empty string after the failure is recorded.
        auto answer = call("AddValidateCar.ashx",
            { { "UserID", kUser }, { "Fee", urgent ? "225.00" : "180.00" }, { "CarNo", "沪A12345" }, { "CategoryID", "1" },
                { "Speed", urgent ? "2" : "1" },
                { "ImageCode1", "20160301101010123" }, { "ImageCode2", "20160301101010456" }, { "UserName", "陈" },
                { "Address", "上海市浦东新区" }, { "Tel", "13800000000" } });
        EXPECT_EQ(answer.code(), 1) << answer.body;
        return answer.code() == 1 ? answer.result().get<std::string>() : std::string();
    }

    // Category and method are passed as strings. Here method 1 is Alipay, 2 WeChat Pay and 3 the
    // wallet; categories 1, 3, 4 and 6 are violation, inspection, appeal and top-up orders.
    Answer pay(const std::string& orderNo, const std::string& category, const std::string& method, const std::string& userID = kUser)
    {
        return call("PayProcess.ashx", { { "UserID", userID }, { "PayMethod", method }, { "OrderNo", orderNo }, { "CategoryID", category } });
    }

    std::string balance(const std::string& userID = kUser)
    {
        // The balance as the server formats it, with two decimals in every case here.
        return call("GetUserInfo.ashx", { { "UserID", userID } }).result().at(0).at("UserWalletMoney");
    }

    Json list(const std::string& handler, const std::string& page = "1", const std::string& userID = kUser)
    {
        // A refusal yields an empty array after the failure is recorded, so callers can still size
        // or iterate the result.
        auto answer = call(handler, { { "UserID", userID }, { "PageNum", page } });
        EXPECT_EQ(answer.code(), 1) << handler << " " << answer.body;
        return answer.code() == 1 ? answer.result() : Json::array();
    }

    std::string statusOf(const std::string& handler, const char* numberKey, const char* statusKey, const std::string& orderNo)
    {
        // Only page 1 is searched. "(not listed)" equals no status, so an order that is absent
        // fails the comparison.
        for (auto& order : list(handler)) {
            if (order.at(numberKey) == orderNo)
                return order.at(statusKey);
        }
        return "(not listed)";
    }

    std::string newUser(const std::string& phone)
    {
        // Registers the phone with password "secret" and returns the new UserID. The result serves
        // as a second account that owns none of user 1's orders.
        auto answer = call("Register.ashx", { { "UserName", phone }, { "Password", "secret" } });
        EXPECT_EQ(answer.code(), 1) << answer.body;
        return answer.result().at(0).at("UserID");
    }

    Answer addAppeal(const std::string& fee = "30.00", int photos = 1)
    {
        std::vector<platform::MultipartPart> parts;
        // Sends the six text fields as multipart parts with no file name, then `photos` pictures,
        // each named img. With zero photos the request carries no picture at all.
        for (auto& [key, value] : platform::Params { { "UserID", kUser }, { "Fee", fee }, { "CarNo", "沪A12345" }, { "Time", "2016-03-01 10:00" },
                 { "Address", "上海市南京东路" }, { "ImageCode", "20160301101010789" } })
            parts.push_back({ key, value, "", "" });
        for (int i = 0; i < photos; ++i)
            parts.push_back({ "img", jpegBytes("ticket"), "ticket.jpg", "image/jpeg" });
        return postMultipart(server.baseURL() + "AddAppeal.ashx", parts);
    }

    OperatorServer server;
};

TEST_F(MoneyHandlers, AWalletPaymentMarksTheOrderPaidLowersTheBalanceAndIsRecorded)
{
    auto orderNo = inspectionOrder();
    // A new inspection order is listed with status "1" (unpaid); paying it from the wallet moves
    // it to "2".
    EXPECT_EQ(statusOf("GetValidateCarList.ashx", "ValidateCarOrderNo", "ValidateCarStatus", orderNo), "1");

    auto answer = pay(orderNo, "3", "3");
    ASSERT_EQ(answer.code(), 1) << answer.body;
    EXPECT_EQ(statusOf("GetValidateCarList.ashx", "ValidateCarOrderNo", "ValidateCarStatus", orderNo), "2");
    // 268.50 − 180.00 = 88.50.
    EXPECT_EQ(balance(), "88.50");
    auto records = list("GetWalletList.ashx");
    ASSERT_EQ(records.size(), 1u);
    // The wallet record is signed, so a payment shows as a negative amount.
    EXPECT_EQ(records[0].at("WalletMoney"), "-180.00");
    EXPECT_EQ(records[0].at("WalletTitle"), "代验车订单支付");

    // Paid once only: a second confirmation takes nothing more.
    EXPECT_EQ(pay(orderNo, "3", "3").result(), "订单已支付");
    EXPECT_EQ(balance(), "88.50");
    EXPECT_EQ(list("GetWalletList.ashx").size(), 1u);
}

TEST_F(MoneyHandlers, PaymentsThatCannotBeMadeChangeNothing)
{
    // 88.50 withdrawn leaves 180.00: one normal inspection, not an urgent one.
    ASSERT_EQ(call("BindBankAccount.ashx", { { "UserID", kUser }, { "BankName", "中国银行" }, { "CardNo", kCard }, { "RealName", "陈明" } }).code(), 1);
    ASSERT_EQ(call("WithDrawApply.ashx",
                  { { "UserID", kUser }, { "BankName", "中国银行" }, { "CardNo", kCard }, { "Money", "88.50" }, { "RealName", "陈明" } })
                  .code(),
        1);
    // A normal order costs 180.00 and an urgent one 225.00; only the normal one fits the 180.00
    // left.
    auto orderNo = inspectionOrder();
    auto dearOrder = inspectionOrder(true);
    auto otherUser = newUser("13900000001");
    struct Case {
        const char* name;
        std::string orderNo, category, method, userID;
        const char* refusal;
    };
    // Each case is refused without moving money: the order costs too much, belongs to another
    // user, or is named with a non-matching category (refused as not found, not as a wrong kind);
    // the category or method is unknown; Alipay or WeChat Pay has sent no notice; or the user is
    // unknown.
    const Case cases[] = {
        { "more than the balance", dearOrder, "3", "3", kUser, "余额不足,无法支付" },
        { "another user's order", orderNo, "3", "3", otherUser, "订单不存在" },
        { "the wrong kind", orderNo, "2", "3", kUser, "订单不存在" },
        { "an unknown kind", orderNo, "5", "3", kUser, "订单类型错误" },
        { "an unknown method", orderNo, "3", "4", kUser, "支付方式错误" },
        { "WeChat Pay never told of", orderNo, "3", "2", kUser, "未收到微信支付的付款通知" },
        { "Alipay never told of", orderNo, "3", "1", kUser, "未收到支付宝的付款通知" },
        { "an unknown user", orderNo, "3", "3", "999", "用户不存在，请退出后重新登录" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = pay(c.orderNo, c.category, c.method, c.userID);
        EXPECT_EQ(answer.code(), 0);
        EXPECT_EQ(answer.result(), c.refusal);
    }
    // None of the refused calls changed the balance or the order. The one wallet record is the
    // withdrawal.
    EXPECT_EQ(balance(), "180.00");
    EXPECT_EQ(list("GetWalletList.ashx").size(), 1u);
    EXPECT_EQ(statusOf("GetValidateCarList.ashx", "ValidateCarOrderNo", "ValidateCarStatus", orderNo), "1");
    // The exact balance is enough.
    EXPECT_EQ(pay(orderNo, "3", "3").code(), 1);
    // 180.00 − 180.00 = 0.00, so a balance equal to the price is enough.
    EXPECT_EQ(balance(), "0.00");
}

TEST_F(MoneyHandlers, OnlyAnUnpaidOrderIsCancelledAndACancelledOneIsNotPaid)
{
    // Two orders, one of them paid from the wallet.
    auto unpaid = inspectionOrder();
    auto paid = inspectionOrder();
    ASSERT_EQ(pay(paid, "3", "3").code(), 1);
    auto cancel = [&](const std::string& orderNo, const std::string& userID = kUser) {
        return call("CancelOrder.ashx", { { "UserID", userID }, { "OrderNo", orderNo }, { "CategoryID", "3" } });
    };

    // Another account's cancel of user 1's order is refused as if the order did not exist.
    EXPECT_EQ(cancel(unpaid, newUser("13900000002")).result(), "订单不存在");
    ASSERT_EQ(cancel(unpaid).code(), 1);
    // A cancelled order is listed with status "0".
    EXPECT_EQ(statusOf("GetValidateCarList.ashx", "ValidateCarOrderNo", "ValidateCarStatus", unpaid), "0");
    // A second cancel is refused, and a cancelled order cannot be paid.
    EXPECT_EQ(cancel(unpaid).code(), 0);
    EXPECT_EQ(pay(unpaid, "3", "3").result(), "订单当前不能支付");
    // A paid order cannot be cancelled. It stays "2", and its 180.00 stays taken, leaving 88.50.
    EXPECT_EQ(cancel(paid).code(), 0);
    EXPECT_EQ(statusOf("GetValidateCarList.ashx", "ValidateCarOrderNo", "ValidateCarStatus", paid), "2");
    EXPECT_EQ(balance(), "88.50");
}

TEST_F(MoneyHandlers, OrderListsComeInPagesOfTheUsersOwnOrdersNewestFirst)
{
    // Twelve unpaid orders; none of them is charged.
    std::vector<std::string> numbers;
    for (int i = 0; i < 12; ++i)
        numbers.push_back(inspectionOrder());
    auto first = list("GetValidateCarList.ashx", "1");
    auto second = list("GetValidateCarList.ashx", "2");
    // Ten orders per page, newest first: page 1 starts with the last order made, page 2 ends with
    // the first, and page 3 is empty.
    ASSERT_EQ(first.size(), 10u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(first[0].at("ValidateCarOrderNo"), numbers.back());
    EXPECT_EQ(second[1].at("ValidateCarOrderNo"), numbers.front());
    EXPECT_TRUE(list("GetValidateCarList.ashx", "3").empty());
    // A new account sees none of user 1's orders.
    EXPECT_TRUE(list("GetValidateCarList.ashx", "1", newUser("13900000003")).empty());
    // Zero, non-numeric and empty page numbers are refused.
    for (const char* page : { "0", "x", "" })
        EXPECT_EQ(call("GetValidateCarList.ashx", { { "UserID", kUser }, { "PageNum", page } }).code(), 0) << page;
}

TEST_F(MoneyHandlers, AViolationOrderTotalsItsFinesAndSurchargeWithTheMemberDiscount)
{
    // The first violation of 沪A12345 as the app lists it (row 1), with a
    // fine of its own choosing: the server bills its own record's.
    const std::string data = R"([{"illegalid":"1","time":"2016-05-0108:30:00","address":"南京路","content":"违停","score":"0","legalnum":"1039","price":"0.01"}])";
    struct Case {
        const char* name;
        const char* speed;
        const char* extra;
        const char* fee;
        const char* total; // nullptr: refused
    };
    // The server bills its own fine of 200, whatever price Data carries: 200 × 0.9 = 180.00
    // normal, and (200 + 10.00) × 0.9 = 189.00 urgent. A fee other than 200, a surcharge that does
    // not read as money, or 1.00 in place of the 10.00 that is accepted, is refused.
    const Case cases[] = {
        { "normal", "1", "0", "200", "180.00" },
        { "urgent", "2", "10.00", "200", "189.00" },
        { "a fee other than the fines", "1", "0", "150", nullptr },
        { "an unreadable surcharge", "2", "abc", "200", nullptr },
        { "a surcharge other than the server's", "2", "1.00", "200", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = call("GenerateTrafficOrder.ashx", { { "UserID", kUser }, { "Speed", c.speed }, { "Extra", c.extra }, { "lsprefix", "沪" },
                                                            { "Isnum", "A12345" }, { "Usercarid", "101" }, { "Data", data }, { "Fee", c.fee } });
        if (!c.total) {
            EXPECT_EQ(answer.code(), 0) << answer.body;
            continue;
        }
        ASSERT_EQ(answer.code(), 1) << answer.body;
        // The newest order heads the list, so orders[0] is the one just made.
        auto orders = list("GetTrafficOrderList.ashx");
        ASSERT_FALSE(orders.empty());
        auto& order = orders[0];
        EXPECT_EQ(order.at("TrafficTicketOrderNo"), answer.result());
        EXPECT_EQ(order.at("TrafficTicketOrderTotal"), c.total);
        EXPECT_EQ(order.at("TrafficTicketCarNo"), "沪A12345");
        EXPECT_EQ(order.at("TrafficTicketOrderStatus"), "1");
        ASSERT_EQ(order.at("TrafficTicketList").size(), 1u);
        // The ticket's address comes from the server's own violation record, not from Data.
        EXPECT_EQ(order.at("TrafficTicketList")[0].at("TrafficTicketAddress"), "延安高架路成都北路匝道");
        EXPECT_EQ(order.at("TrafficTicketList")[0].at("TrafficTicketFee"), "200");
        // Cancelled, which frees the violation for the next case.
        EXPECT_EQ(call("CancelOrder.ashx", { { "UserID", kUser }, { "OrderNo", answer.result() }, { "CategoryID", "1" } }).code(), 1);
    }
}

// A violation belongs to its plate: it is in one open or paid order at a
// time whoever orders it, also an account that has no car at all.
TEST_F(MoneyHandlers, AViolationIsInOneOpenOrPaidOrderWhoeverOrdersIt)
{
    // A second account made through Register; it has no car and no discount.
    auto other = newUser("13900000031");
    // Orders the first violation of 沪A12345 at a fee of 200, for whichever user is given.
    auto order = [&](const std::string& userID) {
        return call("GenerateTrafficOrder.ashx", { { "UserID", userID }, { "Speed", "1" }, { "Extra", "0" }, { "lsprefix", "沪" }, { "Isnum", "A12345" },
                                                     { "Usercarid", "101" }, { "Data", R"([{"illegalid":"1"}])" }, { "Fee", "200" } });
    };
    auto first = order(kUser);
    ASSERT_EQ(first.code(), 1) << first.body;
    // While an open order holds the violation, a second order for it is refused, whether user 1 or
    // the other account asks.
    for (const std::string& who : { std::string(kUser), other }) {
        auto again = order(who);
        EXPECT_EQ(again.code(), 0) << who;
        EXPECT_EQ(again.result(), "违章记录重复") << who;
    }

    // Cancelled, the violation is free; the other account orders and pays
    // it (200.00, no discount), and then nobody orders it again.
    ASSERT_EQ(call("CancelOrder.ashx", { { "UserID", kUser }, { "OrderNo", first.result() }, { "CategoryID", "1" } }).code(), 1);
    // Ordered by the other account at 200.00, since that account has no discount.
    auto second = order(other);
    ASSERT_EQ(second.code(), 1) << second.body;
    std::string orderNo = second.result();
    EXPECT_EQ(order(kUser).result(), "违章记录重复") << "unpaid, the other's";
    // The order is handed to Alipay at its amount, and these tests require an empty string back.
    // Alipay's notice comes next, then the app's confirmation with method 1.
    ASSERT_EQ(server.handToAlipay(orderNo, "200.00"), "");
    ASSERT_EQ(call("AlipayReturnURL.ashx", alipayNotice(orderNo, "200.00")).code(), 1);
    ASSERT_EQ(pay(orderNo, "1", "1", other).code(), 1);
    for (const std::string& who : { std::string(kUser), other })
        EXPECT_EQ(order(who).result(), "违章记录重复") << "paid, " << who;
    // User 1's list holds only its own cancelled order; the paid order belongs to the other
    // account.
    EXPECT_EQ(list("GetTrafficOrderList.ashx").size(), 1u) << "the cancelled one";
}

TEST_F(MoneyHandlers, AnAlipayTopUpCreditsTheWalletOnceHoweverOftenItIsToldAndTheWalletCannotPayIt)
{
    // The top-up is asked for in whole yuan, and its order number comes back as the result.
    auto deposit = call("AddDeposit.ashx", { { "UserID", kUser }, { "Fee", "300" } });
    ASSERT_EQ(deposit.code(), 1) << deposit.body;
    std::string orderNo = deposit.result();
    auto notice = [&] { return call("AlipayReturnURL.ashx", alipayNotice(orderNo, "300.00")); };
    // A top-up cannot be paid from the wallet it would fill.
    EXPECT_EQ(pay(orderNo, "6", "3").result(), "充值不能使用余额支付");
    // The app's word alone is no payment: Alipay has not told of it.
    EXPECT_EQ(pay(orderNo, "6", "1").result(), "未收到支付宝的付款通知");
    // Nothing has been credited yet.
    EXPECT_EQ(balance(), "268.50");
    ASSERT_EQ(server.handToAlipay(orderNo, "300.00"), "");
    ASSERT_EQ(notice().code(), 1);
    // Once Alipay's notice has been taken, the app's Alipay confirmation passes.
    EXPECT_EQ(pay(orderNo, "6", "1").code(), 1);
    // Alipay repeats its notice until it hears that it was taken: taken
    // before, it credits nothing more; another trade of it is refused.
    EXPECT_EQ(notice().code(), 1);
    // A notice for the same order under another trade number is refused.
    EXPECT_EQ(call("AlipayReturnURL.ashx", alipayNotice(orderNo, "300.00", "2016030121007777")).code(), 0);
    // 268.50 + 300.00 = 568.50, credited once, with a single positive record.
    EXPECT_EQ(balance(), "568.50");
    auto records = list("GetWalletList.ashx");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].at("WalletMoney"), "300.00");
    // A WeChat Pay confirmation of the paid top-up is answered with the already-paid message and
    // credits nothing.
    EXPECT_EQ(pay(orderNo, "6", "2").result(), "订单已支付");
    // Zero, negative, fractional, non-numeric and empty amounts are each refused.
    for (const char* fee : { "0", "-5", "12.5", "abc", "" })
        EXPECT_EQ(call("AddDeposit.ashx", { { "UserID", kUser }, { "Fee", fee } }).code(), 0) << fee;
}

TEST_F(MoneyHandlers, AWithdrawalToTheBoundCardLowersTheBalanceWithinItsLimits)
{
    // Withdraws to the given card, which defaults to the bound one.
    auto withdraw = [&](const std::string& money, const std::string& cardNo = kCard) {
        return call("WithDrawApply.ashx",
            { { "UserID", kUser }, { "BankName", "中国银行" }, { "CardNo", cardNo }, { "Money", money }, { "RealName", "陈明" } });
    };
    // Refused before any card is bound, and no card is listed.
    EXPECT_EQ(withdraw("30").result(), "请先绑定银行卡");
    EXPECT_TRUE(list("GetBankAccount.ashx").empty());

    // The first number is kCard with a different last digit, which fails the Luhn test. The others
    // have 18 digits, contain a letter, or are empty. Each gets the same refusal.
    for (const char* cardNo : { "6222020200000000008", "622202020000000009", "62220202000000000x", "" }) {
        auto refused = call("BindBankAccount.ashx", { { "UserID", kUser }, { "BankName", "中国银行" }, { "CardNo", cardNo }, { "RealName", "陈明" } });
        EXPECT_EQ(refused.result(), "请输入正确的银行卡号") << cardNo;
    }
    ASSERT_EQ(call("BindBankAccount.ashx", { { "UserID", kUser }, { "BankName", "中国银行" }, { "CardNo", kCard }, { "RealName", "陈明" } }).code(), 1);
    auto cards = list("GetBankAccount.ashx");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].at("BankAccountNo"), kCard);

    struct Case {
        const char* money;
        const char* refusal;
    };
    // Zero, negative, three decimals, one fen over the 268.50 balance, and one fen over 600.
    // 600.01 is also over the balance but gets the limit's message, so the 600 limit is checked
    // first.
    const Case refusals[] = {
        { "0", "请输入正确的金额" },
        { "-1", "请输入正确的金额" },
        { "1.005", "请输入正确的金额" },
        { "268.51", "提现不能超出余额" },
        { "600.01", "金额不能高于600元" },
    };
    for (const auto& c : refusals)
        EXPECT_EQ(withdraw(c.money).result(), c.refusal) << c.money;
    // A card other than the bound one is refused. None of the refused calls moved money.
    EXPECT_EQ(withdraw("30", "4111111111111111").result(), "银行卡信息与绑定的不一致");
    EXPECT_EQ(balance(), "268.50");

    // 268.50 − 30 = 238.50, and then the rest: withdrawing the exact balance is allowed.
    ASSERT_EQ(withdraw("30").code(), 1);
    EXPECT_EQ(balance(), "238.50");
    ASSERT_EQ(withdraw("238.50").code(), 1);
    EXPECT_EQ(balance(), "0.00");
    auto records = list("GetWalletList.ashx");
    // Records are listed newest first, each one negative.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].at("WalletMoney"), "-238.50");
    EXPECT_EQ(records[1].at("WalletMoney"), "-30.00");
}

TEST_F(MoneyHandlers, AnAppealIsListedAwaitingReviewAndCancelledOnce)
{
    auto add = [&](const std::string& fee, int photos) { return addAppeal(fee, photos); };
    // No photo, an empty fee, and a fee of 0.01 are each refused.
    EXPECT_EQ(add("30.00", 0).result(), "请上传违停单照片");
    EXPECT_EQ(add("", 1).result(), "费用有误");
    EXPECT_EQ(add("0.01", 1).result(), "费用有误");
    auto added = add("30.00", 1);
    ASSERT_EQ(added.code(), 1) << added.body;

    auto appeals = list("GetAppealList.ashx");
    ASSERT_EQ(appeals.size(), 1u);
    auto appeal = appeals[0];
    // The new appeal awaits review with status "1". It carries its fee and order number, and its
    // picture is served back with the uploaded bytes.
    EXPECT_EQ(appeal.at("AppealStatus"), "1");
    EXPECT_EQ(appeal.at("AppealFee"), "30.00");
    EXPECT_EQ(appeal.at("AppealOrderNo"), added.result());
    EXPECT_EQ(get(appeal.at("AppealPic")).body, jpegBytes("ticket"));
    // Awaiting review, it cannot be paid yet.
    EXPECT_EQ(pay(appeal.at("AppealOrderNo"), "4", "3").result(), "订单当前不能支付");

    auto cancel = [&](const std::string& userID) {
        return call("CancelAppeal.ashx", { { "UserID", userID }, { "AppealID", appeal.at("AppealID").get<std::string>() } });
    };
    // Another account's cancel is refused as if the appeal did not exist.
    EXPECT_EQ(cancel(newUser("13900000004")).result(), "申诉不存在");
    ASSERT_EQ(cancel(kUser).code(), 1);
    // A cancelled appeal shows "0" and cannot be cancelled again.
    EXPECT_EQ(list("GetAppealList.ashx")[0].at("AppealStatus"), "0");
    EXPECT_EQ(cancel(kUser).result(), "该申诉不能取消");
}

TEST_F(MoneyHandlers, TheAlipayNoticePaysTheOrderOfThatAmountOnly)
{
    auto orderNo = inspectionOrder();
    ASSERT_EQ(server.handToAlipay(orderNo, "180.00"), "");
    auto notice = [&](const std::string& status, const std::string& fee) {
        // The trade status is replaced after alipayNotice builds the fields, so the fields are
        // signed again with noticeKey().
        auto fields = alipayNotice(orderNo, fee);
        fields["trade_status"] = status;
        return call("AlipayReturnURL.ashx", server::AlipayKeys::signedNotice(fields, noticeKey()));
    };
    // A trade still waiting for payment and a trade of the wrong amount both leave the order
    // unpaid.
    EXPECT_EQ(notice("WAIT_BUYER_PAY", "180.00").code(), 0);
    EXPECT_EQ(notice("TRADE_SUCCESS", "1.00").code(), 0);
    EXPECT_EQ(statusOf("GetValidateCarList.ashx", "ValidateCarOrderNo", "ValidateCarStatus", orderNo), "1");
    // A successful trade of 180.00 pays the order itself, with no PayProcess call and no change to
    // the wallet.
    EXPECT_EQ(notice("TRADE_SUCCESS", "180.00").code(), 1);
    EXPECT_EQ(statusOf("GetValidateCarList.ashx", "ValidateCarOrderNo", "ValidateCarStatus", orderNo), "2");
    EXPECT_EQ(balance(), "268.50");
}

TEST_F(MoneyHandlers, TheOperatorReviewsAnAppealHalfAnHourLaterByTheServersClock)
{
    // 2016-03-01 09:05:07 in Shanghai.
    auto clock = std::make_shared<std::atomic<std::int64_t>>(1456794307);
    // The counter is shared, so the test moves the time the server reads by changing it. It is
    // atomic because the server reads it while the test writes it.
    server.setClock([clock] { return clock->load(); });
    auto reviewed = addAppeal();
    // A second appeal, cancelled before the review time comes, to show that cancelled appeals are
    // left alone.
    auto cancelled = addAppeal();
    ASSERT_EQ(reviewed.code(), 1) << reviewed.body;
    ASSERT_EQ(cancelled.code(), 1) << cancelled.body;
    // Finds an appeal on page 1 by its order number.
    auto appealNamed = [&](const Answer& added) {
        for (auto& appeal : list("GetAppealList.ashx")) {
            if (appeal.at("AppealOrderNo") == added.result())
                return appeal;
        }
        return Json();
    };
    // Dated by the server's clock, not the machine's.
    EXPECT_EQ(appealNamed(reviewed).at("AppealAddtime"), "2016-03-01 09:05:07");
    auto cancelledID = appealNamed(cancelled).at("AppealID").get<std::string>();
    ASSERT_EQ(call("CancelAppeal.ashx", { { "UserID", kUser }, { "AppealID", cancelledID } }).code(), 1);

    *clock += 30 * 60 - 1;
    EXPECT_EQ(appealNamed(reviewed).at("AppealStatus"), "1");
    EXPECT_EQ(appealNamed(reviewed).at("AppealReply"), "");
    *clock += 1;
    // At 1800 seconds, 09:35:07, the appeal is reviewed: status "6" and a reply asking for the
    // fee.
    auto appeal = appealNamed(reviewed);
    EXPECT_EQ(appeal.at("AppealStatus"), "6");
    EXPECT_EQ(appeal.at("AppealReply"), "已审核，请支付解答费用");
    EXPECT_EQ(appealNamed(cancelled).at("AppealStatus"), "0") << "a cancelled appeal is not reviewed";

    // Reviewed, its fee is paid as any order's.
    auto paid = pay(appeal.at("AppealOrderNo"), "4", "3");
    ASSERT_EQ(paid.code(), 1) << paid.body;
    EXPECT_EQ(appealNamed(reviewed).at("AppealStatus"), "2");
    // The answer no longer asks for the fee it has.
    EXPECT_EQ(appealNamed(reviewed).at("AppealReply"), "已支付解答费用，正在为您处理");
    // 268.50 − 30.00 = 238.50. The payment record is dated 09:35:07 by the server's clock.
    EXPECT_EQ(balance(), "238.50");
    EXPECT_EQ(list("GetWalletList.ashx").at(0).at("WalletAddtime"), "2016-03-01 09:35:07");
}

}

// Inspection and temporary-licence orders take the same category, speed and
// fee; each refuses the first of them that is wrong, and stores nothing.
TEST_F(MoneyHandlers, ServiceOrdersRefuseABadCategorySpeedOrFee)
{
    struct Case {
        const char* category;
        const char* speed;
        const char* fee;
        const char* refusal;
    };
    // The category and the speed must each be 1 or 2 before the fee is read. The fee is then
    // refused when empty, zero, negative, given to three decimals, or 0.01.
    const Case cases[] = {
        { "3", "1", "300", "参数错误" },
        { "", "1", "300", "参数错误" },
        { "1", "0", "300", "参数错误" },
        { "2", "3", "", "参数错误" }, // the category and speed come first
        { "1", "2", "", "费用有误" },
        { "2", "1", "0", "费用有误" },
        { "1", "1", "-5", "费用有误" },
        { "1", "1", "1.005", "费用有误" },
        { "1", "1", "0.01", "费用有误" },
    };
    // The same table is run against both handlers.
    for (const char* handler : { "AddValidateCar.ashx", "AddTempLicense.ashx" }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(handler) + " " + c.category + "/" + c.speed + "/" + c.fee);
            auto answer = call(handler,
                { { "UserID", kUser }, { "CarNo", "沪A12345" }, { "CategoryID", c.category }, { "Speed", c.speed }, { "Fee", c.fee } });
            EXPECT_EQ(answer.code(), 0);
            EXPECT_EQ(answer.result(), c.refusal);
        }
    }
    // Neither handler stored an order.
    EXPECT_TRUE(list("GetValidateCarList.ashx").empty());
    EXPECT_TRUE(list("GetTempLicenseList.ashx").empty());
}

namespace {

// One reading of the member discount, the app's: the server bills each
// service order at the price the app shows with the account's factor, and
// refuses it, in the words the app shows, when the factor cannot be read.
// The seeded user's first violation of 沪A12345 is fined "163元" here; an
// inspection of the car costs 200.00, a Shanghai temporary plate 100.00.
class MemberDiscount : public ::testing::Test {
protected:
    // Rewrites the copied scenario before a server reads it: the first user's LevelInfo becomes
    // the given rows, and the first violation's price becomes "163元". A new server replaces any
    // earlier one, so each case reads the level just written.
    void start(const Json& levels)
    {
        auto users = scenario.read("users.json");
        users[0]["LevelInfo"] = levels;
        scenario.write("users.json", users);
        auto violations = scenario.read("violations.json");
        violations["沪A12345"][0]["price"] = "163元";
        scenario.write("violations.json", violations);
        server = std::make_unique<OperatorServer>(scenario.dir().string());
        server->start();
    }

    Answer call(const std::string& handler, const platform::Params& form) { return post(server->baseURL() + handler, form); }
    // An inspection of 沪A12345 at normal speed and the given fee.
    Answer inspection(const std::string& fee)
    {
        return call("AddValidateCar.ashx", { { "UserID", kUser }, { "Fee", fee }, { "CarNo", "沪A12345" }, { "CategoryID", "1" }, { "Speed", "1" },
                                               { "ImageCode1", "20160301101010123" }, { "ImageCode2", "20160301101010456" }, { "UserName", "陈" },
                                               { "Address", "上海市浦东新区" }, { "Tel", "13800000000" } });
    }
    Answer tempLicense(const std::string& fee)
    {
        // A temporary-licence order sent as multipart, with three pictures.
        std::vector<platform::MultipartPart> parts;
        for (auto& [key, value] : platform::Params { { "UserID", kUser }, { "Fee", fee }, { "CategoryID", "1" }, { "Speed", "1" },
                 { "IDCardNo", "310101199001011234" }, { "ImageCode2", "1" }, { "Invoice", "2" }, { "LFactory", "3" }, { "UserName", "陈" },
                 { "Address", "上海市浦东新区" }, { "Tel", "13800000000" } })
            parts.push_back({ key, value, "", "" });
        for (int i = 0; i < 3; ++i)
            parts.push_back({ "img", jpegBytes(), "photo.jpg", "image/jpeg" });
        return postMultipart(server->baseURL() + "AddTempLicense.ashx", parts);
    }
    Answer violationOrder()
    {
        // Orders the first violation with Fee "163", the fine the scenario holds after start().
        return call("GenerateTrafficOrder.ashx", { { "UserID", kUser }, { "Speed", "1" }, { "Extra", "0" }, { "lsprefix", "沪" }, { "Isnum", "A12345" },
                                                     { "Usercarid", "101" }, { "Data", R"([{"illegalid":"1"}])" }, { "Fee", "163" } });
    }
    std::string violationTotal()
    {
        // The newest violation order's total, or an empty string when there is none.
        auto orders = call("GetTrafficOrderList.ashx", { { "UserID", kUser }, { "PageNum", "1" } }).result();
        return orders.empty() ? std::string() : orders[0].value("TrafficTicketOrderTotal", "");
    }

    ScenarioCopy scenario;
    std::unique_ptr<OperatorServer> server;
};

TEST_F(MemberDiscount, EachOrderIsBilledAtThePriceTheAppShowsOrRefusedAsTheAppRefusesIt)
{
    // A null factor leaves LevelDiscount out of the row, which is a different case from an empty
    // string.
    auto level = [](Json factor) {
        Json row = { { "LevelID", "2" } };
        if (!factor.is_null())
            row["LevelDiscount"] = std::move(factor);
        return Json::array({ row });
    };
    struct Case {
        const char* name;
        Json levels;
        const char* inspection; // nullptr: refused for the factor
        const char* tempLicense;
        const char* violation;
    };
    // Each order is its base price times the factor, rounded to the fen: 200.00, 100.00 and 163. A
    // factor of 0.85 gives 170.00, 85.00 and 138.55. No factor, an empty one, or no level bills
    // the full price. Seven decimals, words or zero refuse all three orders.
    const Case cases[] = {
        // 163 × 0.8555 = 139.4465: the screen shows ¥139.45.
        { "four decimals", level("0.8555"), "171.10", "85.55", "139.45" },
        { "two decimals", level("0.85"), "170.00", "85.00", "138.55" },
        { "no factor", level(nullptr), "200.00", "100.00", "163.00" },
        { "an empty factor", level(""), "200.00", "100.00", "163.00" },
        { "no level", Json::array(), "200.00", "100.00", "163.00" },
        { "seven decimals", level("0.8555551"), nullptr, nullptr, nullptr },
        { "words", level("九折"), nullptr, nullptr, nullptr },
        { "zero", level("0"), nullptr, nullptr, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.levels);
        if (!c.inspection) {
            // Every refused case gets the same message for each of the three orders.
            for (const auto& answer : { inspection("200.00"), tempLicense("100.00"), violationOrder() }) {
                EXPECT_EQ(answer.code(), 0);
                EXPECT_EQ(answer.result(), "会员折扣有误，暂不能下单，请联系客服");
            }
            continue;
        }
        // Another fen is not the price.
        auto fenMore = platform::Money::parseOrZero(c.inspection) + platform::Money::fromFen(1);
        // In the first case 171.10 becomes 171.11, which is refused as a wrong fee.
        EXPECT_EQ(inspection(fenMore.format()).result(), "费用有误");
        auto inspected = inspection(c.inspection);
        EXPECT_EQ(inspected.code(), 1) << inspected.body;
        auto licensed = tempLicense(c.tempLicense);
        EXPECT_EQ(licensed.code(), 1) << licensed.body;
        auto ordered = violationOrder();
        ASSERT_EQ(ordered.code(), 1) << ordered.body;
        EXPECT_EQ(violationTotal(), c.violation);
    }
}

// Money of any size stays exact or is refused. The seeded user holds
// 999,999,800.00 yuan, near the most the server keeps (999,999,999.99); a
// second one a balance past it, as a state of an older server may hold.
class BigMoney : public ::testing::Test {
protected:
    // User 1 is set to 999,999,800.00. A copy of it as user 9, with its own phone, holds
    // 1,000,000,000.00, past the most the server keeps. Notices are checked against
    // noticePublicKey().
    void SetUp() override
    {
        auto users = scenario.read("users.json");
        users[0]["UserWalletMoney"] = "999999800.00";
        auto rich = users[0];
        rich["UserID"] = "9";
        rich["UserName"] = "13900000009";
        rich["UserWalletMoney"] = "1000000000.00";
        users.push_back(rich);
        scenario.write("users.json", users);
        server = std::make_unique<OperatorServer>(scenario.dir().string());
        server->start();
        server->trustAlipayNotices(noticePublicKey());
    }

    Answer call(const std::string& handler, const platform::Params& form) { return post(server->baseURL() + handler, form); }
    Answer topUp(const std::string& userID, const std::string& fee) { return call("AddDeposit.ashx", { { "UserID", userID }, { "Fee", fee } }); }
    std::string balance(const std::string& userID) { return call("GetUserInfo.ashx", { { "UserID", userID } }).result().at(0).at("UserWalletMoney"); }
    // Alipay tells the server the top-up was paid.
    Answer paid(const std::string& orderNo, const std::string& yuan, const std::string& tradeNo)
    {
        // Each payment needs an empty string from handToAlipay, and a trade number of its own.
        EXPECT_EQ(server->handToAlipay(orderNo, yuan), "");
        return call("AlipayReturnURL.ashx", alipayNotice(orderNo, yuan, tradeNo));
    }

    ScenarioCopy scenario;
    std::unique_ptr<OperatorServer> server;
};

TEST_F(BigMoney, ATopUpPastTheMostABalanceHoldsIsRefusedWhenAskedForAndTheBalanceStaysExact)
{
    // 1,000,000,000 is past the most on its own and is refused as a bad amount. 500 would bring
    // the balance to 1,000,000,300.00 and is refused for the balance limit.
    EXPECT_EQ(topUp(kUser, "1000000000").result(), "充值金额有误");
    EXPECT_EQ(topUp(kUser, "500").result(), "账户余额将超出上限");
    auto hundred = topUp(kUser, "100");
    ASSERT_EQ(hundred.code(), 1) << hundred.body;
    ASSERT_EQ(paid(hundred.result(), "100.00", "T1").code(), 1);
    // 999,999,800.00 + 100.00.
    EXPECT_EQ(balance(kUser), "999999900.00");

    // Two top-ups that each fit, and together do not: the second is refused
    // when it is ordered, before anyone pays for it, as both may be paid.
    auto first = topUp(kUser, "99");
    // 999,999,900.00 + 99 + 99 = 1,000,000,098.00, over the most, though each top-up fits alone.
    // The unpaid first top-up already counts against the limit.
    auto second = topUp(kUser, "99");
    ASSERT_EQ(first.code(), 1);
    EXPECT_EQ(second.code(), 0);
    EXPECT_EQ(second.result(), "账户余额将超出上限");
    ASSERT_EQ(paid(first.result(), "99.00", "T2").code(), 1);
    // Paying the first top-up brings the balance to 999,999,999.00, under the most. There are two
    // records, newest first.
    EXPECT_EQ(balance(kUser), "999999999.00");
    auto records = call("GetWalletList.ashx", { { "UserID", kUser }, { "PageNum", "1" } }).result();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].at("WalletMoney"), "99.00");
}

TEST_F(BigMoney, ABalancePastWhatTheServerKeepsIsNeverReadAsNothing)
{
    const std::string rich = "9";
    // The stored balance past the limit is reported as it is held.
    EXPECT_EQ(balance(rich), "1000000000.00");
    // A top-up on that balance is refused with the balance-error message; the balance is not
    // treated as zero.
    EXPECT_EQ(topUp(rich, "300").result(), "账户余额有误，请联系客服");
    ASSERT_EQ(call("BindBankAccount.ashx", { { "UserID", rich }, { "BankName", "中国银行" }, { "CardNo", kCard }, { "RealName", "陈明" } }).code(), 1);
    // A withdrawal is refused the same way, even to a bound card.
    auto withdrawal = call("WithDrawApply.ashx",
        { { "UserID", rich }, { "BankName", "中国银行" }, { "CardNo", kCard }, { "Money", "300" }, { "RealName", "陈明" } });
    EXPECT_EQ(withdrawal.result(), "账户余额有误，请联系客服");
    // The balance is unchanged, and no wallet record was written.
    EXPECT_EQ(balance(rich), "1000000000.00");
    EXPECT_TRUE(call("GetWalletList.ashx", { { "UserID", rich }, { "PageNum", "1" } }).result().empty());
}

}
