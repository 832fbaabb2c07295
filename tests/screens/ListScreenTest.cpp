// A list screen built on the base list screen, paging against the fake
// server the way the app's lists do, driven by pulls and taps.

#include "support/app/AppTester.h"

#include "base/JTUserModel.h"
#include "base/JTWalletParam.h"
#include "base/KLAccountTool.h"
#include "base/PKConfig.h"
#include "base/PKRequestTool.h"
#include "base/PKTableViewVC.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Row model read from the server's JSON; its field table maps the "Title" key to Title.
struct WalletRow {
    Text Title;
    static const FieldTable<WalletRow>& fieldTable()
    {
        static const FieldTable<WalletRow> table("WalletRow", { field("Title", &WalletRow::Title) });
        return table;
    }
    bool operator==(const WalletRow&) const = default;
};

// Pages "GetWalletList.ashx" with the shared paging record; optionally shows
// the network-failure overlay on transport failures.
class WalletListScreen : public PKListVC<WalletRow> {
public:
    explicit WalletListScreen(bool showsOverlay)
        : PKListVC(Image::named("login_09"))
        , showsOverlay_(showsOverlay)
    {
    }

    void viewDidLoad() override
    {
        PKTableViewVC::viewDidLoad();
        setTitle("钱包明细");
        // Starting a first-page load here is why open() already sees rows once it has settled.
        ShowFresh(0);
    }

    void BeginFresh(int flag) override
    {
        auto& request = param();
        // Flag 0 asks for page 1; any other flag steps PageNum up before the request, e.g. 2
        // becomes 3, and the failure paths step it back.
        request.PageNum = flag == 0 ? 1 : request.PageNum + 1;
        // The callbacks hold the screen through a shared pointer, so it stays alive until its
        // answer arrives.
        auto self = std::static_pointer_cast<WalletListScreen>(shared_from_this());
        PKRequestTool::requestWithURL(
            "GetWalletList.ashx", request.toParams(), ModelClass<WalletRow>(),
            [self, flag](RecordList<WalletRow> rows, int code) { self->pageArrived(flag, rows, code); },
            [self, flag](const HttpError&) { self->pageFailed(flag); });
    }

    void loadAgain() override
    {
        PKTableViewVC::loadAgain();
        // The reload button asks for page 1 again, as the first show does.
        ShowFresh(0);
    }

    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath indexPath) override
    {
        auto cell = std::make_shared<TableViewCell>();
        // rowAt yields null for a row of another kind or past the end, so such a row shows as an
        // empty cell.
        if (auto row = rowAt<WalletRow>(indexPath.row))
            cell->textLabel()->setText(row->Title);
        return cell;
    }

    std::string typeName() const override { return "WalletListScreen"; }

    // Built on first use, copying the saved account's UserID; if no account is saved, UserID stays
    // unset and toParams leaves it out.
    JTWalletParam& param()
    {
        if (!param_) {
            param_ = JTWalletParam {};
            if (auto account = KLAccountTool::GetAccount())
                param_->UserID = account->UserID;
        }
        return *param_;
    }

private:
    void pageArrived(int flag, const RecordList<WalletRow>& rows, int code)
    {
        // The overlay counts any server answer as success, whatever its code.
        if (showsOverlay_)
            setLoadSuccess(true);
        // Code 1 replaces the rows on a first-page load and appends them on a next-page load; any
        // other code on a next page takes back the step made in BeginFresh, e.g. 2 back to 1, so
        // the next pull asks for the same page again.
        if (code == 1) {
            if (flag == 0)
                setRows(rows);
            else
                appendRows(rows);
            tableView()->reloadData();
        } else if (flag != 0) {
            --param().PageNum;
        }
        // Every answer ends the control of its flag, whether rows changed or not.
        EndFresh(flag);
    }
    void pageFailed(int flag)
    {
        if (showsOverlay_)
            setLoadSuccess(false);
        // A transport failure on a next page takes the step back as well, so page numbers never
        // skip.
        if (flag != 0)
            --param().PageNum;
        EndFresh(flag);
    }

    bool showsOverlay_;
    std::optional<JTWalletParam> param_;
};

// One success envelope (code 1) of `count` rows titled prefix-1 to prefix-count, e.g. page("p1",
// 3) gives p1-1, p1-2 and p1-3.
FakeServer::Reply page(const std::string& prefix, int count)
{
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 1; i <= count; ++i)
        rows.push_back({ { "Title", prefix + "-" + std::to_string(i) } });
    return FakeServer::Reply::envelope(1, rows);
}

class ListScreenTest : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        auto account = std::make_shared<JTUserModel>();
        account->UserID = "42";
        // A saved account with UserID "42" makes every page request carry UserID=42.
        KLAccountTool::SaveAccount(account);
    }

    std::shared_ptr<WalletListScreen> open(bool showsOverlay = false)
    {
        auto screen = std::make_shared<WalletListScreen>(showsOverlay);
        show(screen);
        // Settling lets the first-page request answer before a test looks at rows.
        settle();
        return screen;
    }
    std::vector<std::string> rowTexts(WalletListScreen& screen) const
    {
        std::vector<std::string> texts;
        // Only cells on screen are read, so the tests keep their lists short enough to fit.
        for (auto& cell : screen.tableView()->visibleCells())
            texts.push_back(cell->textLabel()->text());
        return texts;
    }
    std::vector<std::string> pagesAsked() const
    {
        std::vector<std::string> pages;
        // Page numbers in the order they were sent; a request that never reached the server is not
        // listed.
        for (auto& request : server.requestsFor("GetWalletList.ashx"))
            pages.push_back(request.field("PageNum"));
        return pages;
    }
    // Port 1 has nobody listening, so requests fail in transport; mendTheNetwork points back at
    // the fake server.
    void breakTheNetwork() { setServerBaseURL("http://127.0.0.1:1/API/"); }
    void mendTheNetwork() { setServerBaseURL(server.baseURL()); }
};

TEST_F(ListScreenTest, FirstShowLoadsPageOneWithExactlyItsRows)
{
    server.reply("GetWalletList.ashx", page("p1", 3));
    auto screen = open();
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string> { "p1-1", "p1-2", "p1-3" }));
    auto request = server.last("GetWalletList.ashx");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->form, (std::map<std::string, std::string> { { "UserID", "42" }, { "PageNum", "1" } }));
    EXPECT_FALSE(screen->refreshHeader()->isRefreshing());
}

TEST_F(ListScreenTest, PullDownAfterThreePagesReplacesTheRowsWithPageOne)
{
    // The server answers in this order, one reply per request.
    server.replySequence("GetWalletList.ashx", { page("p1", 2), page("p2", 2), page("p3", 1), page("fresh", 2) });
    auto screen = open();
    ASSERT_TRUE(pullUp());
    settle();
    ASSERT_TRUE(pullUp());
    settle();
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string> { "p1-1", "p1-2", "p2-1", "p2-2", "p3-1" }));
    EXPECT_EQ(screen->param().PageNum, 3);

    ASSERT_TRUE(pullDown());
    settle();
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string> { "fresh-1", "fresh-2" }));
    EXPECT_EQ(screen->param().PageNum, 1);
    // The pull-down sends page 1, not 4, and its rows replace all five.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "1", "2", "3", "1" }));
}

TEST_F(ListScreenTest, NextPageThatFailsLeavesRowsAndAsksForTheSamePageAgain)
{
    server.replySequence("GetWalletList.ashx", { page("p1", 2), page("p2", 1) });
    auto screen = open();

    breakTheNetwork();
    ASSERT_TRUE(pullUp());
    settle();
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string> { "p1-1", "p1-2" }));
    // The step to 2 is taken back after the failure, so PageNum is 1 again.
    EXPECT_EQ(screen->param().PageNum, 1);
    EXPECT_FALSE(screen->refreshFooter()->isRefreshing());

    mendTheNetwork();
    ASSERT_TRUE(pullUp());
    settle();
    // The failed request never reached the fake server, so only the retried page 2 is recorded.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "1", "2" }));
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string> { "p1-1", "p1-2", "p2-1" }));
}

TEST_F(ListScreenTest, OtherCodeEndsTheRefreshWithoutTouchingRows)
{
    struct Case {
        const char* name;
        bool pullUp;
        int pageNumAfter;
    };
    // On a pull-up the step to 2 is taken back to 1; on a pull-down PageNum was already 1.
    for (auto c : std::vector<Case> { { "first page", false, 1 }, { "next page", true, 1 } }) {
        SCOPED_TRACE(c.name);
        server.replySequence("GetWalletList.ashx", { page("p1", 2), FakeServer::Reply::envelope(0, "没有更多") });
        auto screen = open();
        ASSERT_TRUE(c.pullUp ? pullUp() : pullDown());
        settle();
        EXPECT_EQ(rowTexts(*screen), (std::vector<std::string> { "p1-1", "p1-2" }));
        EXPECT_EQ(screen->param().PageNum, c.pageNumAfter);
        EXPECT_FALSE(screen->refreshHeader()->isRefreshing());
        EXPECT_FALSE(screen->refreshFooter()->isRefreshing());
    }
}

TEST_F(ListScreenTest, PullOfOneControlWhileTheOtherRunsIsIgnored)
{
    struct Case {
        const char* name;
        bool firstDown;
        std::vector<std::string> rows;
        int pageNum;
    };
    // While one control is refreshing, a pull on the other is refused; the third reply is given
    // only for the pull after the first is done.
    for (auto c : std::vector<Case> {
             { "pull-up during pull-down", true, { "fresh-1" }, 1 },
             { "pull-down during pull-up", false, { "p1-1", "p1-2", "next-1" }, 2 },
         }) {
        SCOPED_TRACE(c.name);
        server.clear();
        server.replySequence("GetWalletList.ashx", { page("p1", 2), page(c.firstDown ? "fresh" : "next", 1), page("late", 1) });
        auto screen = open();

        // The first pull's answer has not arrived yet when the second comes.
        ASSERT_TRUE(c.firstDown ? pullDown() : pullUp());
        ASSERT_TRUE(c.firstDown ? pullUp() : pullDown());
        // The refused control must not be left spinning with no request behind it.
        EXPECT_FALSE((c.firstDown ? screen->refreshFooter()->isRefreshing() : screen->refreshHeader()->isRefreshing()))
            << "the refused control does not stay refreshing";
        settle();

        EXPECT_EQ(server.count("GetWalletList.ashx"), 2u) << "the second pull sends nothing";
        EXPECT_EQ(rowTexts(*screen), c.rows);
        EXPECT_EQ(screen->param().PageNum, c.pageNum);
        EXPECT_FALSE(screen->refreshHeader()->isRefreshing());
        EXPECT_FALSE(screen->refreshFooter()->isRefreshing());

        // Once the first is done, the other pulls again as usual.
        ASSERT_TRUE(c.firstDown ? pullUp() : pullDown());
        settle();
        EXPECT_EQ(server.count("GetWalletList.ashx"), 3u);
    }
}

TEST_F(ListScreenTest, TransportFailureShowsTheNetworkOverlayAndReloadLoadsAgain)
{
    server.reply("GetWalletList.ashx", page("p1", 2));
    breakTheNetwork();
    auto screen = open(true);
    // With the overlay on, a transport failure puts it up and leaves the table empty.
    EXPECT_TRUE(isShown("网络请求失败\n请检查您的网络"));
    EXPECT_TRUE(rowTexts(*screen).empty());

    mendTheNetwork();
    ASSERT_TRUE(tap("重新加载"));
    settle();
    EXPECT_FALSE(isShown("重新加载"));
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string> { "p1-1", "p1-2" }));
    EXPECT_TRUE(isShown("p1-2"));
    // The failed first request never reached the server, so the reload's page 1 is the only one
    // recorded.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "1" }));
}

// The base screen starts the header on a pull, but no page answer arrives to call EndFresh, so it
// stays refreshing.
TEST_F(ListScreenTest, ListThatNeverPagesKeepsItsControlRefreshing)
{
    auto screen = std::make_shared<PKTableViewVC>();
    show(screen);
    ASSERT_TRUE(pullDown());
    EXPECT_TRUE(screen->refreshHeader()->isRefreshing());
    EXPECT_TRUE(isShown("正在帮你刷新..."));
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 0);
}

TEST_F(ListScreenTest, ShowFreshFromCodeStartsTheControlOfItsFlag)
{
    struct Case {
        int flag;
        std::string pageAsked;
        std::vector<std::string> rows;
    };
    // Flag 0 starts the header and asks page 1; any other flag, 1 or 7 alike, starts the footer
    // and asks page 2.
    for (auto c : std::vector<Case> {
             { 0, "1", { "again-1" } },
             { 1, "2", { "p1-1", "p1-2", "again-1" } },
             { 7, "2", { "p1-1", "p1-2", "again-1" } },
         }) {
        SCOPED_TRACE(c.flag);
        server.clear();
        server.replySequence("GetWalletList.ashx", { page("p1", 2), page("again", 1) });
        auto screen = open();

        screen->ShowFresh(c.flag);
        EXPECT_EQ(screen->refreshHeader()->isRefreshing(), c.flag == 0);
        EXPECT_EQ(screen->refreshFooter()->isRefreshing(), c.flag != 0);
        settle();
        EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "1", c.pageAsked }));
        EXPECT_EQ(rowTexts(*screen), c.rows);
        EXPECT_FALSE(screen->refreshHeader()->isRefreshing());
        EXPECT_FALSE(screen->refreshFooter()->isRefreshing());
    }
}

TEST_F(ListScreenTest, ShowAndEndFreshActOnATableTheScreenInstalled)
{
    auto screen = std::make_shared<PKTableViewVC>();
    show(screen);
    auto original = screen->tableView();
    auto own = std::make_shared<TableView>(Rect { 0, 0, 320, 504 });
    int heads = 0;
    int foots = 0;
    auto ownHeader = RefreshHeader::attach(own, [&] { ++heads; });
    auto ownFooter = RefreshFooter::attach(own, [&] { ++foots; });
    // After setTableView, ShowFresh and EndFresh reach the controls of the new table; its counters
    // show that each start ran its callback exactly once.
    screen->setTableView(own);

    screen->ShowFresh(1);
    EXPECT_EQ(foots, 1);
    EXPECT_TRUE(ownFooter->isRefreshing());
    EXPECT_FALSE(RefreshFooter::of(*original)->isRefreshing()) << "the table it replaced is left alone";
    screen->EndFresh(1);
    EXPECT_FALSE(ownFooter->isRefreshing());

    screen->ShowFresh(0);
    EXPECT_EQ(heads, 1);
    EXPECT_TRUE(ownHeader->isRefreshing());
    EXPECT_FALSE(RefreshHeader::of(*original)->isRefreshing());
    screen->EndFresh(0);
    EXPECT_FALSE(ownHeader->isRefreshing());
}

TEST_F(ListScreenTest, GroupedStyleTableIsMadeAtOnceWithTheScreensBounds)
{
    // A grouped table exists right after construction, before the screen is shown.
    auto screen = std::make_shared<PKTableViewVC>(TableViewStyle::Grouped);
    ASSERT_NE(screen->tableView(), nullptr);
    EXPECT_EQ(screen->tableView()->style(), TableViewStyle::Grouped);
    show(screen);
    EXPECT_EQ(screen->tableView()->superview(), screen->view());
    EXPECT_EQ(screen->leftView(), nullptr);
    EXPECT_EQ(screen->tableView()->separatorStyle(), TableViewCellSeparatorStyle::None);
}

TEST_F(ListScreenTest, WalletParamSendsUserOnlyWhenItHasOne)
{
    JTWalletParam param;
    param.PageNum = 3;
    // An unset UserID is left out; one set to "" is still sent.
    EXPECT_EQ(param.toParams(), (Params { { "PageNum", "3" } }));
    param.UserID = "";
    EXPECT_EQ(param.toParams(), (Params { { "UserID", "" }, { "PageNum", "3" } }));
}

}

namespace {

// Plain row kind with no field table, used only through setRows, appendPage and rowAt.
struct PlateRow {
    std::string plate;
};

// A list showing wallet entries and plates in one table, as a list of orders
// of several kinds does.
class MixedListScreen : public PKListVC<WalletRow, PlateRow> {
};

}

TEST_F(ListScreenTest, ARowOfSeveralKindsReadsBackOnlyAsItsOwnKind)
{
    auto screen = std::make_shared<MixedListScreen>();
    show(screen);
    auto wallet = std::make_shared<WalletRow>(WalletRow { Text("w1") });
    auto plate = std::make_shared<PlateRow>(PlateRow { "A-123" });
    screen->setRows(RecordList<WalletRow> { wallet });
    screen->appendPage(RecordList<PlateRow> { plate });
    // appendPage adds the plate after the wallet row, giving two rows in section 0.
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 2) << "the appended kind is shown under the first";

    struct Case {
        std::size_t index;
        std::shared_ptr<WalletRow> asWallet;
        std::shared_ptr<PlateRow> asPlate;
    };
    // Each index answers only as the kind stored there; index 2 is past the end and gives null for
    // both kinds.
    for (auto c : std::vector<Case> { { 0, wallet, nullptr }, { 1, nullptr, plate }, { 2, nullptr, nullptr } }) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(screen->rowAt<WalletRow>(c.index), c.asWallet);
        EXPECT_EQ(screen->rowAt<PlateRow>(c.index), c.asPlate);
    }

    screen->setRows(RecordList<PlateRow> { plate, plate });
    EXPECT_EQ(screen->rowAt<WalletRow>(0), nullptr) << "setRows replaces rows of every kind";
    EXPECT_EQ(screen->rowAt<PlateRow>(1), plate);
}
