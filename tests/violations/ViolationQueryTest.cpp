// The violations of one car: what the query sends for each kind of car, how
// each kind of reply shows, the ticks that survive queries, and where
// "违章处理" and a row lead.

#include "support/app/AppTester.h"

#include "ViolationsSupport.h"
#include "services/JTAddDriverCardVC.h"
#include "services/JTDealEndorsementsVC.h"
#include "services/JTEndorsementsDetailVC.h"
#include "services/JTEndorsementsVC.h"
#include "payment/KMGoToPayVC.h"
#include "base/FHMessageTool.h"
#include "base/KLAccountTool.h"
#include "base/PKViewController.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

using namespace platform;
using namespace violations;
using Reply = FakeServer::Reply;

namespace {

constexpr const char* kQuery = "getTraffic.ashx";

class ViolationQuery : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" } }));
    }

    // As the car screens open it: grouped, the car's own record, the plate
    // as title, pushed over another screen.
    std::shared_ptr<JTEndorsementsVC> open(std::shared_ptr<JTMyCarListModel> car)
    {
        auto screen = std::make_shared<JTEndorsementsVC>(TableViewStyle::Grouped);
        screen->setModel(car);
        screen->setTitle(car->CarNo.str());
        navigation = show(std::make_shared<PKViewController>());
        navigation->pushViewController(screen, true);
        settle();
        return screen;
    }

    std::vector<std::string> rowNumbers(const JTEndorsementsVC& screen) const
    {
        std::vector<std::string> numbers;
        for (std::size_t i = 0; i < screen.dataArray().size(); ++i)
            numbers.push_back(screen.rowAt<JTEndorsementsListModel>(i)->illegalid.str());
        return numbers;
    }

    std::shared_ptr<NavigationController> navigation;
};

struct FormCase {
    const char* name;
    Json car;
    Json cachedAreas;
    std::map<std::string, std::optional<std::string>> expected; // nullopt: key absent
};

TEST_F(ViolationQuery, SendsThePlatePartsTypeAreaAndNumbersOfTheCar)
{
    Json shanghaiArea = Json::array({ { { "id", "1" }, { "province", "上海" }, { "city", "上海" }, { "lsprefix", "沪" }, { "lsnum", "A" },
        { "carorg", "shanghai_city" }, { "frameno", "0" }, { "engineno", "0" } } });
    Json otherArea = Json::array({ { { "id", "2" }, { "province", "江苏" }, { "city", "苏州" }, { "lsprefix", "苏" }, { "lsnum", "E" },
        { "carorg", "suzhou" }, { "frameno", "6" }, { "engineno", "6" } } });
    std::vector<FormCase> cases = {
        { "large car with its own area",
            { { "CarNo", "沪A12345" }, { "CarType", "大型车" }, { "carorg", "shanghai" }, { "CarEngineNo", "E1" }, { "CarFrameNo", "F1" } },
            shanghaiArea,
            { { "lsprefix", "沪" }, { "lsnum", "A12345" }, { "lstype", "01" }, { "carorg", "shanghai" }, { "engineno", "E1" }, { "frameno", "F1" } } },
        { "empty area borrows the cached one",
            { { "CarNo", "沪A12345" }, { "CarType", "小型车" }, { "carorg", "" }, { "CarEngineNo", "" }, { "CarFrameNo", "" } },
            shanghaiArea,
            { { "lstype", "02" }, { "carorg", "shanghai_city" }, { "engineno", "" }, { "frameno", "" } } },
        { "empty area without a cached one is sent empty",
            { { "CarNo", "沪A12345" }, { "carorg", "" } }, otherArea,
            { { "carorg", "" }, { "lstype", "02" } } },
        { "missing area without a cached one is left out",
            { { "CarNo", "沪A12345" } }, otherArea,
            { { "carorg", std::nullopt }, { "engineno", std::nullopt }, { "frameno", std::nullopt }, { "lstype", "02" } } },
        { "missing area borrows the cached one",
            { { "CarNo", "苏E6B789" }, { "CarType", "中型车" } }, otherArea,
            { { "lsprefix", "苏" }, { "lsnum", "E6B789" }, { "carorg", "suzhou" }, { "lstype", "02" } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FHMessageTool::removeAllData();
        FHMessageTool::addData(recordsFromJson<JTCarHouseModel>(c.cachedAreas));
        auto car = recordFromJson<JTMyCarListModel>(c.car);
        auto before = *car;
        server.clear();
        server.reply(kQuery, Reply::json(found(Json::array())));
        open(car);
        auto sent = server.last(kQuery);
        ASSERT_TRUE(sent);
        for (const auto& [key, value] : c.expected) {
            EXPECT_EQ(sent->hasField(key), value.has_value()) << key;
            if (value) {
                EXPECT_EQ(sent->field(key), *value) << key;
            }
        }
        // The borrowed area is the query's, never written into the car.
        EXPECT_EQ(*car, before);
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(ViolationQuery, RowsAreNumberedByPositionAndShowTheShortTimeAndAddress)
{
    server.reply(kQuery, Reply::json(found(Json::array({
        violation("2016-02-12 08:31:00.000", "延安高架路", "200", "777"),
        violation("2016-02-20", "中山西路", "50"),
        violation("2016-02-28 17:05:09", "虹桥路", "100"),
    }))));
    auto screen = open(shanghaiCar());
    EXPECT_EQ(title(), "沪A12345");
    for (const char* text : { "违章 1", "违章 2", "违章 3", "2016-02-12 08:31:00", "2016-02-20", "2016-02-28 17:05:09", "延安高架路", "中山西路", "虹桥路", "违章处理" })
        EXPECT_TRUE(isShown(text)) << text;
    EXPECT_FALSE(isShown("2016-02-12 08:31:00.000"));
    EXPECT_FALSE(isShown("违章 777"));
    // Rows are numbered by position; the records keep the server's numbers,
    // which the detail shows (an order names a violation by its row).
    EXPECT_EQ(rowNumbers(*screen), (std::vector<std::string> { "777", "9001", "9001" }));
    EXPECT_FALSE(screen->refreshFooter());
    EXPECT_TRUE(screen->refreshHeader());
}

struct ReplyCase {
    const char* name;
    Reply second;
    std::vector<std::string> rows; // addresses shown after the second reply
    HUDMessage message; // kind None: no message
    bool overlay;
    bool logsEmptyResult;
};

TEST_F(ViolationQuery, EachKindOfReplyShowsItsOutcomeAndKeepsOrReplacesTheRows)
{
    auto first = Reply::json(found(Json::array({ violation("2016-02-12 08:31:00", "延安高架路", "200"), violation("2016-02-20 09:00:00", "中山西路", "50") })));
    std::vector<std::string> kept = { "延安高架路", "中山西路" };
    std::vector<ReplyCase> cases = {
        { "new list replaces the rows", Reply::json(found(Json::array({ violation("2016-02-28 10:00:00", "虹桥路", "100") }))), { "虹桥路" }, {}, false, false },
        { "empty list empties the screen silently", Reply::json(found(Json::array())), {}, {}, false, false },
        { "refusal with a message", Reply::json({ { "status", 1 }, { "msg", "车架号有误" }, { "result", "" } }), kept, { HUDKind::Error, "车架号有误" }, false, false },
        { "refusal as text without a message", Reply::json({ { "status", "2" }, { "msg", "" } }), kept, { HUDKind::Error, "没有关于违章的数据" }, false, false },
        { "no result", Reply::json({ { "status", 0 }, { "msg", "" }, { "result", "" } }), kept, { HUDKind::Success, "没有关于违章的数据" }, false, true },
        { "no list, server message", Reply::json({ { "status", 0 }, { "msg", "暂无记录" }, { "result", { { "list", "" } } } }), kept, { HUDKind::Success, "暂无记录" }, false, true },
        { "empty body", Reply::raw(""), kept, {}, false, false },
        { "JSON declared as such is a failure", Reply::raw(found(Json::array()).dump(), "application/json"), kept, {}, true, false },
        { "server error", Reply::withStatus(500), kept, {}, true, false },
        { "body that is no JSON", Reply::raw("<html>busy</html>"), kept, {}, true, false },
        // Replies that are not the query's answer are failed queries, never
        // a query that found nothing.
        { "the usual envelope refusing", Reply::json({ { "Code", 0 }, { "Result", "系统繁忙" } }), kept, { HUDKind::Error, "系统繁忙" }, false, false },
        { "the usual envelope's text without a refusal", Reply::json({ { "Code", 1 }, { "Result", "T20160501001" } }), kept, { HUDKind::Error, "违章查询失败" }, false, false },
        { "a refusal beside a status", Reply::json({ { "Code", 0 }, { "status", 0 }, { "result", { { "list", Json::array() } } } }), kept, { HUDKind::Error, "违章查询失败" }, false, false },
        { "no status", Reply::json({ { "msg", "" }, { "result", "" } }), kept, { HUDKind::Error, "违章查询失败" }, false, false },
        { "null status", Reply::json({ { "status", nullptr }, { "result", "" } }), kept, { HUDKind::Error, "违章查询失败" }, false, false },
        { "status a word", Reply::json({ { "status", "ok" }, { "result", "" } }), kept, { HUDKind::Error, "违章查询失败" }, false, false },
        { "status a list", Reply::json({ { "status", Json::array() }, { "msg", "稍后再试" } }), kept, { HUDKind::Error, "稍后再试" }, false, false },
        { "null fields", Reply::json({ { "status", 0 }, { "msg", nullptr }, { "result", nullptr } }), kept, { HUDKind::Success, "没有关于违章的数据" }, false, true },
        { "rows of the wrong shape are skipped", Reply::json(found(Json::array({ nullptr, "x", 3, violation("2016-02-28 10:00:00", "虹桥路", "100") }))), { "虹桥路" }, {}, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.replySequence(kQuery, { first, c.second });
        auto screen = open(shanghaiCar());
        ASSERT_TRUE(tapImage("add_02 #2"));
        HUD::reset();
        log->clear();
        ASSERT_TRUE(pullDown());
        settle();
        std::vector<std::string> addresses;
        for (std::size_t i = 0; i < screen->dataArray().size(); ++i)
            addresses.push_back(screen->rowAt<JTEndorsementsListModel>(i)->address.str());
        EXPECT_EQ(addresses, c.rows);
        if (c.message.kind == HUDKind::None) {
            EXPECT_TRUE(HUD::history().empty());
        } else {
            EXPECT_EQ(HUD::history(), std::vector<HUDMessage> { c.message });
        }
        EXPECT_EQ(isShown("重新加载"), c.overlay);
        EXPECT_EQ(log->contains("获取结果为空"), c.logsEmptyResult);
        EXPECT_FALSE(screen->refreshHeader()->isRefreshing());
        // The tick of the second row survives unless that row went away.
        EXPECT_EQ(screen->chooseNum(), c.rows.size() >= 2 ? std::vector<int> { 1 } : std::vector<int> {});
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(ViolationQuery, TheOverlaysReloadButtonQueriesAgain)
{
    server.replySequence(kQuery, { Reply::withStatus(502), Reply::json(found(numbered(1))) });
    auto screen = open(shanghaiCar());
    EXPECT_TRUE(isShown("网络请求失败\n请检查您的网络"));
    ASSERT_TRUE(tap("重新加载"));
    settle();
    EXPECT_EQ(server.count(kQuery), 2u);
    EXPECT_FALSE(isShown("重新加载"));
    EXPECT_TRUE(isShown("路口1"));
}

TEST_F(ViolationQuery, TicksInTheirOrderDecideTheOrderAndItsMoney)
{
    server.reply(kQuery, Reply::json(found(Json::array({
        violation("2016-02-10 08:00:00", "一号路", "30"),
        violation("2016-02-11 08:00:00", "二号路", "50.5"),
        violation("2016-02-12 08:00:00", "三号路", "200"),
    }))));
    auto car = shanghaiCar();
    auto screen = open(car);
    ASSERT_TRUE(tapImage("add_02 #3"));
    ASSERT_TRUE(tapImage("add_02 #1"));
    // Rows 3 and 1 are ticked; the remaining unticked one is row 2.
    ASSERT_TRUE(tapImage("add_02"));
    EXPECT_EQ(screen->chooseNum(), (std::vector<int> { 2, 0, 1 }));
    ASSERT_TRUE(tapImage("add_01 #1"));
    EXPECT_EQ(screen->chooseNum(), (std::vector<int> { 2, 1 }));
    EXPECT_TRUE(log->contains("(2, 1)"));

    auto row3 = screen->rowAt<JTEndorsementsListModel>(2);
    auto row2 = screen->rowAt<JTEndorsementsListModel>(1);
    ASSERT_TRUE(tap("违章处理"));
    auto order = topScreenAs<JTDealEndorsementsVC>();
    ASSERT_TRUE(order);
    EXPECT_EQ(title(), "处理罚单");
    EXPECT_EQ(order->money().str(), "250.50");
    EXPECT_EQ(order->carModel(), car);
    ASSERT_EQ(order->endorsementsArr().size(), 2u);
    EXPECT_EQ(order->endorsementsArr()[0], row3);
    EXPECT_EQ(order->endorsementsArr()[1], row2);
    EXPECT_TRUE(screen->navigationItem().backBarButtonItem());
    settle();
}

TEST_F(ViolationQuery, NothingTickedRefusesAndOpensNothing)
{
    server.reply(kQuery, Reply::json(found(numbered(2))));
    open(shanghaiCar());
    ASSERT_TRUE(tap("违章处理"));
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_EQ(hud().text, "没有选择违章项...");
    EXPECT_TRUE(topScreenIs<JTEndorsementsVC>());
}

TEST_F(ViolationQuery, ACarWithoutItsLicencePhotoGoesToThePhotoStepFirst)
{
    for (const char* code : std::vector<const char*> { "", nullptr }) {
        SCOPED_TRACE(code ? "empty code" : "missing code");
        server.reply(kQuery, Reply::json(found(numbered(2))));
        auto car = shanghaiCar();
        car->CarDLicensePicNo = code ? Text(code) : Text {};
        auto screen = open(car);
        ASSERT_TRUE(tapImage("add_02 #2"));
        ASSERT_TRUE(tap("违章处理"));
        auto photo = topScreenAs<JTAddDriverCardVC>();
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->money().str(), "101.00");
        EXPECT_EQ(photo->model(), car);
        ASSERT_EQ(photo->endorsementsArr().size(), 1u);
        EXPECT_EQ(photo->endorsementsArr()[0], screen->rowAt<JTEndorsementsListModel>(1));
        settle();
        navigation->popToRootViewController(false);
        settle();
    }
}

// One fine with fen costs the same whether it is ticked in the list or
// opened from its detail: both roads price the exact amount.
TEST_F(ViolationQuery, AFineWithFenCostsTheSameFromTheListAndFromItsDetail)
{
    server.reply(kQuery, Reply::json(found(Json::array({ violation("2016-02-10 08:00:00", "一号路", "120.5") }))));
    open(shanghaiCar());
    ASSERT_TRUE(tapImage("add_02"));
    ASSERT_TRUE(tap("违章处理"));
    ASSERT_TRUE(topScreenIs<JTDealEndorsementsVC>());
    auto fromList = topScreenAs<JTDealEndorsementsVC>()->total();
    EXPECT_TRUE(isShown("¥" + fromList.format()));
    ASSERT_TRUE(back());
    settle();

    ASSERT_TRUE(tap("一号路"));
    ASSERT_TRUE(tap("违章处理"));
    ASSERT_TRUE(topScreenIs<JTDealEndorsementsVC>());
    auto fromDetail = topScreenAs<JTDealEndorsementsVC>()->total();
    EXPECT_EQ(fromList, fromDetail);
    EXPECT_EQ(fromDetail, Money::parse("120.5"));
    settle();
}

TEST_F(ViolationQuery, AShorterListDropsTheTicksOfRowsThatWentAway)
{
    server.replySequence(kQuery, { Reply::json(found(numbered(5))), Reply::json(found(numbered(3))) });
    auto screen = open(shanghaiCar());
    ASSERT_TRUE(tapImage("add_02 #5"));
    ASSERT_TRUE(tapImage("add_02 #1"));
    EXPECT_EQ(screen->chooseNum(), (std::vector<int> { 4, 0 }));
    ASSERT_TRUE(pullDown());
    settle();
    EXPECT_EQ(screen->dataArray().size(), 3u);
    EXPECT_EQ(screen->chooseNum(), (std::vector<int> { 0 }));
    // One tick shows, on the first row.
    ASSERT_TRUE(tapImage("add_01"));
    EXPECT_TRUE(screen->chooseNum().empty());
}

// A tick belongs to its violation, not to a row number: when the next query
// lists other violations, the ticked ones keep their ticks at their new rows
// and the order goes out for them, never for whatever took their place.
TEST_F(ViolationQuery, ATickFollowsItsViolationWhenTheListChanges)
{
    auto first = Json::array({ violation("2016-02-10 08:00:00", "一号路", "30"), violation("2016-02-11 08:00:00", "二号路", "50"),
        violation("2016-02-12 08:00:00", "三号路", "200") });
    // 一号路 was paid meanwhile; a new one came first.
    auto second = Json::array({ violation("2016-03-01 08:00:00", "四号路", "100"), violation("2016-02-12 08:00:00", "三号路", "200"),
        violation("2016-02-11 08:00:00", "二号路", "50") });
    server.replySequence(kQuery, { Reply::json(found(first)), Reply::json(found(second)) });
    auto screen = open(shanghaiCar());
    ASSERT_TRUE(tapImage("add_02 #2"));
    ASSERT_TRUE(tapImage("add_02 #2"));
    ASSERT_TRUE(tapImage("add_02 #1"));
    EXPECT_EQ(screen->chooseNum(), (std::vector<int> { 1, 2, 0 }));
    ASSERT_TRUE(pullDown());
    settle();
    EXPECT_EQ(screen->chooseNum(), (std::vector<int> { 2, 1 }));

    ASSERT_TRUE(tap("违章处理"));
    auto order = topScreenAs<JTDealEndorsementsVC>();
    ASSERT_TRUE(order);
    ASSERT_EQ(order->endorsementsArr().size(), 2u);
    EXPECT_EQ(order->endorsementsArr()[0]->address.str(), "二号路");
    EXPECT_EQ(order->endorsementsArr()[1]->address.str(), "三号路");
    EXPECT_EQ(order->money().str(), "250.00");
    settle();
}

TEST_F(ViolationQuery, ARowOpensItsDetailAndComingBackQueriesAgainWithTheTicksKept)
{
    server.reply(kQuery, Reply::json(found(numbered(3))));
    auto car = shanghaiCar();
    auto screen = open(car);
    ASSERT_TRUE(tapImage("add_02 #2"));
    auto record = screen->rowAt<JTEndorsementsListModel>(2);
    ASSERT_TRUE(tap("路口3"));
    auto detail = topScreenAs<JTEndorsementsDetailVC>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(title(), "罚单详情");
    EXPECT_EQ(detail->model(), record);
    EXPECT_EQ(detail->carModel(), car);
    EXPECT_TRUE(isShown("9001"));
    EXPECT_TRUE(screen->navigationItem().backBarButtonItem());

    ASSERT_TRUE(back());
    settle();
    EXPECT_EQ(server.count(kQuery), 2u);
    EXPECT_EQ(screen->chooseNum(), (std::vector<int> { 1 }));
    // Row 2 shows the tick again; rows 1 and 3 do not.
    ASSERT_TRUE(tapImage("add_01"));
    EXPECT_TRUE(screen->chooseNum().empty());
    // A new query made new records: the detail's record is not on the row.
    EXPECT_NE(screen->rowAt<JTEndorsementsListModel>(2), record);
}

// Every violation's address differs, so only the list can keep a row's
// address from being measured again and again: it is measured once, when
// the row first comes on screen, and reading the whole list (a search,
// `show all`) measures nothing of the rows beyond the screen.
TEST_F(ViolationQuery, ARowsAddressIsMeasuredOnceWhenTheRowFirstComesOnScreen)
{
    server.reply(kQuery, Reply::json(found(numbered(300))));
    auto screen = open(shanghaiCar());
    auto table = screen->tableView();
    std::set<IndexPath> shownSoFar;
    auto newlyShown = [&] {
        int count = 0;
        for (auto row : table->indexPathsForVisibleRows())
            count += shownSoFar.insert(row).second ? 1 : 0;
        return count;
    };
    newlyShown();
    ASSERT_FALSE(shownSoFar.empty());
    ASSERT_FALSE(shownSoFar.contains({ 0, 299 }));

    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        { "reading the whole list", [&] {
             std::ostringstream whole;
             snapshot().renderWhole(whole);
             EXPECT_NE(whole.str().find("路口300"), std::string::npos);
         } },
        { "finding a row far below", [&] { EXPECT_TRUE(driver.find(Query::text("路口200")).ok()); } },
        { "scrolling to the last row", [&] { EXPECT_TRUE(scrollTo("路口300")); } },
        { "back to the first row", [&] { EXPECT_TRUE(scrollTo("路口1")); } },
        { "to the last row again", [&] { EXPECT_TRUE(scrollTo("路口300")); } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        auto before = TextEngine::measureCount();
        step.act();
        EXPECT_EQ(TextEngine::measureCount() - before, static_cast<std::uint64_t>(newlyShown()));
    }
    EXPECT_TRUE(shownSoFar.contains({ 0, 299 }));
}

// A row far below the screen is found by any of its texts, brought on
// screen and tapped: it opens its own violation.
TEST_F(ViolationQuery, ARowFarBelowIsFoundAndTappedByItsText)
{
    server.reply(kQuery, Reply::json(found(numbered(300))));
    struct Case {
        std::string text;
        int row; // counted from 1
    };
    const Case cases[] = {
        { "路口250", 250 },
        { "违章 280", 280 },
        { "违章280", 280 },
        { JTEndorsementsTableViewCell::shortTime("2016-02-1259 08:30:00"), 260 },
    };
    auto screen = open(shanghaiCar());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        screen->tableView()->setContentOffset({ 0, screen->tableView()->minimumContentOffset().y });
        ASSERT_TRUE(tap(c.text));
        auto detail = topScreenAs<JTEndorsementsDetailVC>();
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->model()->address.str(), "路口" + std::to_string(c.row));
        ASSERT_TRUE(back());
        settle();
    }
}

TEST_F(ViolationQuery, MoneyAddsTheFinesExactly)
{
    struct Case {
        std::vector<const char*> prices; // nullptr: no price
        const char* money;
    };
    std::vector<Case> cases = {
        { { "200", "50.5" }, "250.50" },
        // Half yuan that make a whole one count, as they do in the detail.
        { { "120.5", "120.5" }, "241.00" },
        { { "0.10", "0.20" }, "0.30" },
        // A fine counts the number it begins with; one without counts
        // nothing.
        { { "abc", nullptr, "", "80元", "0.5元" }, "80.50" },
        // Large fines add up without wrapping round.
        { { "2147483647", "2147483647" }, "4294967294.00" },
    };
    for (const auto& c : cases) {
        RecordList<JTEndorsementsListModel> records;
        for (auto price : c.prices) {
            auto record = std::make_shared<JTEndorsementsListModel>();
            record->price = price ? Text(price) : Text {};
            records.push_back(record);
        }
        EXPECT_EQ(JTEndorsementsVC::moneyOf(records), c.money);
    }
}


// A fine as the query service writes it, with words after the number, counts
// that number: in the total shown, in the order's Fee and in what is paid.
// A fine that does not begin with a number counts nothing, and an order of
// nothing is not made.
TEST_F(ViolationQuery, AFineWrittenWithWordsCountsItsLeadingNumberOnTheOrderAndTheWire)
{
    struct Case {
        const char* fine;
        const char* total; // at the member discount 0.9
        const char* fee; // nullptr: no order is sent
    };
    const Case cases[] = {
        { "200元", "¥180.00", "200" },
        { "200.5", "¥180.45", "200" },
        { "12abc", "¥10.80", "12" },
        { "1e3", "¥0.90", "1" },
        { "abc", "¥0.00", nullptr },
    };
    KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "HaveDriveLicense", "1" },
        { "LevelInfo", Json::array({ { { "LevelID", "2" }, { "LevelDiscount", "0.9" } } }) } }));
    server.reply("GenerateTrafficOrder.ashx", Reply::envelope(1, "WZ20160301090507"));
    for (const auto& c : cases) {
        for (bool fromDetail : { false, true }) {
            SCOPED_TRACE(std::string(c.fine) + (fromDetail ? " from its detail" : " from the list"));
            server.clear();
            server.reply(kQuery, Reply::json(found(Json::array({ violation("2016-02-10 08:00:00", "一号路", c.fine) }))));
            open(shanghaiCar());
            if (fromDetail) {
                ASSERT_TRUE(tap("一号路"));
            } else {
                ASSERT_TRUE(tapImage("add_02"));
            }
            ASSERT_TRUE(tap("违章处理"));
            settle();
            ASSERT_TRUE(topScreenIs<JTDealEndorsementsVC>());
            EXPECT_TRUE(isShown("总金额(9.0折)"));
            EXPECT_TRUE(isShown(c.total));
            ASSERT_TRUE(tap("去支付"));
            settle();
            if (!c.fee) {
                EXPECT_EQ(hud().text, KMGoToPayVC::kUnpayableText);
                EXPECT_EQ(server.count("GenerateTrafficOrder.ashx"), 0u);
            } else {
                auto sent = server.last("GenerateTrafficOrder.ashx");
                ASSERT_TRUE(sent);
                EXPECT_EQ(sent->field("Fee"), c.fee);
                EXPECT_EQ(Json::parse(sent->field("Data")).at(0).at("price"), c.fine);
                auto pay = topScreenAs<KMGoToPayVC>();
                ASSERT_TRUE(pay);
                EXPECT_EQ("¥" + pay->allPrice().format(), c.total);
            }
            navigation->popToRootViewController(false);
            settle();
        }
    }
}

// The user knows a violation by its row on the list: the order lists each
// ticked one as "违章 n" of its row, in the order they were ticked, and its
// Data names it by that row. The detail keeps showing the server's number.
TEST_F(ViolationQuery, TheOrderNamesEachViolationByItsRowOnTheList)
{
    Json list = numbered(451);
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]["illegalid"] = std::to_string(3101001 + i);
    server.reply(kQuery, Reply::json(found(list)));
    server.reply("GenerateTrafficOrder.ashx", Reply::envelope(1, "WZ20160301090507"));
    auto dataRows = [&] {
        std::vector<std::string> rows;
        auto sent = server.last("GenerateTrafficOrder.ashx");
        if (sent) {
            for (const auto& entry : Json::parse(sent->field("Data")))
                rows.push_back(entry.at("illegalid").get<std::string>());
        }
        return rows;
    };
    struct Case {
        std::vector<int> ticks; // 1-based rows, in the order ticked
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        { { 2, 1 }, { "违章 2", "违章 1" } },
        { { 300, 451, 10 }, { "违章 300", "违章 451", "违章 10" } },
    };
    for (const auto& c : cases) {
        auto screen = open(shanghaiCar());
        for (int row : c.ticks) {
            // A ticked row shows add_01: count the unticked ones up to `row`.
            auto tickedAbove = std::count_if(screen->chooseNum().begin(), screen->chooseNum().end(), [&](int index) { return index < row - 1; });
            ASSERT_TRUE(tapImage("add_02 #" + std::to_string(row - tickedAbove)));
        }
        std::vector<int> chosen;
        for (int row : c.ticks)
            chosen.push_back(row - 1);
        ASSERT_EQ(screen->chooseNum(), chosen);
        ASSERT_TRUE(tap("违章处理"));
        settle();
        auto order = topScreenAs<JTDealEndorsementsVC>();
        ASSERT_TRUE(order);
        // What each ticket's row shows as its number.
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < order->endorsementsArr().size(); ++i) {
            auto cell = order->tableView()->cellForRow(IndexPath::forRow(static_cast<int>(i), 0));
            ASSERT_TRUE(cell);
            for (const auto& view : cell->contentView()->subviews()) {
                auto label = std::dynamic_pointer_cast<Label>(view);
                if (label && label->text().rfind("违章 ", 0) == 0)
                    shown.push_back(label->text());
            }
        }
        EXPECT_EQ(shown, c.shown);
        ASSERT_TRUE(tap("去支付"));
        settle();
        std::vector<std::string> rows;
        for (int row : c.ticks)
            rows.push_back(std::to_string(row));
        EXPECT_EQ(dataRows(), rows);
        navigation->popToRootViewController(false);
        settle();
    }

    // From the detail of row 3: the detail shows the server's number, the
    // order the row.
    open(shanghaiCar());
    ASSERT_TRUE(tap("路口3"));
    EXPECT_TRUE(isShown("3101003"));
    ASSERT_TRUE(tap("违章处理"));
    settle();
    EXPECT_TRUE(isShown("违章 3"));
    ASSERT_TRUE(tap("去支付"));
    settle();
    EXPECT_EQ(dataRows(), (std::vector<std::string> { "3" }));
}


// Each call of the refresh hook queries afresh; when an earlier query answers
// after a later one, its answer is dropped: it would put back rows the later
// one replaced, or show a failure the user no longer has.
TEST_F(ViolationQuery, AnEarlierQueryAnsweringLateIsDropped)
{
    struct Case {
        const char* name;
        Reply late;
    };
    const Case cases[] = {
        { "late rows", Reply::json(found(Json::array({ violation("2016-01-01 08:00:00", "旧路", "10") }))).delayed(0.5) },
        { "late failure", Reply::withStatus(502).delayed(0.5) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clear();
        server.replySequence(kQuery, { Reply::json(found(numbered(1))), c.late,
            Reply::json(found(Json::array({ violation("2016-03-01 08:00:00", "新路", "20") }))) });
        auto screen = open(shanghaiCar());
        ASSERT_TRUE(isShown("路口1"));
        screen->BeginFresh(0);
        // The slow query has reached the server before the next one leaves.
        ASSERT_TRUE(waitUntil([&] { return server.count(kQuery) == 2; }, 5));
        screen->BeginFresh(0);
        settle();
        EXPECT_EQ(server.count(kQuery), 3u);
        EXPECT_TRUE(isShown("新路"));
        EXPECT_FALSE(isShown("旧路"));
        EXPECT_FALSE(isShown("网络请求失败\n请检查您的网络"));
        EXPECT_EQ(screen->dataArray().size(), 1u);
        navigation->popToRootViewController(false);
        settle();
    }
}

}

