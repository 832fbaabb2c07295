// The wallet as the user meets it: the balance fetched again on every
// appearance, the records page by page, and the three screens it opens.

#include "support/app/AppTester.h"
#include "support/app/ListRows.h"

#include "base/KLAccountTool.h"
#include "base/PKNotifications.h"
#include "payment/JTBankCardManageVC.h"
#include "payment/JTGoTopUpVC.h"
#include "payment/JTWalletCell.h"
#include "payment/JTWalletVC.h"
#include "payment/JTWithDrawApplyVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/shell/Driver.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// Builds one wallet record as the list handler returns it, always for user 42; the id is also
// appended to a fixed time prefix, so record "1" carries the time the first test looks for on
// screen, and distinct ids give distinct times.
Json record(const std::string& id, const std::string& title, const std::string& money)
{
    return { { "WalletID", id }, { "WalletUserID", "42" }, { "WalletTitle", title }, { "WalletCategoryID", "1" },
        { "WalletMoney", money }, { "WalletAddtime", "2016-02-2" + id + " 10:00" } };
}

// The user handler's result is a one-element array; its UserID matches the stored account, so the
// refreshed record belongs to the signed-in user.
Json user(const std::string& money)
{
    return Json::array({ { { "UserID", "42" }, { "UserName", "13800000000" }, { "UserWalletMoney", money } } });
}

// Each test starts with a stored account whose balance is 10, while the server answers with 88 and
// two records, so every check can tell whether a value came from the store or from a refresh.
class Wallet : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // These are default replies. Tests that need other answers register over them before
        // opening the wallet, and looped tests register them again after startOver.
        server.reply("GetUserInfo.ashx", Reply::envelope(1, user("88")));
        server.reply("GetWalletList.ashx", Reply::envelope(1, Json::array({ record("1", "充值", "300"), record("2", "提现", "-30") })));
    }

    void prepareApp() override
    {
        // Runs before the app starts, so the wallet finds an account the first time it asks for
        // one.
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" }, { "UserWalletMoney", "10" } }));
    }

    // The wallet is pushed without animation above a plain root screen, so back() and further
    // pushes work on the same stack; settle() lets its first requests answer before the caller
    // checks anything.
    std::shared_ptr<JTWalletVC> open()
    {
        auto wallet = std::make_shared<JTWalletVC>(Image::named("login_09"));
        wallet->setTitle("我的钱包");
        navigation_ = show(std::make_shared<PKViewController>());
        navigation_->pushViewController(wallet, false);
        settle();
        return wallet;
    }

    // Reads titles from the data array through rowAt rather than from cells, so rows scrolled out
    // of view count too, in the array's order.
    std::vector<std::string> titles(JTWalletVC& wallet)
    {
        std::vector<std::string> result;
        for (std::size_t i = 0; i < wallet.dataArray().size(); ++i)
            result.push_back(wallet.rowAt<JTWalletModel>(i)->WalletTitle.str());
        return result;
    }

    // Kept so a test can push another screen over the wallet and then come back to it.
    std::shared_ptr<NavigationController> navigation_;
};

TEST_F(Wallet, ShowsTheServersBalanceAndTheFirstPage)
{
    auto wallet = open();
    EXPECT_EQ(title(), "我的钱包");
    // Appearing makes exactly one list request, for page 1 of user 42.
    ASSERT_EQ(server.count("GetWalletList.ashx"), 1u);
    EXPECT_EQ(server.last("GetWalletList.ashx")->form, (std::map<std::string, std::string> { { "UserID", "42" }, { "PageNum", "1" } }));
    EXPECT_EQ(server.last("GetUserInfo.ashx")->field("UserID"), "42");
    // The stored account now holds the server's balance, shown unformatted.
    EXPECT_EQ(KLAccountTool::GetAccount()->UserWalletMoney.str(), "88");
    // The label shows the server's 88, not the stored 10.
    EXPECT_EQ(wallet->money()->text(), "    余额  88元");
    EXPECT_TRUE(isShown("充值"));
    EXPECT_TRUE(isShown("300元"));
    EXPECT_TRUE(isShown("-30元"));
    EXPECT_TRUE(isShown("2016-02-21 10:00"));
    EXPECT_EQ(titles(*wallet), (std::vector<std::string> { "充值", "提现" }));
    // Records live in section 1, and section 0 holds only the balance row, so the first record is
    // row 0 of section 1.
    auto cell = std::dynamic_pointer_cast<JTWalletCell>(wallet->tableView()->cellForRow(IndexPath::forRow(0, 1)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "cell");
    EXPECT_EQ(cell->money()->text(), "300元");
    EXPECT_EQ(cell->titleClock()->image()->name(), "time_00");
    // The table stops 60 units short of the view's bottom.
    EXPECT_EQ(wallet->tableView()->frame().height(), wallet->view()->bounds().height() - 60);
    EXPECT_TRUE(isShown("提现申请"));
    EXPECT_FALSE(HUD::isVisible());
}

TEST_F(Wallet, TheBalanceIsTheStoredTextAsReceived)
{
    // The balance text is the value wrapped as received: "12.50" keeps its trailing zero and "0"
    // stays 0, with no rounding or reformatting.
    for (const char* money : { "88", "12.50", "0" }) {
        SCOPED_TRACE(money);
        EXPECT_EQ(JTWalletVC::balanceText(money), std::string("    余额  ") + money + "元");
    }
}

TEST_F(Wallet, AFailedUserRefreshKeepsTheStoredBalance)
{
    // Each case fails the refresh in a different way; in all three the account keeps balance 10
    // and no HUD is left.
    const std::pair<const char*, Reply> cases[] = {
        { "another code", Reply::envelope(0, "busy") },
        { "transport failure", Reply::withStatus(500) },
        // A reply without a user must not sign the user out.
        { "code 1 without a user", Reply::envelope(1, Json::array()) },
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        server.reply("GetUserInfo.ashx", reply);
        auto wallet = open();
        auto account = KLAccountTool::GetAccount();
        ASSERT_TRUE(account);
        EXPECT_EQ(account->UserWalletMoney.str(), "10");
        EXPECT_EQ(wallet->money()->text(), "    余额  10元");
        EXPECT_FALSE(HUD::isVisible());
        // Resets the app so the next case opens a new wallet against a freshly stored account.
        startOver();
    }
}

// One pull-up outcome. pageAfter is the page number the wallet holds after the first pull, and
// nextAskedPage is what a second pull then asks for, one above pageAfter.
struct PageCase {
    const char* name;
    Reply reply;
    int pageAfter;
    std::vector<std::string> titles;
    int nextAskedPage;
};

TEST_F(Wallet, PullingUpAppendsOrStepsThePageBack)
{
    // A failed pull lowers the page back to 1, so the next pull asks for 2 again; an empty success
    // keeps 2, so the next asks for 3. The appended page repeats record 1 and both copies stay,
    // giving four titles rather than three.
    const PageCase cases[] = {
        { "code 1 appends", Reply::envelope(1, Json::array({ record("3", "充值", "500"), record("1", "充值", "300") })), 2,
            { "充值", "提现", "充值", "充值" }, 3 },
        { "an empty page keeps the raised number", Reply::envelope(1, Json::array()), 2, { "充值", "提现" }, 3 },
        { "another code steps back", Reply::envelope(0, "busy"), 1, { "充值", "提现" }, 2 },
        { "a transport failure steps back", Reply::withStatus(500), 1, { "充值", "提现" }, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the first page, which the previous case's reply replaced.
        server.reply("GetWalletList.ashx", Reply::envelope(1, Json::array({ record("1", "充值", "300"), record("2", "提现", "-30") })));
        auto wallet = open();
        server.reply("GetWalletList.ashx", c.reply);
        ASSERT_TRUE(pullUp());
        settle();
        // The first pull always asks for page 2, whatever answer it gets.
        EXPECT_EQ(server.last("GetWalletList.ashx")->field("PageNum"), "2");
        EXPECT_EQ(wallet->param().PageNum, c.pageAfter);
        EXPECT_EQ(titles(*wallet), c.titles);
        // In every outcome the footer has stopped refreshing and no reload prompt is shown.
        EXPECT_FALSE(wallet->refreshFooter()->isRefreshing());
        EXPECT_FALSE(HUD::isVisible());
        EXPECT_FALSE(isShown("重新加载"));
        // The second pull gets an empty answer; only the page number it sends matters here.
        server.reply("GetWalletList.ashx", Reply::envelope(1, Json::array()));
        ASSERT_TRUE(pullUp());
        settle();
        EXPECT_EQ(server.last("GetWalletList.ashx")->field("PageNum"), std::to_string(c.nextAskedPage));
        startOver();
    }
}

TEST_F(Wallet, PullingDownReplacesOnlyOnSuccess)
{
    auto wallet = open();
    // A failed pull-down leaves the two records. Only a successful one replaces them, even with an
    // empty list, and it asks for page 1.
    server.reply("GetWalletList.ashx", Reply::withStatus(500));
    ASSERT_TRUE(pullDown());
    settle();
    EXPECT_EQ(titles(*wallet), (std::vector<std::string> { "充值", "提现" }));
    server.reply("GetWalletList.ashx", Reply::envelope(1, Json::array()));
    ASSERT_TRUE(pullDown());
    settle();
    EXPECT_EQ(server.last("GetWalletList.ashx")->field("PageNum"), "1");
    EXPECT_TRUE(titles(*wallet).empty());
    // The balance row stays.
    EXPECT_EQ(wallet->tableView()->numberOfRows(0), 1);
    // With no records left, this text can only come from the balance row.
    EXPECT_TRUE(isShown("充值"));
}

TEST_F(Wallet, ComingBackFetchesTheUserAgain)
{
    auto wallet = open();
    EXPECT_EQ(server.count("GetUserInfo.ashx"), 1u);
    // A plain screen is pushed over the wallet so that coming back makes the wallet appear again.
    navigation_->pushViewController(std::make_shared<PKViewController>(), false);
    settle();
    // Registered only now, so 55.5 can reach the label only through the fetch made on reappearing.
    server.reply("GetUserInfo.ashx", Reply::envelope(1, user("55.5")));
    ASSERT_TRUE(back());
    settle();
    EXPECT_EQ(server.count("GetUserInfo.ashx"), 2u);
    EXPECT_EQ(wallet->money()->text(), "    余额  55.5元");
}

TEST_F(Wallet, APaymentConfirmedWhileItShowsRenewsTheBalanceAndRecords)
{
    // A top-up answered after its screen was left is confirmed by the app
    // while the wallet is on top.
    auto wallet = open();
    // Counted before the post, since opening already fetched the list once.
    auto records = server.count("GetWalletList.ashx");
    server.reply("GetUserInfo.ashx", Reply::envelope(1, user("568.5")));
    // The notification alone, with no navigation, triggers one more user fetch and one more list
    // fetch.
    NotificationCenter::defaultCenter().post(PKPaymentConfirmedNotification, nullptr);
    settle();
    EXPECT_EQ(server.count("GetUserInfo.ashx"), 2u);
    EXPECT_EQ(server.count("GetWalletList.ashx"), records + 1);
    EXPECT_EQ(wallet->money()->text(), "    余额  568.5元");
}

TEST_F(Wallet, OpensTopUpWithdrawalAndBankCard)
{
    auto wallet = open();
    // The balance row's button comes before the record titled "充值".
    ASSERT_TRUE(tap("充值 #1"));
    settle();
    EXPECT_TRUE(topScreenIs<JTGoTopUpVC>());
    // The top-up screen gets the same image the wallet was built with.
    EXPECT_EQ(topScreenAs<JTGoTopUpVC>()->backimage()->name(), "login_09");
    ASSERT_TRUE(back());
    settle();
    // After each back() the wallet is on top again, so the next tap reaches it.
    ASSERT_TRUE(tap("提现申请"));
    settle();
    EXPECT_TRUE(topScreenIs<JTWithDrawApplyVC>());
    ASSERT_TRUE(back());
    settle();
    ASSERT_TRUE(tap("绑定银行卡"));
    settle();
    EXPECT_TRUE(topScreenIs<JTBankCardManageVC>());
    EXPECT_EQ(title(), "银行卡绑定");
}

TEST_F(Wallet, AWithdrawalIsListedOnComingBackWithoutAPull)
{
    // One bound card, so the withdrawal screen has a card to submit with.
    server.reply("GetBankAccount.ashx", Reply::envelope(1, Json::array({ { { "BankAccountID", "1" }, { "BankAccountUserID", "42" },
                                                               { "BankAccountCompany", "中国银行" }, { "BankAccountNo", "6217850100000000003" },
                                                               { "BankAccountUserName", "王小明" } } })));
    server.reply("WithDrawApply.ashx", Reply::envelope(1, "申请已提交"));
    open();
    // The new record is not listed before the request.
    EXPECT_FALSE(isShown("提现 -50"));
    ASSERT_TRUE(tap("提现申请"));
    settle();
    ASSERT_TRUE(topScreenIs<JTWithDrawApplyVC>());
    ASSERT_TRUE(type("请输入金额", "50"));
    // Registered before the submit, so the list fetch made when the wallet reappears gets three
    // records, with the new one first.
    server.reply("GetWalletList.ashx",
        Reply::envelope(1, Json::array({ record("3", "提现", "-50"), record("1", "充值", "300"), record("2", "提现", "-30") })));
    ASSERT_TRUE(tap("提 交"));
    settle();
    // An accepted request closes the withdrawal screen and returns to the wallet.
    ASSERT_TRUE(topScreenIs<JTWalletVC>());
    // Two list requests in all, one on opening and one on returning, with no pull in between.
    EXPECT_EQ(server.count("GetWalletList.ashx"), 2u);
    EXPECT_EQ(titles(*topScreenAs<JTWalletVC>()), (std::vector<std::string> { "提现", "充值", "提现" }));
}

}

// A search over a long wallet reads a record's texts from the record: the
// rows beyond the screen that hold none of the text get no cell, and the
// row found is the one showing it, as when every row was read in its cell.
TEST_F(Wallet, ARecordFarBelowIsFoundByItsTextWithoutCellsForTheOtherRows)
{
    // Three hundred records, far more than one screen holds. Record 240 alone has money 12.50 and
    // record 260 (index 259) alone has a distinct time, so each of those search texts matches one
    // row.
    auto list = Json::array();
    for (int i = 1; i <= 300; ++i) {
        auto id = std::to_string(i);
        list.push_back(record(id, "记录" + id, i == 240 ? "12.50" : "300"));
    }
    list[259]["WalletAddtime"] = "2016-03-01 09:15";
    // The first list request gets all 300 records and a second request gets an empty page.
    server.replySequence("GetWalletList.ashx", { Reply::envelope(1, list), Reply::envelope(1, Json::array()) });
    // Built by hand instead of through open(), because the helper below needs the wallet as a
    // listrows::CellsCounted.
    auto wallet = std::make_shared<listrows::CellsCounted<JTWalletVC>>(Image::named("login_09"));
    wallet->setTitle("我的钱包");
    navigation_ = show(std::make_shared<PKViewController>());
    navigation_->pushViewController(wallet, false);
    settle();

    struct Case {
        const char* text;
        int row; // counted from 1
        // The rows beyond the screen holding the text, each read in a cell.
        int cells;
    };
    // "记录 250", with a space, is expected to find the same row as "记录250".
    const Case cases[] = {
        { "记录250", 250, 1 },
        { "记录 250", 250, 1 },
        { "12.50元", 240, 1 },
        { "2016-03-01 09:15", 260, 1 },
        // 记录25 and 记录250 to 记录259 hold it; the one reading it whole is found.
        { "记录25", 25, 11 },
    };
    auto table = wallet->tableView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Records are in section 1, so row 250 counted from 1 is index path {1, 249}.
        ASSERT_NO_FATAL_FAILURE(listrows::expectFoundBeyondTheScreen(driver, *wallet, c.text, { 1, c.row - 1 }, c.cells));

        // Tapping the found text must leave a cell at that row whose title names the same record,
        // so the row found is the row shown.
        ASSERT_TRUE(tap(c.text));
        auto cell = std::dynamic_pointer_cast<JTWalletCell>(table->cellForRow({ 1, c.row - 1 }));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleName()->text(), "记录" + std::to_string(c.row));
    }
}

// A record's row tells the very texts its cell shows, whatever the record
// holds; the balance row is read in its cell.
TEST_F(Wallet, ARowTellsTheTextsItsCellShows)
{
    // A record whose title, money and time are all empty, to check that blank values are told the
    // same way the cell shows them.
    auto blank = record("3", "", "");
    blank["WalletAddtime"] = "";
    server.reply("GetWalletList.ashx", Reply::envelope(1, Json::array({ record("1", "充值", "300"), record("2", "提现", "-30"), blank })));
    auto wallet = open();
    auto table = wallet->tableView();
    // The balance row in section 0 tells no texts of its own.
    EXPECT_FALSE(listrows::toldTexts(*wallet, *table, { 0, 0 }));
    ASSERT_EQ(table->numberOfRows(1), 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        auto told = listrows::toldTexts(*wallet, *table, { 1, row });
        ASSERT_TRUE(told);
        // For each record, the texts told must equal those read from its cell.
        EXPECT_EQ(*told, listrows::cellTexts(*wallet, *table, { 1, row }));
    }
}
