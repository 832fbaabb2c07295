// The app's start as the phone runs it: the window and the home screen, the
// outside services, the prefetches, and what the application delegate does
// with what the system hands it later (URLs, WeChat results, push, log-out).

#include "support/app/AppTester.h"
#include "support/app/SeedData.h"

#include "app/AppDelegate.h"
#include "base/FHMessageTool.h"
#include "payment/PaymentHandOver.h"
#include "app/JTHomeVC.h"
#include "base/JTPricesTool.h"
#include "base/KLAccountTool.h"
#include "base/PKNavigationController.h"
#include "base/PKNotifications.h"
#include "platform/device/MapManager.h"
#include "platform/device/MapSearchServices.h"
#include "platform/device/PushService.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RegularExpression.h"
#include "platform/foundation/URL.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationBar.h"

#include <gtest/gtest.h>

#include <regex>
#include <sqlite3.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// Builds the user record the tests serve and store. UserID is fixed at "42", so a fetched record
// counts as the same user only when its ID matches this one; the nickname is the only field tests
// vary. LevelInfo is a one-element list of level rows.
Json storedUser(const std::string& nickName)
{
    return {
        { "UserID", "42" },
        { "UserName", "13800000000" },
        { "UserNickName", nickName },
        { "HaveDriveLicense", "1" },
        { "LevelInfo", Json::array({ { { "LevelID", "1" }, { "LevelName", "银卡会员" }, { "LevelDiscount", "0.9" } } }) },
    };
}

// A single area row whose carorg "shanghai" is what PrefetchedAreasPricesAndPhoneAreKept expects
// to read back from the area cache after launch.
Json areas()
{
    return Json::array({
        { { "id", "1" }, { "province", "上海" }, { "city", "上海" }, { "lsprefix", "沪" }, { "lsnum", "A" }, { "carorg", "shanghai" }, { "frameno", "100" }, { "engineno", "0" } },
    });
}

// std::regex_match must match the whole text, not a part of it. For example, "[A-Za-z0-9]{24}"
// rejects a 25-character key. The pattern is compiled again on every call.
bool matches(const std::string& text, const std::string& pattern)
{
    return std::regex_match(text, std::regex(pattern));
}

// Fixture that adds, on top of AppTester's set-up, good replies for the five handlers that launch
// and the home screen call. A test that needs other data calls server.reply again for the same
// handler before launching, and its assertions rely on that later reply being the one served.
class Startup : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // Overridden in FirstLaunchCachesTheAreaListRowForRow and
        // FailedPrefetchesShowNothingAndChangeNothing, so those tests see their own area lists or
        // failures rather than this single row.
        server.reply("GetTrafficAdminList.ashx", Reply::envelope(1, areas()));
        server.reply("GetPrices.ashx", Reply::envelope(1, seed::pricesList()));
        server.reply("getservicephone.ashx", Reply::envelope(1, Json::array({ { { "ServicePhoneNumber", "400-820-1234" } } })));
        server.reply("GetBanners.ashx", Reply::envelope(1, Json::array()));
        server.reply("GetNoticeList.ashx", Reply::envelope(1, Json::array()));
    }
    // Stores the account directly through KLAccountTool before launch, so the app starts as it
    // would for a returning user. The default nickname is the same one the log-out tests serve
    // back.
    void signIn(const std::string& nickName = "老用户")
    {
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(storedUser(nickName)));
    }

    // Yields an empty pointer if the shared application's delegate is not an AppDelegate, so tests
    // that need it launch first.
    std::shared_ptr<AppDelegate> appDelegate() const
    {
        return std::dynamic_pointer_cast<AppDelegate>(Application::shared().delegate());
    }

    // Sends the app an incoming URL through one of the two hand-over forms,
    // from the payment app whose result it looks like (another app's
    // results are ignored: see PaymentConfirmation).
    bool handOver(const std::string& url, bool withOptions)
    {
        // The source application is chosen from the URL's host. "safepay" looks like Alipay's
        // result, "pay" like WeChat's, and any other host gets an unrelated source id.
        URL parsed(url);
        std::string source = parsed.host() == "safepay" ? AlipayBridge::kSourceApplication
            : parsed.host() == "pay"                    ? WeChatBridge::kSourceApplication
                                                        : "com.example.source";
        // The options form goes straight to the delegate's openURL with the source under
        // kSourceApplicationKey. The other form goes through Application::deliverURL with the
        // source passed beside the URL.
        bool answer = withOptions ? appDelegate()->openURL(url, OpenURLOptions { { AppDelegate::kSourceApplicationKey, source } })
                                  : Application::shared().deliverURL(url, source);
        // Runs work the delegate queued while handling the URL, so HUD and log checks that follow
        // see its effects.
        runOwnWork();
        return answer;
    }
};

// Launch.

TEST_F(Startup, LaunchShowsTheHomeScreenAtTheRootOfTheAppsStack)
{
    launch();
    settle();
    auto window = Window::keyWindow();
    ASSERT_TRUE(window);
    // The key window must be the very window the delegate keeps, not merely another window.
    EXPECT_EQ(window, appDelegate()->window());
    EXPECT_EQ(window->backgroundColor(), Color::white());
    EXPECT_TRUE(std::dynamic_pointer_cast<PKNavigationController>(window->rootViewController()));
    // stack() lists the class names of the navigation stack, bottom first; after launch only the
    // home screen is on it.
    EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
    EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::LightContent);
}

TEST_F(Startup, LaunchStartsTheOutsideServicesWithTheCompiledInKeys)
{
    // The launch below passes a text and a number. The push set-up records its options as a map of
    // strings, so only the text entry "source" is expected there.
    std::map<std::string, std::string> expectedOptions { { "source", "push" } };
    // The delegate is set by hand rather than through launch(), so this test can pass its own
    // launch options to Application::launch.
    Application::shared().setDelegate(std::make_shared<AppDelegate>());
    EXPECT_TRUE(Application::shared().launch({ { "source", std::string("push") }, { "badge", 3 } }));
    settle();

    auto delegate = appDelegate();
    ASSERT_TRUE(delegate->mapManager());
    // Only the shape of the compiled-in key is checked, never its value.
    EXPECT_TRUE(matches(delegate->mapManager()->startedKey(), "[A-Za-z0-9]{24}"));

    // The three notification kinds combined with bitwise OR; registration must ask for exactly
    // these three.
    int allTypes = static_cast<int>(NotificationType::Badge) | static_cast<int>(NotificationType::Sound) | static_cast<int>(NotificationType::Alert);
    EXPECT_EQ(PushService::registeredTypes(), allTypes);
    ASSERT_TRUE(PushService::isSetUp());
    EXPECT_TRUE(matches(PushService::setupGiven().appKey, "[0-9a-f]{24}"));
    EXPECT_EQ(PushService::setupGiven().channel, "Publish channel");
    EXPECT_FALSE(PushService::setupGiven().isProduction);
    EXPECT_EQ(PushService::setupGiven().launchOptions, expectedOptions);

    EXPECT_TRUE(matches(WeChatBridge::registeredAppId(), "wx[0-9a-f]{16}"));
    EXPECT_EQ(WeChatBridge::registeredDescription(), "payWinxin");
    EXPECT_TRUE(matches(MapSearchServices::shared().apiKey(), "[0-9a-f]{32}"));
    // The failure message must be absent when the map service starts;
    // AFailedMapServiceStartIsOnlyLogged checks the opposite case.
    EXPECT_FALSE(log->contains("manager start failed!"));
}

TEST_F(Startup, AFailedMapServiceStartIsOnlyLogged)
{
    // Makes the map manager report a failed start. The rest of launch must still run: home screen,
    // WeChat registration and both price requests.
    MapManager::setStartAnswer(false);
    launch();
    settle();
    EXPECT_TRUE(log->contains("manager start failed!"));
    EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
    EXPECT_FALSE(WeChatBridge::registeredAppId().empty());
    // The same two price requests a launch without a failure makes, so the failed start stopped
    // nothing after it.
    EXPECT_EQ(server.count("GetPrices.ashx"), 2u);
}

TEST_F(Startup, WithoutAnAccountTheUserIsNotFetched)
{
    launch();
    settle();
    // The delegate's three prefetches, and the home screen's own requests
    // (its first appearance asks for the prices again).
    EXPECT_EQ(server.count("GetTrafficAdminList.ashx"), 1u);
    EXPECT_EQ(server.count("GetPrices.ashx"), 2u);
    EXPECT_EQ(server.count("getservicephone.ashx"), 1u);
    EXPECT_EQ(server.count("GetBanners.ashx"), 1u);
    EXPECT_EQ(server.count("GetNoticeList.ashx"), 1u);
    // No stored account means no user is asked for, neither by the delegate nor by the home
    // screen.
    EXPECT_EQ(server.count("GetUserInfo.ashx"), 0u);
    // Each request to the three prefetch handlers must carry no form fields.
    for (const char* handler : { "GetTrafficAdminList.ashx", "GetPrices.ashx", "getservicephone.ashx" })
        for (const auto& request : server.requestsFor(handler))
            EXPECT_TRUE(request.form.empty()) << handler;
}

TEST_F(Startup, PrefetchedAreasPricesAndPhoneAreKept)
{
    launch();
    settle();
    // Reads back the area rows the launch cached; one row, from the fixture's single-row list.
    auto cached = FHMessageTool::allData();
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached.front()->carorg, "shanghai");
    // The price comes from the seeded price list and the phone from the getservicephone reply set
    // up in SetUp.
    EXPECT_EQ(JTPricesTool::sharedInstance()->PriceOrderAdd, "10.00");
    EXPECT_EQ(JTPricesTool::sharedInstance()->ServicePhone, "400-820-1234");
    // Prefetches that succeed show nothing on screen.
    EXPECT_TRUE(HUD::history().empty());
}

// The whole area cache file as SQL values, row by row: the schema, every
// row of the table in storage order with each value's type (NULL apart from
// an empty text), and the table's last row number.
std::vector<std::string> areaCacheDump()
{
    std::vector<std::string> lines;
    sqlite3* db = nullptr;
    // The area cache lives in the documents directory, in the file
    // FirstLaunchCachesTheAreaListRowForRow inspects.
    auto path = Files::documentsDirectory() / "message.sqlite";
    // Opened read-only so the dump can neither create the file nor change it. A handle may be
    // allocated even when the open fails, so it is closed. A single line naming the path is then
    // returned, which makes any equality check fail with that path shown.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return { "cannot open " + path.string() };
    }
    // The schema is read in rowid order, which follows creation order, then the area rows by id.
    // sqlite_sequence holds the highest AUTOINCREMENT id handed out, which shows whether dropped
    // or duplicate rows used up ids.
    for (const char* query : { "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid", "SELECT * FROM messagelist ORDER BY id",
             "SELECT * FROM sqlite_sequence ORDER BY rowid" }) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, query, -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string line;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // Values are joined with "|", with nothing before the first one.
                line += i ? "|" : "";
                // NULL prints bare, integers print as digits, and anything else is quoted text. An
                // empty text therefore reads '' and stays distinct from NULL, as in the row
                // "3|7|NULL|''|…".
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_NULL:
                    line += "NULL";
                    break;
                case SQLITE_INTEGER:
                    line += std::to_string(sqlite3_column_int64(stmt, i));
                    break;
                default:
                    // sqlite3_column_text returns any non-integer, non-NULL value as text, so
                    // reals and blobs also end up quoted.
                    line += "'" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))) + "'";
                }
            }
            lines.push_back(line);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return lines;
}

// What a first launch leaves in the area cache, value for value, from a list
// with every awkward row a server may send: ids out of order, as numbers, with
// leading zeros, twice, too long or not numbers at all; fields missing, null,
// empty, numeric; a row that is no object.
TEST_F(Startup, FirstLaunchCachesTheAreaListRowForRow)
{
    // Traced against the dump below: "30" becomes row 1 with carID 30. Number 4 becomes carID 4,
    // with its null frameno stored as NULL and its numeric engineno as '6'. "007" becomes 7 with
    // an empty city and a missing province stored as NULL. The second "30", "12ab", "", a missing
    // id, the 19-digit id and the string row leave no row. "5" becomes row 4, and its extra field
    // is not stored.
    server.reply("GetTrafficAdminList.ashx",
        Reply::envelope(1,
            Json::array({
                { { "id", "30" }, { "province", "上海" }, { "city", "上海" }, { "lsprefix", "沪" }, { "lsnum", "A" }, { "carorg", "shanghai" }, { "frameno", "0" }, { "engineno", "6" } },
                { { "id", 4 }, { "province", "江苏" }, { "city", "苏州" }, { "lsprefix", "苏" }, { "lsnum", "E" }, { "carorg", "suzhou" }, { "frameno", nullptr }, { "engineno", 6 } },
                { { "id", "007" }, { "city", "" }, { "lsprefix", "浙" }, { "lsnum", "A" }, { "carorg", "" } },
                { { "id", "30" }, { "province", "重复" }, { "carorg", "again" } },
                { { "id", "12ab" }, { "carorg", "x" } },
                { { "id", "" }, { "carorg", "y" } },
                { { "carorg", "no id" } },
                { { "id", "1234567890123456789" }, { "carorg", "too long" } },
                "not an area",
                { { "id", "5" }, { "province", "广东" }, { "city", "深圳" }, { "lsprefix", "粤" }, { "lsnum", "B" }, { "carorg", "shenzhen" }, { "frameno", "6" }, { "engineno", "0" }, { "extra", "ignored" } },
            })));
    launch();
    settle();
    // Three schema lines (the table, sqlite_sequence and the carID index), four rows with ids 1 to
    // 4, and a sequence of 4. Dropped rows therefore used up no ids.
    EXPECT_EQ(areaCacheDump(),
        (std::vector<std::string> {
            "'table'|'messagelist'|'messagelist'|'CREATE TABLE messagelist(id integer PRIMARY KEY AUTOINCREMENT, carID integer , province text, city text, lsprefix text, lsnum text, carorg text, frameno text, engineno text)'",
            "'table'|'sqlite_sequence'|'sqlite_sequence'|'CREATE TABLE sqlite_sequence(name,seq)'",
            "'index'|'messagelist_carID'|'messagelist'|'CREATE INDEX messagelist_carID ON messagelist(carID)'",
            "1|30|'上海'|'上海'|'沪'|'A'|'shanghai'|'0'|'6'",
            "2|4|'江苏'|'苏州'|'苏'|'E'|'suzhou'|NULL|'6'",
            "3|7|NULL|''|'浙'|'A'|''|NULL|NULL",
            "4|5|'广东'|'深圳'|'粤'|'B'|'shenzhen'|'6'|'0'",
            "'messagelist'|4",
        }));

    // The next launch adds what the cache lacks behind it, and changes no
    // row it holds.
    server.reply("GetTrafficAdminList.ashx",
        Reply::envelope(1,
            Json::array({
                { { "id", "30" }, { "province", "上海" }, { "city", "上海" }, { "lsprefix", "沪" }, { "lsnum", "A" }, { "carorg", "changed" }, { "frameno", "100" }, { "engineno", "100" } },
                { { "id", "8" }, { "province", "北京" }, { "city", "北京" }, { "lsprefix", "京" }, { "lsnum", "A" }, { "carorg", "beijing" }, { "frameno", "0" }, { "engineno", "100" } },
            })));
    // The second launch's list holds "30" again with carorg "changed", and a new "8". The cache
    // must keep row 1 as it was and append "8" as row 5.
    restart();
    launch();
    settle();
    auto second = areaCacheDump();
    // 3 schema lines + 5 rows + 1 sequence line = 9. Index 3 is the first row, index 7 the fifth
    // and index 8 the sequence.
    ASSERT_EQ(second.size(), 9u);
    EXPECT_EQ(second[3], "1|30|'上海'|'上海'|'沪'|'A'|'shanghai'|'0'|'6'");
    EXPECT_EQ(second[7], "5|8|'北京'|'北京'|'京'|'A'|'beijing'|'0'|'100'");
    EXPECT_EQ(second[8], "'messagelist'|5");
}

TEST_F(Startup, FailedPrefetchesShowNothingAndChangeNothing)
{
    // Three failure kinds, one for each prefetch: an HTTP 500, an envelope with code 0, and a body
    // that is not JSON.
    server.reply("GetTrafficAdminList.ashx", Reply::withStatus(500));
    server.reply("GetPrices.ashx", Reply::envelope(0, "服务器忙"));
    server.reply("getservicephone.ashx", Reply::raw("not json"));
    launch();
    settle();
    // Each failure leaves its cache empty and shows no HUD, and the home screen still comes up
    // alone.
    EXPECT_TRUE(FHMessageTool::allData().empty());
    EXPECT_TRUE(JTPricesTool::sharedInstance()->PriceOrderAdd.empty());
    EXPECT_TRUE(JTPricesTool::sharedInstance()->ServicePhone.empty());
    EXPECT_TRUE(HUD::history().empty());
    EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
}

TEST_F(Startup, WithAnAccountTheFreshUserReplacesTheStoredOne)
{
    // The stored account has the old nickname. The server answers with the same UserID "42" and a
    // new one.
    signIn("旧昵称");
    server.reply("GetUserInfo.ashx", Reply::envelope(1, Json::array({ storedUser("新昵称") })));
    launch();
    settle();
    // Once by the delegate, once by the home screen's first appearance.
    ASSERT_EQ(server.count("GetUserInfo.ashx"), 2u);
    for (const auto& request : server.requestsFor("GetUserInfo.ashx"))
        EXPECT_EQ(request.form, (std::map<std::string, std::string> { { "UserID", "42" } }));
    EXPECT_EQ(server.count("GetTrafficAdminList.ashx"), 1u);
    EXPECT_EQ(server.count("getservicephone.ashx"), 1u);
    auto account = KLAccountTool::GetAccount();
    ASSERT_TRUE(account);
    // The fetched record took the stored one's place.
    EXPECT_EQ(account->UserNickName, "新昵称");
}

TEST_F(Startup, ARefusedOrFailedUserFetchKeepsTheStoredAccount)
{
    // Each case is a GetUserInfo reply that must leave the stored account, nickname included,
    // untouched and show nothing.
    struct Case {
        const char* name;
        Reply reply;
    };
    const Case cases[] = {
        { "other code", Reply::envelope(0, "用户不存在") },
        { "server error", Reply::withStatus(500) },
        { "not an envelope", Reply::raw("<html>") },
        // A record that is not a fresh one of the signed-in user.
        { "user without UserID", Reply::envelope(1, Json::array({ { { "UserNickName", "新昵称" } } })) },
        { "null UserID", Reply::envelope(1, Json::array({ { { "UserID", nullptr }, { "UserNickName", "新昵称" } } })) },
        { "fractional UserID", Reply::envelope(1, Json::array({ { { "UserID", 42.5 }, { "UserNickName", "新昵称" } } })) },
        { "UserID a record", Reply::envelope(1, Json::array({ { { "UserID", { { "id", "42" } } }, { "UserNickName", "新昵称" } } })) },
        { "another user", Reply::envelope(1, Json::array({ { { "UserID", "43" }, { "UserNickName", "新昵称" } } })) },
        { "junk rows", Reply::envelope(1, Json::array({ nullptr, "42", 42 })) },
        { "Result not a list", Reply::envelope(1, storedUser("新昵称")) },
    };
    // Only a record whose UserID equals the stored "42" refreshes the account. A missing, null,
    // fractional or record-valued ID, another user's ID, junk rows or a Result that is one object
    // all keep the old account.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Signed in again for each case, because startOver below resets what the case before left.
        signIn("旧昵称");
        server.reply("GetUserInfo.ashx", c.reply);
        launch();
        settle();
        auto account = KLAccountTool::GetAccount();
        ASSERT_TRUE(account);
        EXPECT_EQ(account->UserNickName, "旧昵称");
        EXPECT_TRUE(HUD::history().empty());
        // Resets the app between cases so each launch starts fresh.
        startOver();
    }
}

TEST_F(Startup, ANumericUserIDOfTheSameUserRefreshesTheAccount)
{
    signIn("旧昵称");
    // A numeric 42 counts as the same user as the stored text "42".
    server.reply("GetUserInfo.ashx", Reply::envelope(1, Json::array({ { { "UserID", 42 }, { "UserNickName", "新昵称" } } })));
    launch();
    settle();
    auto account = KLAccountTool::GetAccount();
    ASSERT_TRUE(account);
    // The numeric ID is kept as the text "42".
    EXPECT_EQ(account->UserID, "42");
    EXPECT_EQ(account->UserNickName, "新昵称");
}

TEST_F(Startup, AnEmptyUserListSignsTheUserOut)
{
    signIn();
    // An empty list signs out. A non-empty list of junk rows does not, as
    // ARefusedOrFailedUserFetchKeepsTheStoredAccount checks.
    server.reply("GetUserInfo.ashx", Reply::envelope(1, Json::array()));
    launch();
    settle();
    EXPECT_FALSE(KLAccountTool::GetAccount());
}

// The WeChat client's payment result.

TEST_F(Startup, WeChatPaymentResultsFollowTheirErrorCode)
{
    struct Case {
        int code;
        HUDKind kind;
        const char* text;
        bool posted;
    };
    // Each row gives an error code, the HUD it should show (None meaning nothing), and whether the
    // pay-success notification is posted. Only code 0 posts. Code -2 and the unlisted code 7 show
    // nothing.
    const Case cases[] = {
        { 0, HUDKind::Success, "支付结果: 成功!", true },
        { -1, HUDKind::Error, "支付结果: 失败!", false },
        { -2, HUDKind::None, "", false },
        { -3, HUDKind::Error, "发送失败", false },
        { -4, HUDKind::Error, "授权失败", false },
        { -5, HUDKind::Error, "微信不支持", false },
        { 7, HUDKind::None, "", false },
    };
    // The server confirms the payment, so a code-0 result leads to the success HUD and
    // notification once settle runs.
    server.reply("PayProcess.ashx", Reply::envelope(1, ""));
    launch();
    settle();
    // A shared int serves only as the observer's identity for addObserver.
    auto observer = std::make_shared<int>(0);
    std::vector<const void*> posters;
    NotificationCenter::defaultCenter().addObserver(observer, PKFreshPaySuccessNotification, nullptr,
        [&posters](const Notification& notification) { posters.push_back(notification.object); });
    // The notification carries the delegate as its ApplicationDelegate base. The pointer is taken
    // through that base so the addresses compare equal even if the base is not at offset zero.
    const void* delegateObject = static_cast<const ApplicationDelegate*>(appDelegate().get());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // HUD, notifications and log are cleared so each code is judged alone.
        HUD::reset();
        posters.clear();
        log->clear();
        // The answer to an order handed to WeChat; without one, a result is
        // nobody's and shows nothing (below).
        PaymentHandOver::begin(PaymentHandOver::App::WeChat, "T1", "2", Money::fromYuan(8));
        // Goes through the form without options, which must still reach the WeChat result
        // handling.
        handOver(WeChatBridge::resultURL(c.code), false);
        // A success is told once the server confirmed it.
        settle();
        if (c.kind == HUDKind::None) {
            EXPECT_TRUE(HUD::history().empty());
        } else {
            ASSERT_EQ(HUD::history().size(), 1u);
            EXPECT_EQ(HUD::history().front(), (HUDMessage { c.kind, c.text }));
        }
        EXPECT_EQ(posters, c.posted ? std::vector<const void*> { delegateObject } : std::vector<const void*> {});
        // Only code -5 writes its message to the log.
        EXPECT_EQ(log->contains("微信不支持"), c.code == -5);
        EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
        // Every code, even one that shows nothing, ends the waiting hand-over.
        EXPECT_TRUE(PaymentHandOver::waiting().empty()) << "a result ends the hand-over";

        // The same result again answers nothing.
        HUD::reset();
        posters.clear();
        // No hand-over is waiting now, so a repeated result finds no payment to answer.
        handOver(WeChatBridge::resultURL(c.code), false);
        EXPECT_TRUE(HUD::history().empty());
        EXPECT_TRUE(posters.empty());
    }

    // Responses other than payment responses are not looked at, whatever
    // their code.
    for (int code : { 0, -1, -5 }) {
        SCOPED_TRACE(code);
        HUD::reset();
        posters.clear();
        // Calls onResp directly with a response of another type, bypassing the URL path entirely.
        WeChatBaseResp other;
        other.type = WeChatBaseResp::Type::Other;
        other.errCode = code;
        appDelegate()->onResp(other);
        runOwnWork();
        EXPECT_TRUE(HUD::history().empty());
        EXPECT_TRUE(posters.empty());
    }
}

TEST_F(Startup, WeChatResultFromWeChatThroughEitherFormReachesTheDelegate)
{
    launch();
    settle();
    // A new hand-over begins before each result, since each result ends the one before it.
    PaymentHandOver::begin(PaymentHandOver::App::WeChat, "T1", "2", Money::fromYuan(8));
    // The options form returns true and shows the failure.
    EXPECT_TRUE(handOver(WeChatBridge::resultURL(-1), true));
    EXPECT_EQ(HUD::text(), "支付结果: 失败!");
    HUD::reset();
    PaymentHandOver::begin(PaymentHandOver::App::WeChat, "T1", "2", Money::fromYuan(8));
    EXPECT_TRUE(handOver(WeChatBridge::resultURL(-3), false));
    EXPECT_EQ(HUD::text(), "发送失败");
    HUD::reset();
    // The form that does not say which app opened this one is taken by the
    // bridge, but its result is nobody's answer.
    PaymentHandOver::begin(PaymentHandOver::App::WeChat, "T1", "2", Money::fromYuan(8));
    // handleOpenURL without a source returns true, yet shows nothing and leaves the hand-over
    // waiting.
    EXPECT_TRUE(appDelegate()->handleOpenURL(WeChatBridge::resultURL(-4)));
    runOwnWork();
    EXPECT_TRUE(HUD::history().empty());
    EXPECT_EQ(PaymentHandOver::waiting().size(), 1u);
}

// URL hand-overs.

TEST_F(Startup, IncomingUrlsGoToTheBridgesTheirHostNames)
{
    // Source is handOver without options, Options is handOver with them, and UrlOnly calls
    // handleOpenURL with no source at all.
    enum class Form { Source, Options, UrlOnly };
    struct Case {
        const char* name;
        std::string url;
        Form form;
        bool answer;
        bool alipaySeesIt;
    };
    launch();
    settle();
    std::string safepay = "zudozizaraVI://safepay/?resultStatus=9000&memo=&result=";
    // Only the options form answers true, for any host. Alipay sees only safepay URLs, and only
    // through a form that names the source.
    const Case cases[] = {
        { "safepay, source form", safepay, Form::Source, false, true },
        { "safepay, options form", safepay, Form::Options, true, true },
        { "safepay, URL-only form", safepay, Form::UrlOnly, false, false },
        { "other host, source form", "zudozizaraVI://platformapi/?x=1", Form::Source, false, false },
        { "other host, options form", "zudozizaraVI://platformapi/?x=1", Form::Options, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AlipayBridge::Result> results;
        // What the WeChat bridge had been shown when the Alipay result came.
        std::vector<std::string> weChatSawBefore;
        // Registers the Alipay callback, which records each result and what the WeChat bridge had
        // handled by that moment.
        AlipayBridge::payOrder("order", "zudozizaraVI", [&results, &weChatSawBefore](const AlipayBridge::Result& result) {
            results.push_back(result);
            weChatSawBefore = WeChatBridge::handledURLs();
        });
        log->clear();
        // The WeChat bridge is reset and registered again so handledURLs holds only this case's
        // URL.
        WeChatBridge::reset();
        WeChatBridge::registerApp(AppDelegate::kWeChatAppId, AppDelegate::kWeChatDescription);
        bool answer = c.form == Form::UrlOnly ? appDelegate()->handleOpenURL(c.url) : handOver(c.url, c.form == Form::Options);
        runOwnWork();
        EXPECT_EQ(answer, c.answer);
        // The WeChat bridge sees every URL, once.
        EXPECT_EQ(WeChatBridge::handledURLs(), std::vector<std::string> { c.url });
        ASSERT_EQ(results.size(), c.alipaySeesIt ? 1u : 0u);
        if (c.alipaySeesIt) {
            EXPECT_EQ(results.front().at("resultStatus"), "9000");
            // The newer form asks the WeChat bridge first, the older one last.
            EXPECT_EQ(weChatSawBefore, c.form == Form::Options ? std::vector<std::string> { c.url } : std::vector<std::string> {});
        }
        // Only the older form writes the host to the log.
        EXPECT_EQ(log->contains(c.url.find("safepay") != std::string::npos ? "safepay" : "platformapi"), c.form == Form::Source);
        EXPECT_TRUE(HUD::history().empty());
        // Cleared so the next case's payOrder callback is the only one waiting.
        AlipayBridge::reset();
    }
}

TEST_F(Startup, AnAlipayResultWithNoPaymentWaitingIsOnlyLogged)
{
    launch();
    settle();
    // A "6001" result with no payment waiting still returns true. It is only written to the log.
    EXPECT_TRUE(handOver(AlipayBridge::resultURL("6001", "zudozizaraVI"), true));
    EXPECT_TRUE(log->contains("result = "));
    EXPECT_TRUE(log->contains("6001"));
    EXPECT_TRUE(HUD::history().empty());
    EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
}

// What else the system hands the app.

TEST_F(Startup, PushTokenAndNotificationsGoToThePushClientAndShowNothing)
{
    launch();
    settle();
    // A token and a notification arrive through the application. A third notification goes
    // straight to the delegate with a completion handler.
    Application::shared().deliverDeviceToken("a1b2c3");
    Application::shared().deliverRemoteNotification({ { "aps", std::string("hello") } });
    std::vector<BackgroundFetchResult> fetched;
    appDelegate()->didReceiveRemoteNotification({ { "id", std::string("7") } },
        [&fetched](BackgroundFetchResult result) { fetched.push_back(result); });
    runOwnWork();

    EXPECT_EQ(PushService::deviceToken(), "a1b2c3");
    // Both notifications reach the push client in the order they were delivered.
    ASSERT_EQ(PushService::notifications().size(), 2u);
    EXPECT_EQ(PushService::notifications()[0].at("aps"), "hello");
    EXPECT_EQ(PushService::notifications()[1].at("id"), "7");
    // The completion handler is called once, with NewData.
    EXPECT_EQ(fetched, std::vector<BackgroundFetchResult> { BackgroundFetchResult::NewData });
    EXPECT_TRUE(HUD::history().empty());
    EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
}

TEST_F(Startup, TheMapServiceIsToldOfTheTripsToTheBackground)
{
    launch();
    settle();
    // Resigning active puts the map manager in the background, and becoming active brings it back.
    appDelegate()->willResignActive();
    EXPECT_TRUE(MapManager::isInBackground());
    appDelegate()->didBecomeActive();
    EXPECT_FALSE(MapManager::isInBackground());
}

// Log-out.

TEST_F(Startup, LogOutWithScreensStackedShowsAFreshHomeWithoutBackButton)
{
    signIn();
    server.reply("GetUserInfo.ashx", Reply::envelope(1, Json::array({ storedUser("老用户") })));
    launch();
    settle();
    // Held weakly so the test itself does not keep the old home alive, which the final check
    // relies on.
    std::weak_ptr<ViewController> oldHome = topScreen();
    // The first screen is pushed and popped, then JTTestCarVC is pushed, so more than one screen
    // has been on the stack before log-out.
    ASSERT_TRUE(tap("临牌购买"));
    ASSERT_TRUE(back());
    ASSERT_TRUE(tap("代验车"));
    ASSERT_EQ(stack(), (std::vector<std::string> { "JTHomeVC", "JTTestCarVC" }));
    // The old home's own requests land before the count starts over.
    settle();
    // Request counts start from zero, so only the new home's requests are counted below.
    server.clear();

    // The account is cleared before loginOut. The new home then has no user to fetch, hence no
    // GetUserInfo request.
    KLAccountTool::SaveAccount(nullptr);
    appDelegate()->loginOut();
    settle();

    EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
    EXPECT_NE(topScreen(), oldHome.lock());
    // The fresh root's navigation bar must show no back button and no left item.
    auto bar = snapshot().bar;
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->showsBackButton());
    EXPECT_FALSE(topScreen()->navigationItem().leftBarButtonItem());
    // The new home starts over: its own banner, notice and price requests.
    EXPECT_EQ(server.count("GetBanners.ashx"), 1u);
    EXPECT_EQ(server.count("GetNoticeList.ashx"), 1u);
    EXPECT_EQ(server.count("GetPrices.ashx"), 1u);
    EXPECT_EQ(server.count("GetUserInfo.ashx"), 0u);
    // The old stack and its screens are gone, carousel timer and all.
    EXPECT_TRUE(oldHome.expired());
}

TEST_F(Startup, ANewRootWhileSignedInKeepsTheAccount)
{
    // Skipping the profile completion replaces the root without signing out.
    signIn("老用户");
    // The server returns the same user, so the home screen's refresh keeps the account as it was.
    server.reply("GetUserInfo.ashx", Reply::envelope(1, Json::array({ storedUser("老用户") })));
    launch();
    settle();
    ASSERT_TRUE(tap("代验车"));
    server.clear();

    // Called with the account still stored, so replacing the root must not clear it.
    appDelegate()->loginOut();
    settle();

    EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
    ASSERT_TRUE(KLAccountTool::GetAccount());
    EXPECT_EQ(KLAccountTool::GetAccount()->UserID, "42");
    // The new home refreshes the user on its first appearance.
    EXPECT_EQ(server.count("GetUserInfo.ashx"), 1u);
    // The new root still pushes screens as the old one did.
    ASSERT_TRUE(tap("代验车"));
    EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC", "JTTestCarVC" }));
}

TEST_F(Startup, ReplacedHomeScreensLeaveOnlyTheNewCarouselTurning)
{
    launch();
    settle();
    // The timers alive with a single home screen, that home's carousel timer among them.
    auto timersWithOneHome = RunLoop::main().liveTimers();
    for (int i = 0; i < 3; ++i)
        appDelegate()->loginOut();
    settle();
    // Moves the clock on past carousel turns, so any timer left behind would still be counted as
    // live.
    advance(10);
    // The same timers as with one home: none of the replaced screens' timers remain.
    EXPECT_EQ(RunLoop::main().liveTimers(), timersWithOneHome);
}

}
