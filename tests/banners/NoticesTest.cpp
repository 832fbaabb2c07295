// The notice list and the notice screen against the fake server: paging,
// the two overlays, reloading, and opening a notice.

#include "support/app/AppTester.h"
#include "support/app/ListRows.h"

#include "app/JTAdvertiseVC.h"
#include "app/KMAdvertiseCell.h"
#include "app/KMAdvertiseDetailVC.h"
#include "base/PKViewController.h"
#include "platform/foundation/Image.h"
#include "platform/shell/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The handler name that the fake server uses to match replies and recorded requests.
const char* const kHandler = "GetNoticeList.ashx";

// A bare screen standing where the home screen would be, so the list has a navigation controller
// to be pushed onto.
class HomeStandInVC : public PKViewController {
public:
    std::string typeName() const override { return "HomeStandInVC"; }
};

// Every notice carries the same NoticeID, so tests tell rows apart by title. The default time and
// content apply unless a test needs its own.
nlohmann::json notice(const std::string& title, const std::string& time = "2016-02-28 10:00", const std::string& content = "内容")
{
    return { { "NoticeID", "1" }, { "NoticeTitle", title }, { "NoticeAddtime", time }, { "NoticeContent", content } };
}

// Titles run from prefix1 to prefixN, numbered from 1; for example, page("通知", 3) gives 通知1, 通知2
// and 通知3.
nlohmann::json page(const std::string& prefix, int count)
{
    auto list = nlohmann::json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back(notice(prefix + std::to_string(i)));
    return list;
}

// Code 1 carries the list, code 0 with a message is a refusal, and a 500 status is a transport
// failure.
FakeServer::Reply ok(const nlohmann::json& list) { return FakeServer::Reply::envelope(1, list); }
FakeServer::Reply refused() { return FakeServer::Reply::envelope(0, "暂无数据"); }
FakeServer::Reply broken() { return FakeServer::Reply::withStatus(500); }

class Notices : public AppTester {
protected:
    void TearDown() override
    {
        notices.reset();
        AppTester::TearDown();
    }

    // The list as the home screen opens it: pushed without animation.
    void openNotices()
    {
        show(std::make_shared<HomeStandInVC>());
        // This image is passed on to the notice screen opened from a row, where it appears as its
        // backimage.
        notices = std::make_shared<JTAdvertiseVC>(Image::named("login_09"));
        topScreen()->navigationController()->pushViewController(notices, false);
        // Lets the first page request complete before the test looks at rows or overlays.
        settle();
    }

    std::vector<std::string> rowTitles() const
    {
        std::vector<std::string> titles;
        auto table = notices->tableView();
        // Asks the table for a cell for every row in section 0, so cells are built for off-screen
        // rows as well. A row whose cell is missing or of another class reads as "<no cell>".
        for (int row = 0; row < table->numberOfRows(0); ++row) {
            auto cell = std::dynamic_pointer_cast<KMAdvertiseCell>(table->cellForRow({ 0, row }));
            titles.push_back(cell ? cell->titleName()->text() : "<no cell>");
        }
        return titles;
    }

    std::vector<std::string> pagesAsked() const
    {
        std::vector<std::string> pages;
        // The PageNum of each request to the handler, in the order the requests were sent.
        for (auto& request : server.requestsFor(kHandler))
            pages.push_back(request.field("PageNum"));
        return pages;
    }

    // An overlay counts as shown only when it is both unhidden and attached to a superview; either
    // condition alone is not enough.
    bool networkOverlayShown() { return !notices->loadSuccessView()->isHidden() && notices->loadSuccessView()->superview(); }
    bool noContentOverlayShown() { return !notices->contentView()->isHidden() && notices->contentView()->superview(); }

    std::shared_ptr<JTAdvertiseVC> notices;
};

}

TEST_F(Notices, OpensOnTheFirstPageWithItsRowsAndNoOverlay)
{
    server.reply(kHandler, ok(page("通知", 3)));

    openNotices();

    EXPECT_EQ(title(), "公告");
    EXPECT_EQ(pagesAsked(), std::vector<std::string> { "1" });
    // The first request sends nothing but PageNum.
    EXPECT_EQ(server.last(kHandler)->form.size(), 1u);
    EXPECT_EQ(rowTitles(), (std::vector<std::string> { "通知1", "通知2", "通知3" }));
    EXPECT_TRUE(isShown("通知2"));
    EXPECT_FALSE(networkOverlayShown());
    EXPECT_FALSE(noContentOverlayShown());
    EXPECT_EQ(notices->tableView()->separatorStyle(), TableViewCellSeparatorStyle::None);
    EXPECT_EQ(notices->tableView()->rectForRow({ 0, 1 }).height(), 70);
}

TEST_F(Notices, ARowShowsTitleTimeClockAndArrow)
{
    server.reply(kHandler, ok(nlohmann::json::array({ notice("停车场维修", "2016-02-29 08:30") })));
    openNotices();

    auto cell = std::dynamic_pointer_cast<KMAdvertiseCell>(notices->tableView()->cellForRow({ 0, 0 }));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleName()->text(), "停车场维修");
    EXPECT_EQ(cell->titleTime()->text(), "2016-02-29 08:30");
    EXPECT_EQ(cell->titleIcon()->imageName(), "newscenter_01");
    EXPECT_EQ(cell->titleClock()->imageName(), "time_00");
    // Frames follow the 320-point screen. The title starts at x 70 and is 320 − 102 = 218 wide.
    // The time starts at 87, to the right of the 12-point clock at 70, and is 320 − 109 = 211
    // wide.
    EXPECT_EQ(cell->titleName()->frame(), (Rect { 70, 15, 320 - 102, 20 }));
    EXPECT_EQ(cell->titleClock()->frame(), (Rect { 70, 39, 12, 12 }));
    EXPECT_EQ(cell->titleTime()->frame(), (Rect { 87, 35, 320 - 109, 20 }));
}

TEST_F(Notices, AnEmptyFirstPageShowsAnEmptyListWithoutTheNoContentOverlay)
{
    // Code 1 with an empty list counts as success: the table just has no rows.
    server.reply(kHandler, ok(nlohmann::json::array()));

    openNotices();

    EXPECT_TRUE(rowTitles().empty());
    EXPECT_FALSE(noContentOverlayShown());
    EXPECT_FALSE(networkOverlayShown());
}

TEST_F(Notices, AnotherCodeShowsTheNoContentOverlayOverTheRowsItKeeps)
{
    // The first page loads, and the pull-down is then refused with code 0.
    server.replySequence(kHandler, { ok(page("通知", 2)), refused() });
    openNotices();

    pullDown();
    settle();

    // The refusal leaves the earlier rows in place under the overlay and stops the header from
    // refreshing.
    EXPECT_TRUE(noContentOverlayShown());
    EXPECT_FALSE(networkOverlayShown());
    EXPECT_EQ(rowTitles(), (std::vector<std::string> { "通知1", "通知2" }));
    EXPECT_TRUE(isShown("尚无内容\n店主太忙还没传资料"));
    EXPECT_FALSE(notices->refreshHeader()->isRefreshing());
}

TEST_F(Notices, ATransportFailureShowsTheNetworkOverlayAndReloadStartsOver)
{
    // The 500 on the first load shows the network overlay, and the reload tap then gets the second
    // reply.
    server.replySequence(kHandler, { broken(), ok(page("通知", 1)) });
    openNotices();

    EXPECT_TRUE(networkOverlayShown());
    EXPECT_FALSE(noContentOverlayShown());
    EXPECT_FALSE(notices->refreshHeader()->isRefreshing());

    tap("重新加载");
    settle();

    // Reload asks for page 1 again, not for the next page.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "1", "1" }));
    EXPECT_FALSE(networkOverlayShown());
    EXPECT_EQ(rowTitles(), std::vector<std::string> { "通知1" });
}

TEST_F(Notices, PullingUpAppendsPagesAndPullingDownReplacesThemWithPageOne)
{
    // Four replies in order: pages 1, 2 and 3 for the opening and the two pull-ups, then a fresh
    // page 1 for the pull-down.
    server.replySequence(kHandler, { ok(page("一页", 2)), ok(page("二页", 2)), ok(page("三页", 1)), ok(page("新", 2)) });
    openNotices();

    pullUp();
    settle();
    pullUp();
    settle();
    EXPECT_EQ(rowTitles(), (std::vector<std::string> { "一页1", "一页2", "二页1", "二页2", "三页1" }));
    // After two pull-ups, PageNum has moved from 1 to 3.
    EXPECT_EQ(notices->param().PageNum, 3);

    pullDown();
    settle();

    // Pulling down replaces all five rows with the new first page and resets PageNum to 1.
    EXPECT_EQ(rowTitles(), (std::vector<std::string> { "新1", "新2" }));
    EXPECT_EQ(notices->param().PageNum, 1);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "1", "2", "3", "1" }));
}

TEST_F(Notices, FailedPullUpsStepThePageBackAndTheNextPullAsksForTheSamePage)
{
    // Page 2 fails twice, first at the transport and then by refusal, and succeeds on the third
    // pull-up.
    server.replySequence(kHandler, { ok(page("一页", 2)), broken(), refused(), ok(page("二页", 1)) });
    openNotices();

    pullUp();
    settle();
    pullUp();
    settle();

    // Each failed pull-up steps PageNum back to 1, so the next pull-up asks for page 2 again.
    // Neither failure shows an overlay, and the footer stops refreshing.
    EXPECT_EQ(notices->param().PageNum, 1);
    EXPECT_EQ(rowTitles(), (std::vector<std::string> { "一页1", "一页2" }));
    EXPECT_FALSE(networkOverlayShown());
    EXPECT_FALSE(noContentOverlayShown());
    EXPECT_FALSE(notices->refreshFooter()->isRefreshing());

    pullUp();
    settle();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "1", "2", "2", "2" }));
    EXPECT_EQ(rowTitles(), (std::vector<std::string> { "一页1", "一页2", "二页1" }));
}

TEST_F(Notices, AnEmptyNextPageAppendsNothingAndKeepsThePageNumber)
{
    // Page 2 comes back empty with code 1, which counts as success.
    server.replySequence(kHandler, { ok(page("一页", 1)), ok(nlohmann::json::array()), ok(page("三页", 1)) });
    openNotices();

    pullUp();
    settle();
    pullUp();
    settle();

    // The empty page is not stepped back, so the next pull-up asks for page 3, and its row follows
    // page 1's rows directly.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "1", "2", "3" }));
    EXPECT_EQ(rowTitles(), (std::vector<std::string> { "一页1", "三页1" }));
}

TEST_F(Notices, ATapOnARowOpensTheNotice)
{
    // The first notice has its own time and two lines of content, to check how the detail screen
    // joins them.
    server.reply(kHandler, ok(nlohmann::json::array({ notice("春节放假", "2016-02-01 12:00", "二月七日至十三日放假。\n请提前办理。"), notice("其他") })));
    openNotices();

    tap("春节放假");

    ASSERT_TRUE(topScreenIs<KMAdvertiseDetailVC>());
    auto detail = std::dynamic_pointer_cast<KMAdvertiseDetailVC>(topScreen());
    EXPECT_EQ(title(), "公告详情");
    // The detail title is the notice title with four leading spaces.
    EXPECT_EQ(detail->titleLabel()->text(), "    春节放假");
    EXPECT_EQ(detail->view()->backgroundColor(), Color::rgb(235, 235, 235));
    EXPECT_EQ(detail->titleLabel()->textColor(), Color::rgb(22, 66, 145));
    EXPECT_EQ(detail->contentTextView()->textColor(), Color::rgb(74, 74, 74));
    // The content text is the time, then a blank line, then the notice content.
    EXPECT_EQ(detail->contentTextView()->text(), "2016-02-01 12:00\n\n二月七日至十三日放假。\n请提前办理。");
    EXPECT_FALSE(detail->contentTextView()->isEditable());
    EXPECT_EQ(detail->titleLabel()->frame(), (Rect { 0, 69, 320, 40 }));
    EXPECT_EQ(detail->contentTextView()->frame(), (Rect { 0, 110.5, 320, 568 - 110.5 }));
    EXPECT_EQ(detail->contentTextView()->textContainerInset(), (EdgeInsets { 10, 10, 0, 10 }));
    ASSERT_NE(detail->leftView(), nullptr);
    EXPECT_EQ(detail->backimage()->name(), "login_09");
    // The detail screen was pushed without animation, and opening it sent no further request to
    // the handler.
    auto moves = topScreen()->navigationController()->moves();
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().screen, "KMAdvertiseDetailVC");
    EXPECT_FALSE(moves.back().animated);
    EXPECT_EQ(server.count(kHandler), 1u);

    back();
    EXPECT_TRUE(topScreenIs<JTAdvertiseVC>());
}

// A search over a long list reads a notice's texts from the notice: the rows
// beyond the screen that hold none of the text get no cell, and the row
// found is tapped and opens its own notice, as when every row was read in
// its cell.
TEST_F(Notices, ANoticeFarBelowIsFoundByItsTextWithoutCellsForTheOtherRows)
{
    auto list = page("通知", 300);
    // Index 279 is row 280 counted from 1, and its distinct time is searched for below.
    list[279]["NoticeAddtime"] = "2016-03-01 09:15";
    server.reply(kHandler, ok(list));
    show(std::make_shared<HomeStandInVC>());
    // The counting subclass records which rows got a cell, so the search can be checked to build
    // cells only for matching rows.
    auto counted = std::make_shared<listrows::CellsCounted<JTAdvertiseVC>>(Image::named("login_09"));
    notices = counted;
    topScreen()->navigationController()->pushViewController(notices, false);
    settle();

    struct Case {
        const char* text;
        int row; // counted from 1
        // The rows beyond the screen holding the text, each read in a cell.
        int cells;
    };
    // The spaced form still finds row 250. For 通知25, row 25 and rows 250 to 259 hold the text,
    // giving 1 + 10 = 11 cells; row 25, whose title is the whole text, is the one found.
    const Case cases[] = {
        { "通知250", 250, 1 },
        { "通知 250", 250, 1 },
        // 通知25 and 通知250 to 通知259 hold it; the one reading it whole is found.
        { "通知25", 25, 11 },
        { "2016-03-01 09:15", 280, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NO_FATAL_FAILURE(listrows::expectFoundBeyondTheScreen(driver, *counted, c.text, { 0, c.row - 1 }, c.cells));

        // The found row is tapped, and the detail's title shows which notice opened. Going back
        // returns to the list for the next case.
        ASSERT_TRUE(tap(c.text));
        auto detail = topScreenAs<KMAdvertiseDetailVC>();
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->titleLabel()->text(), "    通知" + std::to_string(c.row));
        ASSERT_TRUE(back());
    }
}

// A row tells the very texts its cell shows, whatever the notice holds.
TEST_F(Notices, ARowTellsTheTextsItsCellShows)
{
    // Empty titles, empty times and a notice with both empty check that a row's told texts still
    // match its cell when the notice has nothing to show.
    server.reply(kHandler, ok(nlohmann::json::array({ notice("停车场维修", "2016-02-29 08:30"), notice("", "2016-02-29 08:30"),
                               notice("无时间", ""), notice("", "") })));
    openNotices();
    auto table = notices->tableView();
    ASSERT_EQ(table->numberOfRows(0), 4);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        // Each row must tell its texts, and those texts are compared with what its cell actually
        // displays.
        auto told = listrows::toldTexts(*notices, *table, { 0, row });
        ASSERT_TRUE(told);
        EXPECT_EQ(*told, listrows::cellTexts(*notices, *table, { 0, row }));
    }
}
