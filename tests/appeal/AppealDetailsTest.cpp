// One appeal's detail screen: its rows, which statuses offer cancel and pay,
// the operator's answer, cancelling, and the hand-off to payment.

#include "support/app/AppTester.h"

#include "base/JTAppealListModel.h"
#include "services/JTMyAppealDetailsVC.h"

#include "base/KLAccountTool.h"
#include "base/PKViewController.h"
#include "payment/KMGoToPayVC.h"
#include "payment/PaymentHandOver.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// The bottom screen. Its typeName is what stack() reports once the details screen has popped.
class Opener : public PKViewController {
public:
    std::string typeName() const override { return "Opener"; }
};

// Builds one appeal record with ID 7 and fee "50". A null status leaves AppealStatus out, and a
// status may be a string or a number.
Json appeal(Json status)
{
    Json record { { "AppealID", "7" }, { "AppealOrderNo", "A2016030100001" }, { "AppealUserID", "42" }, { "AppealFee", "50" },
        { "AppealCarNo", "沪A12345" }, { "AppealTime", "2016-02-28 14:30" }, { "AppealAddress", "人民广场" },
        { "AppealPic", "" }, { "AppealAddtime", "2016-02-28 15:00:00" } };
    if (!status.is_null())
        record["AppealStatus"] = status;
    return record;
}

class AppealDetails : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // Saves the account whose UserID 42 the cancel request must carry.
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" } }));
    }

    std::shared_ptr<JTMyAppealDetailsVC> open(const Json& record)
    {
        // Pushes the details over a fresh Opener and settles, so the rows are drawn before the
        // test reads them.
        auto stack = show(std::make_shared<Opener>());
        auto details = std::make_shared<JTMyAppealDetailsVC>(Image::named("login_09"));
        details->setTitle("申诉详情");
        details->setModel(recordFromJson<JTAppealListModel>(record));
        stack->pushViewController(details, true);
        settle();
        return details;
    }
};

TEST_F(AppealDetails, ShowsTheRecordsRows)
{
    open(appeal("1"));
    EXPECT_EQ(title(), "申诉详情");
    // The fee "50" is shown with two decimals, and the pay button reads "支 付" with a space.
    for (const char* text : { "费用", "￥50.00", "订单编号", "A2016030100001", "时间", "2016-02-28 14:30", "地址", "人民广场", "照片", "查看",
             "处理状态", "待审核", "支 付" })
        EXPECT_TRUE(isShown(text)) << text;
    // Without AppealReply there is no answer row.
    EXPECT_FALSE(isShown("处理结果"));
}

// Cancel and pay compare the status text exactly; the status text reads it
// as an integer.
TEST_F(AppealDetails, StatusDecidesTextCancelAndPay)
{
    struct Case {
        Json status;
        const char* text;
        bool cancel;
        bool pay;
    };
    const Case cases[] = {
        { "1", "待审核", true, false },
        { "2", "已付款", false, false },
        { "3", "处理中", false, false },
        { "4", "申诉失败", true, false },
        { "5", "已完成", false, false },
        { "6", "待付款", true, true },
        { "7", "审核拒绝", true, false },
        { "9", "已取消", false, false },
        { "06", "待付款", false, false },
        { "abc", "已取消", false, false },
        { nullptr, "已取消", false, false },
        { 6, "待付款", true, true },
    };
    for (const auto& c : cases) {
        // "06" shows 待付款 because the text is read as 6, yet it offers neither cancel nor pay,
        // since those compare the text exactly. The number 6 offers both. 9, "abc" and a missing
        // status show 已取消.
        SCOPED_TRACE(c.status.dump());
        auto details = open(appeal(c.status));
        EXPECT_TRUE(isShown(c.text));
        // The hidden state of btnRight, the visible 取消 and the presence of a right bar item must
        // all agree.
        EXPECT_EQ(!details->btnRight()->isHidden(), c.cancel);
        // What the user meets: "取消" in the bar only where it may be used.
        EXPECT_EQ(isShown("取消"), c.cancel);
        EXPECT_EQ(details->navigationItem().rightBarButtonItem() != nullptr, c.cancel);
        EXPECT_EQ(details->payButton()->isEnabled(), c.pay);
    }
}

TEST_F(AppealDetails, ReplySectionOnlyForANonEmptyReply)
{
    struct Case {
        const char* name;
        Json reply;
        std::size_t sections;
    };
    const Case cases[] = {
        { "missing", nullptr, 2 },
        { "empty", "", 2 },
        { "one space", " ", 3 },
        { "answer", "已受理，请等待", 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = appeal("1");
        if (!c.reply.is_null())
            record["AppealReply"] = c.reply;
        auto details = open(record);
        // A missing or empty reply gives 2 sections. A single space already counts as a reply and
        // adds the third.
        EXPECT_EQ(details->dataSource().size(), c.sections);
        EXPECT_EQ(isShown("处理结果"), c.sections == 3);
    }
}

TEST_F(AppealDetails, LongReplyMakesItsRowAsHighAsTheText)
{
    auto record = appeal("1");
    record["AppealReply"] = std::string(60 * 3, 'x'); // narrow characters: 7 points each at 14
    auto details = open(record);
    // Other rows are a fixed 50. Section 2 is the reply's section.
    const double shortRow = details->heightForRow(*details->tableView(), { 0, 0 });
    const double replyRow = details->heightForRow(*details->tableView(), { 2, 0 });
    EXPECT_EQ(shortRow, 50);
    // 180 characters × 7 points over a width of 220 wrap into several lines.
    EXPECT_GT(replyRow, 3 * 14 * 1.2 + 20 - 0.01);
}

TEST_F(AppealDetails, FeeThatIsNoNumberShowsZero)
{
    auto record = appeal("1");
    record["AppealFee"] = "免费";
    open(record);
    EXPECT_TRUE(isShown("￥0.00"));
}

TEST_F(AppealDetails, CancelOutcomes)
{
    struct Case {
        const char* name;
        Reply reply;
        HUDKind kind;
        const char* message;
        bool pops;
    };
    const Case cases[] = {
        { "accepted", Reply::envelope(1, "取消成功"), HUDKind::Success, "取消成功", true },
        { "refused", Reply::envelope(0, "已在处理中"), HUDKind::Error, "已在处理中", false },
        { "transport failure", Reply::withStatus(500), HUDKind::Error, "取消申诉失败", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the earlier case's requests, so the single request checked below is this case's
        // own.
        server.clear();
        server.reply("CancelAppeal.ashx", c.reply);
        open(appeal("1"));
        tap("取消");
        EXPECT_FALSE(alert().shown); // no confirmation
        settle();
        for (const auto& message : HUD::history())
            EXPECT_NE(message.kind, HUDKind::Progress); // and no progress message
        EXPECT_EQ(hud().kind, c.kind);
        EXPECT_EQ(hud().text, c.message);
        // Only an accepted cancel pops back to the Opener.
        EXPECT_EQ(topScreenIs<JTMyAppealDetailsVC>(), !c.pops);
        auto sent = server.requestsFor("CancelAppeal.ashx");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].field("UserID"), "42");
        EXPECT_EQ(sent[0].field("AppealID"), "7");
        // Moves the clock on by 2 before the next case opens its own details.
        advance(2);
    }
}

// A payment of the fee that waits at Alipay could still take the money of
// the cancelled appeal: the detail's 取消 closes it first, and says so.
TEST_F(AppealDetails, CancelClosesAPaymentOfTheFeeWaitingAtAPaymentApp)
{
    server.reply("CancelAppeal.ashx", Reply::envelope(1, "取消成功"));
    // Starts an Alipay payment whose out_trade_no matches the appeal's order number, so the cancel
    // finds it waiting.
    AlipayBridge::payOrder("out_trade_no=\"A2016030100001\"", "zudozizaraVI", nullptr);
    // A nonzero result means the hand-off was registered as waiting.
    ASSERT_NE(PaymentHandOver::begin(PaymentHandOver::App::Alipay, "A2016030100001", "4", Money::fromYuan(50), "A2016030100001"), 0u);
    open(appeal("6"));
    tap("取消");
    // Checked before settle: the waiting payment is closed at the tap, before the cancel reply
    // arrives.
    EXPECT_TRUE(PaymentHandOver::waiting().empty());
    EXPECT_FALSE(AlipayBridge::hasPaymentInProgress());
    settle();
    std::vector<std::string> told;
    for (const auto& message : HUD::history())
        told.push_back(message.text);
    // The notice about the closed payment appears among the HUD messages, and the cancel's own
    // reply text comes last.
    EXPECT_NE(std::find(told.begin(), told.end(), "已取消支付宝中未完成的付款"), told.end());
    EXPECT_EQ(hud().text, "取消成功");
    EXPECT_EQ(server.requestsFor("CancelAppeal.ashx").size(), 1u);
}

TEST_F(AppealDetails, CancelAnsweredAfterLeavingPopsNothing)
{
    server.reply("CancelAppeal.ashx", Reply::envelope(1, "取消成功"));
    open(appeal("1"));
    tap("取消");
    back();
    settle();
    EXPECT_EQ(hud().text, "取消成功");
    // A reply that arrives after leaving still shows its HUD, but pops nothing further: the Opener
    // stays.
    EXPECT_EQ(stack(), std::vector<std::string> { "Opener" });
}

} // namespace

TEST_F(AppealDetails, OnlyAFeeAboveZeroCanBePaid)
{
    struct Case {
        Json fee; // null: no AppealFee
        const char* shown;
        bool pays;
    };
    // Traced from the cases: 189.295 is shown as 189.30. Missing, zero, negative and non-numeric
    // fees cannot be paid. "1e3" reads as its leading 1, since the exponent is not taken, and
    // "15元" reads as 15.
    const Case cases[] = {
        { "50.5", "￥50.50", true },
        { "189.295", "￥189.30", true },
        { 0.01, "￥0.01", true },
        { nullptr, "￥0.00", false },
        { "0", "￥0.00", false },
        { "0.00", "￥0.00", false },
        { "-5", "￥-5.00", false },
        { "abc", "￥0.00", false },
        // A fee written with words after it is the number it begins with.
        { "1e3", "￥1.00", true },
        { "15元", "￥15.00", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fee.dump());
        auto record = appeal("6");
        if (c.fee.is_null())
            record.erase("AppealFee");
        else
            record["AppealFee"] = c.fee;
        auto details = open(record);
        EXPECT_TRUE(isShown(c.shown)) << screenText();
        EXPECT_EQ(details->payButton()->isEnabled(), c.pays);
        // Cancelling stays offered either way.
        EXPECT_FALSE(details->btnRight()->isHidden());
        if (c.pays) {
            ASSERT_TRUE(tap("支 付"));
            settle();
            auto pay = topScreenAs<KMGoToPayVC>();
            ASSERT_TRUE(pay);
            // The payment screen's total shows the same amount, and its CategoryID is "4".
            EXPECT_EQ("￥" + pay->allPrice().format(), c.shown);
            EXPECT_EQ(pay->CategoryID(), std::optional<std::string>("4"));
        }
    }
}

