// The paged list of the user's appeals: first page on every appearance,
// next pages appended, the row's own status table, cancelling from a row,
// and the detail behind a row.

#include "support/app/AppTester.h"

#include "services/JTAppealCell.h"
#include "services/JTMyAppealDetailsVC.h"
#include "services/JTMyAppealVC.h"

#include "app/KLAccountTool.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// Builds one appeal row as the list endpoint returns it. Only the id, plate and status vary
// between calls; the time and the fee of "50" are fixed. The status is passed as a string, so the
// status tests can also feed a non-numeric value such as "abc".
Json appeal(const std::string& id, const std::string& plate, const std::string& status)
{
    return { { "AppealID", id }, { "AppealCarNo", plate }, { "AppealTime", "2016-02-28 14:30" }, { "AppealStatus", status },
        { "AppealFee", "50" } };
}

// Each test signs in user 42 and starts with a two-row first page. `open` keeps the screen in
// `list`, so tests can read its rows and paging state directly.
class AppealList : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // The user id saved here is what the list and cancel requests must carry as their UserID
        // field.
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" } }));
        // The default first page has status "6", shown as "去付款" with a cancel button, and status
        // "5", shown as "已完成". Tests that need other rows replace this reply before pulling.
        server.reply("GetAppealList.ashx", Reply::envelope(1, Json::array({ appeal("1", "沪A11111", "6"), appeal("2", "沪B22222", "5") })));
    }

    // Shows the list as the root screen. The `settle` lets the first-page request made on
    // appearance finish before the test looks at rows.
    std::shared_ptr<JTMyAppealVC> open()
    {
        list = std::make_shared<JTMyAppealVC>(Image::named("login_09"));
        list->setTitle("违停解答");
        show(list);
        settle();
        return list;
    }

    std::shared_ptr<JTMyAppealVC> list;
};

TEST_F(AppealList, FirstPageOnAppearanceWithTheRowsOwnStatusTexts)
{
    open();
    for (const char* text : { "沪A11111", "沪B22222", "去付款", "已完成" })
        EXPECT_TRUE(isShown(text)) << text;
    // Opening alone must send exactly one request, and it must be for page 1.
    auto sent = server.requestsFor("GetAppealList.ashx");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("UserID"), "42");
    EXPECT_EQ(sent[0].field("PageNum"), "1");
    // Only the appeal whose fee is due offers "取消" in its row.
    EXPECT_TRUE(isShown("取消"));
}

// The rows read the statuses as the order list does: an appeal awaiting
// review is not offered for payment, and only an appeal whose fee is due
// can be cancelled from its row.
TEST_F(AppealList, RowsShowTheAppealStatuses)
{
    // One row of the status table. It gives the button background image, the button title, whether
    // that title uses the theme colour, and whether the row's cancel button is visible.
    struct Case {
        const char* status;
        const char* image;
        const char* title;
        bool themeTitle;
        bool cancel;
    };
    // Status "8" is absent from the table. "9" and the non-numeric "abc" both end up as "已取消" on
    // order_05.
    const Case cases[] = {
        { "1", "order_04", "待审核", false, false },
        { "2", "order_02", "已付款", true, false },
        { "3", "order_02", "处理中", true, false },
        { "4", "order_05", "已失败", false, false },
        { "5", "order_06", "已完成", false, false },
        { "6", "order_04", "去付款", false, true },
        { "7", "order_05", "已拒绝", false, false },
        { "9", "order_05", "已取消", false, false },
        { "abc", "order_05", "已取消", false, false },
    };
    // A few rows at a time, so that every row is on screen.
    open();
    // The nine cases are shown in batches of rows 0–3, 4–7 and 8. Each batch replaces the list
    // reply, and a pull-down reloads page 1. The batch therefore starts at table row 0, which is
    // why the cell is looked up at `row - first`.
    for (std::size_t first = 0; first < std::size(cases); first += 4) {
        Json rows = Json::array();
        for (std::size_t row = first; row < std::min(first + 4, std::size(cases)); ++row)
            rows.push_back(appeal(cases[row].status, std::string("沪A0000") + cases[row].status, cases[row].status));
        server.reply("GetAppealList.ashx", Reply::envelope(1, rows));
        ASSERT_TRUE(pullDown());
        settle();
        for (std::size_t row = first; row < std::min(first + 4, std::size(cases)); ++row) {
            const auto& c = cases[row];
            SCOPED_TRACE(c.status);
            auto cell = std::dynamic_pointer_cast<JTAppealCell>(list->tableView()->cellForRow(IndexPath::forRow(static_cast<int>(row - first), 0)));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->btnStatus()->currentTitle(), c.title);
            ASSERT_TRUE(cell->btnStatus()->backgroundImageForState(ControlState::Normal));
            EXPECT_EQ(cell->btnStatus()->backgroundImageForState(ControlState::Normal)->name(), c.image);
            // Only statuses "2" and "3" draw their title in rgb(0, 175, 220).
            EXPECT_EQ(cell->btnStatus()->titleColorForState(ControlState::Normal) == Color::rgb(0, 175, 220), c.themeTitle);
            EXPECT_EQ(!cell->btnCancel()->isHidden(), c.cancel);
            EXPECT_TRUE(isShown(c.title));
        }
        // Only the batch starting at 4 holds status "6" (case index 5), so only that screen shows
        // a "取消" button.
        EXPECT_EQ(isShown("取消"), first == 4);
    }
}

// A refused reply (code 0) and an HTTP 500 both leave the two rows in place. Only a successful
// empty page clears the list.
TEST_F(AppealList, EmptyFirstPageEmptiesAndFailedFirstPageKeepsRows)
{
    open();
    server.reply("GetAppealList.ashx", Reply::envelope(0, "忙"));
    pullDown();
    settle();
    EXPECT_EQ(list->dataArray().size(), 2u);
    server.reply("GetAppealList.ashx", Reply::withStatus(500));
    pullDown();
    settle();
    EXPECT_EQ(list->dataArray().size(), 2u);
    server.reply("GetAppealList.ashx", Reply::envelope(1, Json::array()));
    pullDown();
    settle();
    EXPECT_TRUE(list->dataArray().empty());
    EXPECT_FALSE(isShown("沪A11111"));
}

// Each failed pull-up must undo its page increment. After two failures PageNum is still 1, and the
// next success moves it to 2 and appends, giving 2 + 1 = 3 rows.
TEST_F(AppealList, NextPagesAppendAndFailuresStepThePageBack)
{
    open();
    server.reply("GetAppealList.ashx", Reply::withStatus(500));
    pullUp();
    settle();
    server.reply("GetAppealList.ashx", Reply::envelope(0, "忙"));
    pullUp();
    settle();
    EXPECT_EQ(list->Param().PageNum, 1);
    server.reply("GetAppealList.ashx", Reply::envelope(1, Json::array({ appeal("3", "沪C33333", "2") })));
    pullUp();
    settle();
    EXPECT_EQ(list->Param().PageNum, 2);
    EXPECT_EQ(list->dataArray().size(), 3u);
    EXPECT_TRUE(isShown("沪C33333"));
    EXPECT_EQ(server.requestsFor("GetAppealList.ashx").back().field("PageNum"), "2");
}

TEST_F(AppealList, RowCancelStartsOverFromPageOne)
{
    open();
    server.reply("GetAppealList.ashx", Reply::envelope(1, Json::array({ appeal("3", "沪C33333", "2") })));
    pullUp();
    settle();
    server.reply("CancelAppeal.ashx", Reply::envelope(1, "取消成功"));
    server.reply("GetAppealList.ashx", Reply::envelope(1, Json::array({ appeal("1", "沪A11111", "9") })));
    // `clear` drops the recorded requests but keeps the replies set above. The counts below
    // therefore cover only what the cancel causes.
    server.clear();
    // Only the status "6" row shows "取消", so the cancel carries AppealID "1". After a successful
    // cancel exactly one list request goes out, for page 1, and the page-2 row fetched earlier is
    // gone.
    tap("取消");
    settle();
    EXPECT_EQ(hud().text, "取消成功");
    auto cancels = server.requestsFor("CancelAppeal.ashx");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0].field("AppealID"), "1");
    EXPECT_EQ(cancels[0].field("UserID"), "42");
    auto pages = server.requestsFor("GetAppealList.ashx");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].field("PageNum"), "1");
    EXPECT_EQ(list->dataArray().size(), 1u);
    EXPECT_TRUE(isShown("已取消"));
}

// A refusal shows the server's own message, and an HTTP 500 shows the fixed "取消申诉失败". Neither
// changes the rows.
TEST_F(AppealList, RowCancelFailures)
{
    open();
    server.reply("CancelAppeal.ashx", Reply::envelope(0, "不可取消"));
    tap("取消");
    settle();
    EXPECT_EQ(hud().text, "不可取消");
    advance(2);
    server.reply("CancelAppeal.ashx", Reply::withStatus(500));
    tap("取消");
    settle();
    EXPECT_EQ(hud().text, "取消申诉失败");
    EXPECT_EQ(list->dataArray().size(), 2u);
}

TEST_F(AppealList, RowOpensTheDetail)
{
    open();
    // Tapping the "沪B22222" row opens the detail for appeal "2". Its status "5" shows there as
    // "已完成".
    tap("沪B22222");
    settle();
    ASSERT_TRUE(topScreenIs<JTMyAppealDetailsVC>());
    EXPECT_EQ(title(), "申诉详情");
    EXPECT_EQ(topScreenAs<JTMyAppealDetailsVC>()->model()->AppealID.str(), "2");
    EXPECT_TRUE(isShown("已完成"));
}

} // namespace
