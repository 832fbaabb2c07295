// The violation-handling order as a user meets it: the chosen violations
// listed, normal or urgent processing with the member-discounted total, the
// order created on the server and handed to payment, and the driving-licence
// gate.

#include "support/app/AppTester.h"

#include "base/JTPricesTool.h"
#include "base/KLAccountTool.h"
#include "payment/KMGoToPayVC.h"
#include "services/JTDealEndorsementsVC.h"
#include "services/JTEndorsementsListModel.h"
#include "vehicles/JTDriveLicenceVC.h"
#include "platform/ui/Application.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

using Violations = std::vector<std::shared_ptr<JTEndorsementsListModel>>;

// Maps one JSON record the way a violation from the server's list is mapped.
std::shared_ptr<JTEndorsementsListModel> violation(Json fields)
{
    return recordFromJson<JTEndorsementsListModel>(fields);
}

// Fills the seven fields that go into the sent Data. The time and address hold spaces, which the
// sent copy must lose. A null price leaves the key out, giving a violation without a price.
std::shared_ptr<JTEndorsementsListModel> violationPriced(const char* price)
{
    Json fields = { { "illegalid", "1" }, { "time", "2016-05-01 08:30:00" }, { "address", "延安路 12 号" },
        { "content", "违反禁令标志" }, { "score", "3" }, { "legalnum", "1344" } };
    if (price)
        fields["price"] = price;
    return violation(fields);
}

// The plate "沪A12345" reaches the order form as the prefix "沪" and the number "A12345".
std::shared_ptr<JTMyCarListModel> car()
{
    return recordFromJson<JTMyCarListModel>(Json { { "CarID", "101" }, { "CarNo", "沪A12345" } });
}

// The default account has a 0.9 discount level and the licence flag "1". A null level leaves
// LevelInfo out and a null flag leaves HaveDriveLicense out, which gives the "no level" and
// "unknown licence state" cases.
Json account(Json level = { { "LevelID", "1" }, { "LevelDiscount", "0.9" } }, const char* haveDriveLicense = "1")
{
    Json user = { { "UserID", "42" }, { "UserName", "13800000000" } };
    if (!level.is_null())
        user["LevelInfo"] = Json::array({ level });
    if (haveDriveLicense)
        user["HaveDriveLicense"] = haveDriveLicense;
    return user;
}

class ViolationOrder : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // By default the order call succeeds with an order number. Cases that need a refusal set
        // their own reply.
        server.reply("GenerateTrafficOrder.ashx", Reply::envelope(1, "T20160301090507"));
    }
    void prepareApp() override
    {
        // The urgent fee is read from the shared price tool. 50 is the value behind the
        // "(+50元加急费)" text and the Extra field of urgent orders.
        JTPricesTool::sharedInstance()->PriceOrderAdd = "50";
        signIn(account());
    }
    void TearDown() override
    {
        AppTester::TearDown();
        // The shared price tool is reset after the base teardown so the urgent fee of 50 does not
        // carry into other tests.
        JTPricesTool::resetSharedInstance();
    }

    static bool wasShown(const HUDMessage& message)
    {
        auto& history = HUD::history();
        return std::find(history.begin(), history.end(), message) != history.end();
    }

    // Saving an account replaces the signed-in user, so a test can sign in again with another
    // level or licence flag after prepareApp's default.
    void signIn(Json user) { KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(user)); }

    // As the violations screen opens it: plain creation, title, pushed.
    std::shared_ptr<JTDealEndorsementsVC> open(Violations violations, Text money)
    {
        // The money text is the total the opener passes. The list passes it with two decimals and
        // a violation's detail passes it as written, and the cases check that both give the same
        // total.
        auto order = std::make_shared<JTDealEndorsementsVC>();
        order->setMoney(std::move(money));
        order->setCarModel(car());
        order->setEndorsementsArr(std::move(violations));
        order->setTitle("处理罚单");
        auto nav = show(std::make_shared<PKViewController>());
        nav->pushViewController(order, true);
        settle();
        return order;
    }

    void chooseSpeed(const std::string& button)
    {
        // The speed row's title changes with the choice, so it is found by whichever title is
        // shown. The button is then answered in the action sheet.
        ASSERT_TRUE(tap(speedTitle()));
        ASSERT_TRUE(answerSheet(button));
        settle();
    }

    std::string speedTitle() const
    {
        return isShown("加急处理(1天) >") ? "加急处理(1天) >" : "普通处理(2天) >";
    }

    // Taps pay and returns the last order request. When nothing was sent it returns an empty
    // request, so the caller's field checks fail as expectations instead of reading past the end.
    FakeServer::ReceivedRequest submit()
    {
        EXPECT_TRUE(tap("去支付"));
        settle();
        auto sent = server.requestsFor("GenerateTrafficOrder.ashx");
        EXPECT_FALSE(sent.empty());
        return sent.empty() ? FakeServer::ReceivedRequest {} : sent.back();
    }
};

// One total case: the price of each violation (null means none), the money text the opener passes
// (none means empty), the normal and urgent totals as shown, the Fee sent, and whether the normal
// total can be paid.
struct TotalCase {
    const char* name;
    std::vector<const char*> prices;
    std::optional<std::string> money;
    const char* normalTotal;
    const char* urgentTotal;
    const char* fee;
    bool normalPayable = true;
};

TEST_F(ViolationOrder, NormalAndUrgentTotalsAndTheFormSent)
{
    // Worked example for the first case: 250.5 × 0.9 = 225.45. Urgent adds 50 × 0.9 = 45, giving
    // 270.45, so the discount covers the fee too. The Fee is 200 + 50 = 250. For the largest
    // fines, 4294967294 × 0.9 = 3865470564.6.
    const TotalCase cases[] = {
        // Both speeds price the exact fine total; the server's Fee is the
        // sum of each fine's whole yuan.
        { "two violations from the list", { "200", "50.5" }, "250.50", "¥225.45", "¥270.45", "250" },
        { "one violation with decimals from its detail", { "200.5" }, "200.5", "¥180.45", "¥225.45", "200" },
        // One fine of 120.5 costs the same from the list and from its detail.
        { "a fine of 120.5 from the list", { "120.5" }, "120.50", "¥108.45", "¥153.45", "120" },
        { "a fine of 120.5 from its detail", { "120.5" }, "120.5", "¥108.45", "¥153.45", "120" },
        // Fen never add up to a yuan of Fee, though they do in the total.
        { "two halves", { "120.5", "120.5" }, "241.00", "¥216.90", "¥261.90", "240" },
        { "fines of 200.5 and 50.5", { "200.5", "50.5" }, "251.00", "¥225.90", "¥270.90", "250" },
        // Past what a 32-bit sum holds.
        { "two of the largest fines", { "2147483647", "2147483647" }, "4294967294.00", "¥3865470564.60", "¥3865470609.60",
            "4294967294" },
        // Nothing to pay at normal speed: no order is made for it.
        { "a violation without a price", { nullptr }, std::nullopt, "¥0.00", "¥45.00", "0", false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the server means submit() sees only this case's requests.
        server.clear();
        Violations violations;
        for (auto price : c.prices)
            violations.push_back(violationPriced(price));
        // With no money, an empty Text is passed, as an opener with no total would pass.
        open(violations, c.money ? Text(*c.money) : Text());

        EXPECT_EQ(title(), "处理罚单");
        EXPECT_TRUE(isShown("总金额(9.0折)"));
        EXPECT_TRUE(isShown("普通处理(2天) >"));
        EXPECT_TRUE(isShown(c.normalTotal));
        EXPECT_FALSE(isShown("(+50元加急费)"));
        // The normal order is made first, then the test goes back to the same order screen to
        // switch to urgent.
        if (c.normalPayable) {
            auto normal = submit();
            EXPECT_EQ(normal.field("Speed"), "1");
            EXPECT_EQ(normal.field("Extra"), "0");
            EXPECT_EQ(normal.field("Fee"), c.fee);
            EXPECT_EQ(normal.field("UserID"), "42");
            EXPECT_EQ(normal.field("lsprefix"), "沪");
            EXPECT_EQ(normal.field("Isnum"), "A12345");
            EXPECT_EQ(normal.field("Usercarid"), "101");
            auto pay = topScreenAs<KMGoToPayVC>();
            ASSERT_TRUE(pay);
            EXPECT_EQ("¥" + pay->allPrice().format(), c.normalTotal);
            ASSERT_TRUE(back());
            settle();
        } else {
            ASSERT_TRUE(tap("去支付"));
            settle();
            EXPECT_EQ(hud().text, KMGoToPayVC::kUnpayableText);
            EXPECT_EQ(server.count("GenerateTrafficOrder.ashx"), 0u);
            EXPECT_TRUE(topScreenIs<JTDealEndorsementsVC>());
        }
        // Urgent is payable even with no fine, because the discounted fee of 45 remains.
        chooseSpeed("加急处理");
        EXPECT_TRUE(isShown("加急处理(1天) >"));
        EXPECT_TRUE(isShown(c.urgentTotal));
        EXPECT_TRUE(isShown("(+50元加急费)"));
        auto urgent = submit();
        EXPECT_EQ(urgent.field("Speed"), "2");
        EXPECT_EQ(urgent.field("Extra"), "50");
        EXPECT_EQ(urgent.field("Fee"), c.fee);
        auto pay = topScreenAs<KMGoToPayVC>();
        ASSERT_TRUE(pay);
        EXPECT_EQ("¥" + pay->allPrice().format(), c.urgentTotal);
        startOver();
    }
}

TEST_F(ViolationOrder, UrgentThenNormalSendsNormalProcessingAndCancelChangesNothing)
{
    // Choosing cancel in the sheet keeps urgent, so the total stays at (200 + 50) × 0.9 = 225.
    // Choosing normal then drops back to 200 × 0.9 = 180 and removes the fee text.
    open({ violationPriced("200") }, "200");
    chooseSpeed("加急处理");
    chooseSpeed("取消");
    EXPECT_TRUE(isShown("¥225.00"));
    chooseSpeed("普通处理");
    EXPECT_TRUE(isShown("¥180.00"));
    EXPECT_FALSE(isShown("(+50元加急费)"));
    auto sent = submit();
    EXPECT_EQ(sent.field("Speed"), "1");
    EXPECT_EQ(sent.field("Extra"), "0");
}

TEST_F(ViolationOrder, DataIsCompactJsonOfTheSevenFieldsAndFillsMissingFieldsOnTheRecords)
{
    auto spaced = violationPriced("200");
    // This record gives only the id and two keys that are not among the seven sent fields, so five
    // fields and the price are absent.
    auto bare = violation({ { "illegalid", "2" }, { "number", "N1" }, { "agency", "A1" } });
    open({ spaced, bare }, "200");
    auto data = submit().field("Data");

    // No whitespace character may appear anywhere in Data. That makes the JSON compact and also
    // removes spaces inside values, such as those in the time and address.
    for (char blank : { ' ', '\n', '\r', '\t' })
        EXPECT_EQ(data.find(blank), std::string::npos) << data;
    auto sent = Json::parse(data);
    ASSERT_TRUE(sent.is_array());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Json { { "illegalid", "1" }, { "time", "2016-05-0108:30:00" }, { "address", "延安路12号" },
                           { "content", "违反禁令标志" }, { "score", "3" }, { "legalnum", "1344" }, { "price", "200" } }));
    // Absent fields are sent as empty strings and an absent price as "0". The keys number and
    // agency are not sent.
    EXPECT_EQ(sent[1], (Json { { "illegalid", "2" }, { "time", "" }, { "address", "" }, { "content", "" }, { "score", "" },
                           { "legalnum", "" }, { "price", "0" } }));

    // The opener's own records now hold the filled values.
    EXPECT_EQ(bare->price, "0");
    // hasValue tells a filled empty string apart from a field that was never set.
    EXPECT_TRUE(bare->address.hasValue());
    EXPECT_EQ(bare->address, "");
    // The spaces go only from what is sent, not from the records.
    EXPECT_EQ(spaced->time, "2016-05-01 08:30:00");
}

TEST_F(ViolationOrder, BrokenUtf8InAViolationDoesNotStopTheOrder)
{
    auto broken = violationPriced("100");
    // Appends bytes that are not valid UTF-8 to the address. The order must still go out with a
    // Data field that parses and a Fee of 100.
    broken->address = std::string("路\xff\xfe");
    open({ broken }, "100");
    auto sent = submit();
    // With exceptions turned off, a failed parse yields a discarded value instead of throwing, so
    // a bad Data shows up as a failed expectation.
    auto data = Json::parse(sent.field("Data"), nullptr, false);
    EXPECT_FALSE(data.is_discarded()) << sent.field("Data");
    EXPECT_EQ(sent.field("Fee"), "100");
}

TEST_F(ViolationOrder, RowsShowEachViolation)
{
    // A date-only time is shown as given. A time with a fractional part is shown without it. Price
    // and score get their "￥ " and " 分" decorations, a score of 0 is still shown, and an address
    // appears only where one was given.
    auto shortTime = violation({ { "illegalid", "1" }, { "time", "2016-05-01" }, { "price", "200" }, { "score", "3" },
        { "address", "延安路" } });
    auto longTime = violation({ { "illegalid", "2" }, { "time", "2016-05-02 10:00:00.000" }, { "price", "50" }, { "score", "0" } });
    open({ shortTime, longTime }, "250");
    for (auto text : { "罚单列表", "违章 1", "2016-05-01", "￥ 200", "3 分", "延安路", "违章 2", "2016-05-02 10:00:00", "￥ 50", "0 分" })
        EXPECT_TRUE(isShown(text)) << text;
    EXPECT_FALSE(isShown("2016-05-02 10:00:00.000"));
}

TEST_F(ViolationOrder, CreatedOrderIsHandedToPaymentAndASecondSubmitMakesASecondOrder)
{
    open({ violationPriced("200"), violationPriced("50.5") }, "250");
    submit();
    ASSERT_TRUE(topScreenIs<KMGoToPayVC>());
    auto pay = topScreenAs<KMGoToPayVC>();
    // The total follows the money text the opener passed: 250 × 0.9 = 225.00, even though the
    // prices add up to 250.5.
    EXPECT_EQ(pay->allPrice().format(), "225.00");
    // The order number is the Result of the default reply, and the order is sent to payment under
    // category "1".
    EXPECT_EQ(pay->orderNo(), "T20160301090507");
    EXPECT_EQ(pay->CategoryID(), std::optional<std::string>("1"));
    EXPECT_EQ(hud().text, "违章处理订单下单成功");

    // Going back and paying again makes a fresh request; the first order number is not reused.
    ASSERT_TRUE(back());
    settle();
    EXPECT_TRUE(topScreenIs<JTDealEndorsementsVC>());
    submit();
    EXPECT_EQ(server.requestsFor("GenerateTrafficOrder.ashx").size(), 2u);
}

TEST_F(ViolationOrder, RefusedOrFailedOrderShowsFailureAndStays)
{
    // A reply counts as an order only with code 1 and a non-empty string Result. Every other reply
    // leaves the user on the order screen with the generic failure text, never the server's own
    // message.
    const std::pair<const char*, Reply> cases[] = {
        { "code 0", Reply::envelope(0, "余额不足") },
        { "server error", Reply::withStatus(500) },
        // A success without an order number is no order to pay.
        { "no order number", Reply::envelope(1, "") },
        { "a null order number", Reply::envelope(1, nullptr) },
        { "an order number that is a number", Reply::envelope(1, 7) },
        { "no Result at all", Reply::json({ { "Code", 1 } }) },
    };
    for (auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        // The reply is set before the screen opens, so this case's submit meets it.
        server.reply("GenerateTrafficOrder.ashx", reply);
        open({ violationPriced("200") }, "200");
        submit();
        EXPECT_TRUE(topScreenIs<JTDealEndorsementsVC>());
        EXPECT_EQ(hud().text, "违章处理订单下单失败");
        EXPECT_FALSE(isShown("余额不足"));
        startOver();
    }
}

TEST_F(ViolationOrder, WithoutDrivingLicenceWarnsOnLoadAndOpensTheLicenceOnSubmit)
{
    // The flag "0" means no licence on file. The screen warns when it loads, and paying opens the
    // licence screen instead of ordering.
    signIn(account({ { "LevelID", "1" }, { "LevelDiscount", "0.9" } }, "0"));
    open({ violationPriced("200") }, "200");
    EXPECT_EQ(hud().text, "您还没有添加驾驶证资料，无法使用违章处理功能");

    ASSERT_TRUE(tap("去支付"));
    settle();
    EXPECT_TRUE(topScreenIs<JTDriveLicenceVC>());
    // The licence screen says why once its own loading has ended, so the
    // message stays up to be read.
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_EQ(hud().text, "您还没有添加驾驶证资料，请添加驾驶证资料");
    EXPECT_EQ(title(), "驾驶证");
    EXPECT_TRUE(server.requestsFor("GenerateTrafficOrder.ashx").empty());
}

TEST_F(ViolationOrder, UnknownDrivingLicenceStateNeitherWarnsNorBlocks)
{
    // With the flag absent the state is unknown. There is no warning on load, and paying goes
    // straight on to payment.
    signIn(account({ { "LevelID", "1" }, { "LevelDiscount", "0.9" } }, nullptr));
    open({ violationPriced("200") }, "200");
    EXPECT_FALSE(hud().visible);
    submit();
    EXPECT_TRUE(topScreenIs<KMGoToPayVC>());
}

// An account that gives no factor has no discount.
TEST_F(ViolationOrder, AccountWithoutADiscountPaysTheFullPrice)
{
    // Json() is null, so account() leaves LevelInfo out entirely. The other two cases give a level
    // with no factor or an empty one, and all three pay full price at 10.0折.
    const std::pair<const char*, Json> cases[] = {
        { "no level", Json() },
        { "level without a factor", Json { { "LevelID", "1" } } },
        { "an empty factor", Json { { "LevelID", "1" }, { "LevelDiscount", "" } } },
    };
    for (auto& [name, level] : cases) {
        SCOPED_TRACE(name);
        signIn(account(level));
        open({ violationPriced("250") }, "250");
        EXPECT_TRUE(isShown("总金额(10.0折)"));
        EXPECT_TRUE(isShown("¥250.00"));
        submit();
        ASSERT_TRUE(topScreenIs<KMGoToPayVC>());
        EXPECT_EQ(topScreenAs<KMGoToPayVC>()->allPrice().format(), "250.00");
        startOver();
    }
}

// A factor the account gives that cannot be read prices nothing: the screen
// shows no total (neither at full price nor at 0) and orders nothing, in
// the words the server refuses such an order with.
TEST_F(ViolationOrder, AnUnreadableDiscountShowsNoTotalAndOrdersNothing)
{
    // Covers text that is not a number, zero, a negative factor, and a factor with seven decimals,
    // while four decimals are accepted below.
    for (const char* factor : { "无", "0", "-0.9", "0.8555551" }) {
        SCOPED_TRACE(factor);
        signIn(account({ { "LevelID", "1" }, { "LevelDiscount", factor } }));
        open({ violationPriced("250") }, "250");
        // The "总金额" label stays, but the total is replaced by the error text at both speeds. 300
        // is the undiscounted urgent total (250 + 50) and must not appear either.
        EXPECT_TRUE(isShown("总金额"));
        EXPECT_TRUE(isShown("会员折扣有误"));
        EXPECT_FALSE(isShown("¥250.00"));
        EXPECT_FALSE(isShown("¥0.00"));
        chooseSpeed("加急处理");
        EXPECT_TRUE(isShown("会员折扣有误"));
        EXPECT_FALSE(isShown("¥300.00"));

        ASSERT_TRUE(tap("去支付"));
        settle();
        // Paying is stopped on the screen itself: the user stays there and no order request is
        // sent.
        EXPECT_EQ(hud().text, "会员折扣有误，暂不能下单，请联系客服");
        EXPECT_TRUE(topScreenIs<JTDealEndorsementsVC>());
        EXPECT_TRUE(server.requestsFor("GenerateTrafficOrder.ashx").empty());
        startOver();
    }
}

// Four decimals are read as the server reads them: 163 × 0.8555 is 139.4465.
TEST_F(ViolationOrder, AFactorOfFourDecimalsIsShownAndPaidToTheFen)
{
    // The factor 0.8555 is shown rounded to one decimal as 8.6折, and 139.4465 is rounded to the
    // fen as 139.45. The price "163元" still counts as 163 whole yuan in the Fee.
    signIn(account({ { "LevelID", "1" }, { "LevelDiscount", "0.8555" } }));
    open({ violationPriced("163元") }, "163");
    EXPECT_TRUE(isShown("总金额(8.6折)"));
    EXPECT_TRUE(isShown("¥139.45"));
    auto sent = submit();
    EXPECT_EQ(sent.field("Fee"), "163");
    ASSERT_TRUE(topScreenIs<KMGoToPayVC>());
    EXPECT_EQ(topScreenAs<KMGoToPayVC>()->allPrice().format(), "139.45");
}

}
