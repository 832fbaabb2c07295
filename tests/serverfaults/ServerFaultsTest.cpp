// The main roads against a server that fails in every way a network path
// can make it fail: nothing listening, an error status, an HTML page, a
// refusal, a Result of the wrong type, records of nulls, a reply nested far
// deeper than any real one, an answer too late. Whatever comes, the app
// neither crashes nor hangs, leaves no progress message up, tells the user
// where the road tells anything, and the stored account and area cache are
// what they were when the app starts again on the same data folder.

#include "support/app/AppTester.h"

#include "account/LoginVC.h"
#include "base/FHMessageTool.h"
#include "app/JTHomeVC.h"
#include "base/KLAccountTool.h"
#include "base/PKConfig.h"
#include "base/PKRequestTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "vehicles/JTMyCarVC.h"
#include "base/JTPricesTool.h"
#include "payment/JTMyOrderVC.h"
#include "payment/JTWalletVC.h"
#include "payment/KMGoToPayVC.h"
#include "platform/ui/HUD.h"
#include "services/JTBuyTemporaryLicenseVC.h"
#include "services/JTEndorsementsVC.h"
#include "services/JTQueryTrafficViolationsVC.h"
#include "vehicles/JTAddCarVC.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

enum class Fault { Refused, ServerError, HtmlPage, Refusal, WrongResultType, NullFields, DeepNesting, TooLate };

// What the broken handler answers when it works: a list of records, a text
// (a message or an order number), or the violation query's own envelope.
enum class Shape { List, Text, Query };

struct FaultCase {
    const char* name;
    Fault fault;
};

const FaultCase kFaults[] = {
    { "connection refused", Fault::Refused },
    { "HTTP 500", Fault::ServerError },
    { "HTML body", Fault::HtmlPage },
    { "Code 0", Fault::Refusal },
    { "Result of the wrong type", Fault::WrongResultType },
    { "null fields", Fault::NullFields },
    { "100,000-level nesting", Fault::DeepNesting },
    { "a reply past the time-out", Fault::TooLate },
};

// A record whose every field any of these roads reads is null.
Json nullRecord()
{
    Json record = Json::object();
    for (const char* name : { "UserID", "UserName", "UserNickName", "UserWalletMoney", "LevelInfo", "id", "province", "city",
             "lsprefix", "lsnum", "carorg", "CarID", "CarNo", "CarEngineNo", "CarFrameNo", "ServicePhoneNumber", "PriceValidateCarSH" })
        record[name] = nullptr;
    return record;
}

Json storedUser()
{
    return { { "UserID", "42" }, { "UserName", "13800000000" }, { "UserNickName", "老用户" }, { "UserWalletMoney", "12.50" } };
}

class ServerFaults : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        answerEverythingWell();
    }

    void prepareApp() override
    {
        auto area = std::make_shared<JTCarHouseModel>();
        area->id = "1";
        area->province = "上海";
        area->city = "上海";
        area->lsprefix = "沪";
        area->lsnum = "A";
        area->carorg = "shanghai";
        FHMessageTool::addData({ area });
    }

    void answerEverythingWell()
    {
        server.reply("GetTrafficAdminList.ashx", Reply::envelope(1, Json::array()));
        server.reply("GetPrices.ashx", Reply::envelope(1, Json::array()));
        server.reply("getservicephone.ashx", Reply::envelope(1, Json::array()));
        server.reply("GetBanners.ashx", Reply::envelope(1, Json::array()));
        server.reply("GetNoticeList.ashx", Reply::envelope(1, Json::array()));
        server.reply("GetUserInfo.ashx", Reply::envelope(1, Json::array({ storedUser() })));
        server.reply("GetCarList.ashx", Reply::envelope(1, Json::array()));
    }

    void signIn() { KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(storedUser())); }

    // Makes `handlers` fail with `fault`; with nothing listening, all of them.
    void breakServer(Fault fault, const std::vector<std::string>& handlers, Shape shape = Shape::List)
    {
        if (fault == Fault::Refused) {
            setServerBaseURL("http://127.0.0.1:1/");
            return;
        }
        if (fault == Fault::TooLate)
            HttpClient::setDefaultTimeout(0.3);
        for (const auto& handler : handlers)
            server.reply(handler, replyFor(fault, shape));
    }

    static Reply replyFor(Fault fault, Shape shape)
    {
        switch (fault) {
        case Fault::ServerError: return Reply::withStatus(500, "Internal Server Error");
        case Fault::HtmlPage: return Reply::raw("<html><body><h1>502 Bad Gateway</h1></body></html>");
        case Fault::Refusal: return Reply::envelope(0, "");
        case Fault::WrongResultType:
            return Reply::envelope(1, shape == Shape::Text ? Json { { "Result", Json::array({ 1 }) } } : Json("not what was asked for"));
        case Fault::NullFields:
            if (shape == Shape::Text)
                return Reply::envelope(1, nullptr);
            if (shape == Shape::Query)
                return Reply::json({ { "status", nullptr }, { "msg", nullptr }, { "result", nullptr } });
            return Reply::envelope(1, Json::array({ nullRecord() }));
        case Fault::DeepNesting: return Reply::raw(deeplyNested());
        case Fault::TooLate: return Reply::envelope(1, Json::array()).delayed(3);
        case Fault::Refused: break;
        }
        return Reply::withStatus(500);
    }

    // {"Code":1,"Result":[[[...]]]}, 100,000 lists deep: about 200 KB.
    static std::string deeplyNested()
    {
        constexpr std::size_t depth = 100000;
        return R"({"Code":1,"Result":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
    }

    // The app goes away and starts again on the same data folder.
    void restart()
    {
        Application::shared().reset();
        settle();
        HttpClient::setDefaultTimeout(10);
        setServerBaseURL(server.baseURL());
        answerEverythingWell();
        FHMessageTool::closeDatabase();
        UserDefaults::standard().reload();
    }

    void expectNothingLeftUp()
    {
        EXPECT_FALSE(hud().visible && hud().kind == HUDKind::Progress) << hud().text;
    }

    void expectStoredStateKept(bool signedIn)
    {
        auto account = KLAccountTool::GetAccount();
        if (signedIn) {
            ASSERT_TRUE(account);
            EXPECT_EQ(*account, *recordFromJson<JTUserModel>(storedUser()));
        } else {
            EXPECT_FALSE(account);
        }
        auto areas = FHMessageTool::allData();
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_EQ(areas[0]->id, "1");
        EXPECT_EQ(areas[0]->carorg, "shanghai");
    }
};

TEST_F(ServerFaults, Launch)
{
    for (const auto& c : kFaults) {
        SCOPED_TRACE(c.name);
        signIn();
        breakServer(c.fault,
            { "GetTrafficAdminList.ashx", "GetPrices.ashx", "getservicephone.ashx", "GetBanners.ashx", "GetNoticeList.ashx",
                "GetUserInfo.ashx" });
        launch();
        settle();
        EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
        expectNothingLeftUp();
        // The launch's requests show nothing, whatever happens to them.
        EXPECT_FALSE(hud().visible) << hud().text;
        restart();
        expectStoredStateKept(true);
        startOver();
    }
}

TEST_F(ServerFaults, SignIn)
{
    for (const auto& c : kFaults) {
        SCOPED_TRACE(c.name);
        launch();
        settle();
        ASSERT_TRUE(tapImage("home_03"));
        ASSERT_TRUE(topScreenIs<LoginVC>());
        ASSERT_TRUE(type("请输入您的手机号", "13800000000"));
        ASSERT_TRUE(type("请输入密码", "123456"));
        breakServer(c.fault, { "Login.ashx" });
        ASSERT_TRUE(tap("登    录"));
        settle();
        expectNothingLeftUp();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, "登入失败");
        advance(2);
        EXPECT_TRUE(topScreenIs<LoginVC>());
        restart();
        expectStoredStateKept(false);
        startOver();
    }
}

TEST_F(ServerFaults, MyCars)
{
    for (const auto& c : kFaults) {
        SCOPED_TRACE(c.name);
        signIn();
        launch();
        settle();
        ASSERT_TRUE(tapImage("home_03"));
        breakServer(c.fault, { "GetCarList.ashx" });
        ASSERT_TRUE(tap("我的车辆"));
        settle();
        EXPECT_TRUE(topScreenIs<JTMyCarVC>());
        expectNothingLeftUp();
        restart();
        expectStoredStateKept(true);
        startOver();
    }
}

// A reply that came whole up to the size limit and went on is no lost
// network: on every screen the user reads, once, that the server sent too
// much. A list screen says so on its network-failure overlay (whose reload
// button stays), with no notice on top; a screen that tells its failures
// with a message shows the notice in place of its own text.
TEST_F(ServerFaults, AReplyPastTheSizeLimitIsToldOnceOnEveryScreen)
{
    const std::string tooLarge = R"({"Code":1,"Result":")" + std::string(PKRequestTool::kMaxReplyBytes, 'x') + "\"}";
    const std::string car = R"({"Code":1,"Result":[{"CarID":"101","CarNo":"沪A12345","CarEngineNo":"A8B3C1D2",)"
                            R"("CarFrameNo":"LSVAB2BF5EN123456","CarType":"小型车","carorg":"shanghai","CarDLicensePicNo":"1"}]})";
    struct Case {
        const char* name;
        // Opens the screen; the handler then answers too much.
        std::function<void()> open;
        const char* handler;
        std::function<void()> ask;
        bool onTheOverlay;
    };
    const Case cases[] = {
        { "my cars", [&] { ASSERT_TRUE(tapImage("home_03")); }, "GetCarList.ashx", [&] { ASSERT_TRUE(tap("我的车辆")); }, true },
        { "violation list",
            [&] {
                server.reply("GetCarList.ashx", Reply::raw(car));
                server.reply("getTraffic.ashx", Reply::json({ { "status", 0 }, { "result", { { "list", Json::array() } } } }));
                ASSERT_TRUE(tapImage("home_08"));
                settle();
                advance(2);
                settle();
                ASSERT_TRUE(tap("沪A12345"));
                settle();
                ASSERT_TRUE(tap("违章查询"));
                settle();
                ASSERT_TRUE(topScreenIs<JTEndorsementsVC>());
            },
            "getTraffic.ashx", [&] { ASSERT_TRUE(pullDown()); }, true },
        { "order list",
            [&] {
                ASSERT_TRUE(tapImage("home_03"));
                ASSERT_TRUE(tap("我的订单"));
                settle();
            },
            "GetTrafficOrderList.ashx", [&] { ASSERT_TRUE(pullDown()); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn();
        launch();
        settle();
        c.open();
        server.reply(c.handler, Reply::raw(tooLarge, "text/html"));
        HUD::reset();
        c.ask();
        settle();
        expectNothingLeftUp();
        EXPECT_FALSE(isShown("网络请求失败")) << screenText();
        if (c.onTheOverlay) {
            EXPECT_TRUE(isShown("服务器返回的数据过大")) << screenText();
            EXPECT_TRUE(isShown("重新加载")) << screenText();
            EXPECT_TRUE(HUD::history().empty()) << hud().text;
        } else {
            EXPECT_EQ(hud().kind, HUDKind::Error);
            EXPECT_EQ(hud().text, "服务器返回的数据过大");
            EXPECT_FALSE(isShown("重新加载")) << screenText();
        }
        // The overlay's reload asks again, and a reply that fits is shown.
        if (c.onTheOverlay) {
            server.reply(c.handler, std::string(c.handler) == "GetCarList.ashx" ? Reply::raw(car)
                                                                                : Reply::json({ { "status", 0 }, { "result", { { "list", Json::array() } } } }));
            ASSERT_TRUE(tap("重新加载"));
            settle();
            EXPECT_FALSE(isShown("服务器返回的数据过大")) << screenText();
            EXPECT_FALSE(isShown("重新加载")) << screenText();
        }
        restart();
        expectStoredStateKept(true);
        startOver();
    }
}

// The faults that never reach the road's own reading of a reply: the
// transfer fails, or what came is no envelope it can read.
bool failsInTransport(Fault fault)
{
    switch (fault) {
    case Fault::Refused:
    case Fault::ServerError:
    case Fault::HtmlPage:
    case Fault::DeepNesting:
    case Fault::TooLate:
        return true;
    default:
        return false;
    }
}

class ServerFaultsOnTheWay : public ServerFaults {
protected:
    void expectOnlyMessage(HUDKind kind, const std::string& text)
    {
        ASSERT_EQ(HUD::history().size(), 1u) << hud().text;
        EXPECT_EQ(HUD::history()[0].kind, kind);
        EXPECT_EQ(HUD::history()[0].text, text);
    }

    // The temporary-plate form of a signed-in user, opened from the home
    // screen and filled in up to "去支付": ID card and address from the
    // server, a price of 10 yuan, the three photos.
    void fillTemporaryPlateOrder(const std::function<void()>& beforeOpening = {})
    {
        server.reply("GetIDCard.ashx", Reply::envelope(1, Json::array({ { { "IDCardID", "7" }, { "IDCardUserID", "42" }, { "IDCardNo", "310101199001011234" } } })));
        server.reply("GetDefaultAddress.ashx",
            Reply::envelope(1, Json::array({ { { "AddressID", "3" }, { "AddressUserName", "张三" }, { "AddressTel", "13900000000" },
                                   { "AddressLocation1", "上海市" }, { "AddressLocation2", "上海市" }, { "AddressLocation3", "浦东新区" },
                                   { "AddressLocationDetail", "世纪大道1号" }, { "AddressIfDefault", "1" } } })));
        signIn();
        launch();
        settle();
        auto prices = JTPricesTool::sharedInstance();
        prices->PriceTempLicenseSH = "10";
        prices->PriceTempLicenseOther = "20";
        prices->PriceTempLicenseAdd = "5";
        if (beforeOpening)
            beforeOpening();
        ASSERT_TRUE(tap("临牌购买"));
        settle();
        ASSERT_TRUE(topScreenIs<JTBuyTemporaryLicenseVC>());
        for (const char* row : { "交强险第三联", "购车发票扫描件", "出厂合格证/入关证明" }) {
            ASSERT_TRUE(tap(row));
            ASSERT_TRUE(answerSheet("相册"));
            settle();
            ASSERT_TRUE(pickPhoto());
            settle();
        }
    }

    // The user centre of a signed-in user, as the home screen's right bar
    // button opens it.
    void openUserCentre()
    {
        signIn();
        launch();
        settle();
        ASSERT_TRUE(tapImage("home_03"));
        settle();
    }
};

TEST_F(ServerFaultsOnTheWay, AddCar)
{
    for (const auto& c : kFaults) {
        SCOPED_TRACE(c.name);
        openUserCentre();
        ASSERT_TRUE(tap("我的车辆"));
        settle();
        ASSERT_TRUE(tapImage("address_02"));
        settle();
        ASSERT_TRUE(topScreenIs<JTAddCarVC>());
        ASSERT_TRUE(type("请输入车牌号", "A12345"));
        ASSERT_TRUE(type("请输入完整的发动机号", "A8B3C1"));
        ASSERT_TRUE(type("请输入完整的车架号", "LSVAB2BF5E"));
        ASSERT_TRUE(endEditing());
        breakServer(c.fault, { "AddCar.ashx" }, Shape::Text);
        HUD::reset();
        ASSERT_TRUE(tap("添加车辆"));
        settle();
        expectNothingLeftUp();
        if (c.fault == Fault::WrongResultType || c.fault == Fault::NullFields) {
            // Code 1 says the car was added, whatever else came with it.
            EXPECT_EQ(hud().kind, HUDKind::Success);
            EXPECT_TRUE(topScreenIs<JTMyCarVC>());
        } else {
            EXPECT_EQ(hud().kind, HUDKind::Error);
            EXPECT_EQ(hud().text, "添加车辆失败！");
            EXPECT_TRUE(topScreenIs<JTAddCarVC>());
        }
        restart();
        expectStoredStateKept(true);
        startOver();
    }
}

// The home screen's violation entry asks for the cars first, under a
// progress message; whatever fails, the message goes and says so.
TEST_F(ServerFaultsOnTheWay, ViolationEntryCarList)
{
    for (const auto& c : kFaults) {
        SCOPED_TRACE(c.name);
        signIn();
        launch();
        settle();
        breakServer(c.fault, { "GetCarList.ashx" });
        HUD::reset();
        ASSERT_TRUE(tapImage("home_08"));
        settle();
        advance(2);
        settle();
        expectNothingLeftUp();
        if (c.fault == Fault::NullFields) {
            // A car of nulls is still a car: the list opens, nothing is said.
            EXPECT_TRUE(topScreenIs<JTQueryTrafficViolationsVC>());
            EXPECT_FALSE(hud().visible) << hud().text;
        } else {
            EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
            EXPECT_EQ(hud().kind, HUDKind::Error);
            EXPECT_EQ(hud().text, JTHomeVC::kCarListFailureText);
        }
        restart();
        expectStoredStateKept(true);
        startOver();
    }
}

TEST_F(ServerFaultsOnTheWay, ViolationQuery)
{
    for (const auto& c : kFaults) {
        SCOPED_TRACE(c.name);
        server.reply("GetCarList.ashx",
            Reply::envelope(1, Json::array({ { { "CarID", "101" }, { "CarNo", "沪A12345" }, { "CarEngineNo", "A8B3C1D2" },
                                   { "CarFrameNo", "LSVAB2BF5EN123456" }, { "CarType", "小型车" }, { "QueryProvince", "上海" },
                                   { "carorg", "shanghai" }, { "CarDLicensePicNo", "20160301090507123" } } })));
        server.reply("getTraffic.ashx", Reply::json({ { "status", 0 }, { "msg", "查询成功" }, { "result", { { "list", Json::array() } } } }));
        signIn();
        launch();
        settle();
        ASSERT_TRUE(tapImage("home_08"));
        settle();
        advance(2);
        settle();
        ASSERT_TRUE(topScreenIs<JTQueryTrafficViolationsVC>());
        ASSERT_TRUE(tap("沪A12345"));
        settle();
        ASSERT_TRUE(tap("违章查询"));
        settle();
        ASSERT_TRUE(topScreenIs<JTEndorsementsVC>());
        breakServer(c.fault, { "getTraffic.ashx" }, Shape::Query);
        HUD::reset();
        ASSERT_TRUE(pullDown());
        settle();
        expectNothingLeftUp();
        if (failsInTransport(c.fault)) {
            EXPECT_TRUE(isShown("重新加载"));
            EXPECT_TRUE(HUD::history().empty());
        } else {
            // Never the text of a query that found nothing.
            expectOnlyMessage(HUDKind::Error, "违章查询失败");
        }
        EXPECT_FALSE(topScreenAs<JTEndorsementsVC>()->refreshHeader()->isRefreshing());
        restart();
        expectStoredStateKept(true);
        startOver();
    }
}

TEST_F(ServerFaultsOnTheWay, ServiceOrderToThePaymentScreen)
{
    for (const auto& c : kFaults) {
        SCOPED_TRACE(c.name);
        fillTemporaryPlateOrder();
        breakServer(c.fault, { "AddTempLicense.ashx" }, Shape::Text);
        HUD::reset();
        ASSERT_TRUE(tap("去支付"));
        settle();
        expectNothingLeftUp();
        // No order number, no payment screen.
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, "生成订单失败");
        EXPECT_TRUE(topScreenIs<JTBuyTemporaryLicenseVC>());
        restart();
        expectStoredStateKept(true);
        startOver();
    }
}

// The form's own loads (ID card, default address) failing: the form stays
// usable and orders nothing on an ID card or address it never received.
TEST_F(ServerFaultsOnTheWay, ServiceFormLoads)
{
    for (const auto& c : kFaults) {
        SCOPED_TRACE(c.name);
        server.reply("AddTempLicense.ashx", Reply::envelope(1, "T20161212001"));
        fillTemporaryPlateOrder([&] { breakServer(c.fault, { "GetIDCard.ashx", "GetDefaultAddress.ashx" }); });
        expectNothingLeftUp();
        HUD::reset();
        ASSERT_TRUE(tap("去支付"));
        settle();
        expectNothingLeftUp();
        EXPECT_EQ(server.count("AddTempLicense.ashx"), 0u);
        EXPECT_TRUE(topScreenIs<JTBuyTemporaryLicenseVC>());
        EXPECT_EQ(hud().kind, HUDKind::Error);
        restart();
        expectStoredStateKept(true);
        startOver();
    }
}

// The order made, the payment screen pays it from the wallet balance.
TEST_F(ServerFaultsOnTheWay, ServiceOrderPaidFromTheBalance)
{
    for (const auto& c : kFaults) {
        SCOPED_TRACE(c.name);
        server.reply("AddTempLicense.ashx", Reply::envelope(1, "T20161212001"));
        fillTemporaryPlateOrder();
        ASSERT_TRUE(tap("去支付"));
        settle();
        auto pay = topScreenAs<KMGoToPayVC>();
        ASSERT_TRUE(pay);
        ASSERT_TRUE(tap("@add_02", in("账户余额")));
        breakServer(c.fault, { "PayProcess.ashx" }, Shape::Text);
        HUD::reset();
        ASSERT_TRUE(tap("立即支付"));
        settle();
        expectNothingLeftUp();
        ASSERT_EQ(server.count("PayProcess.ashx"), c.fault == Fault::Refused ? 0u : 1u);
        if (auto sent = server.last("PayProcess.ashx")) {
            EXPECT_EQ(sent->field("PayMethod"), "3");
            EXPECT_EQ(sent->field("OrderNo"), "T20161212001");
        }
        if (c.fault == Fault::WrongResultType || c.fault == Fault::NullFields) {
            // Code 1 is the payment made, whatever came with it.
            EXPECT_EQ(stack(), std::vector<std::string> { "JTHomeVC" });
        } else {
            EXPECT_TRUE(topScreenIs<KMGoToPayVC>());
            EXPECT_EQ(hud().kind, HUDKind::Error);
            EXPECT_EQ(hud().text, "支付失败");
        }
        restart();
        expectStoredStateKept(true);
        startOver();
    }
}

TEST_F(ServerFaultsOnTheWay, OrderList)
{
    for (const auto& c : kFaults) {
        SCOPED_TRACE(c.name);
        openUserCentre();
        ASSERT_TRUE(tap("我的订单"));
        settle();
        ASSERT_TRUE(topScreenIs<JTMyOrderVC>());
        breakServer(c.fault, { "GetTrafficOrderList.ashx" });
        HUD::reset();
        ASSERT_TRUE(pullDown());
        settle();
        expectNothingLeftUp();
        // A page that is no list is as unreadable as no reply at all.
        if (failsInTransport(c.fault) || c.fault == Fault::WrongResultType) {
            expectOnlyMessage(HUDKind::Error, "获取违章订单失败");
        } else {
            EXPECT_TRUE(HUD::history().empty());
        }
        restart();
        expectStoredStateKept(true);
        startOver();
    }
}

TEST_F(ServerFaultsOnTheWay, Wallet)
{
    for (const auto& c : kFaults) {
        SCOPED_TRACE(c.name);
        openUserCentre();
        ASSERT_TRUE(tap("我的钱包"));
        settle();
        ASSERT_TRUE(topScreenIs<JTWalletVC>());
        ASSERT_EQ(topScreenAs<JTWalletVC>()->money()->text(), "    余额  12.50元");
        breakServer(c.fault, { "GetUserInfo.ashx", "GetWalletList.ashx" });
        HUD::reset();
        // Each appearance refreshes the user; a pull reloads the records.
        ASSERT_TRUE(back());
        settle();
        ASSERT_TRUE(tap("我的钱包"));
        settle();
        ASSERT_TRUE(pullDown());
        settle();
        expectNothingLeftUp();
        // The wallet tells nothing of failures, and keeps the balance it had.
        EXPECT_TRUE(HUD::history().empty());
        EXPECT_EQ(topScreenAs<JTWalletVC>()->money()->text(), "    余额  12.50元");
        restart();
        expectStoredStateKept(true);
        startOver();
    }
}

}
