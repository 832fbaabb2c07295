// The main roads against a server that fails in every way a network path
// can make it fail: nothing listening, an error status, an HTML page, a
// refusal, a Result of the wrong type, records of nulls, an answer too late.
// Whatever comes, the app neither crashes nor hangs, leaves no progress
// message up, tells the user where the road tells anything, and the stored
// account and area cache are what they were when the app starts again on
// the same data folder.

#include "support/app/AppTester.h"

#include "account/LoginVC.h"
#include "base/FHMessageTool.h"
#include "app/JTHomeVC.h"
#include "base/KLAccountTool.h"
#include "base/PKConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "vehicles/JTMyCarVC.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

enum class Fault { Refused, ServerError, HtmlPage, Refusal, WrongResultType, NullFields, TooLate };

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
    void breakServer(Fault fault, const std::vector<std::string>& handlers)
    {
        if (fault == Fault::Refused) {
            setServerBaseURL("http://127.0.0.1:1/");
            return;
        }
        if (fault == Fault::TooLate)
            HttpClient::setDefaultTimeout(0.3);
        for (const auto& handler : handlers)
            server.reply(handler, replyFor(fault));
    }

    static Reply replyFor(Fault fault)
    {
        switch (fault) {
        case Fault::ServerError: return Reply::withStatus(500, "Internal Server Error");
        case Fault::HtmlPage: return Reply::raw("<html><body><h1>502 Bad Gateway</h1></body></html>");
        case Fault::Refusal: return Reply::envelope(0, "");
        case Fault::WrongResultType: return Reply::envelope(1, "not what was asked for");
        case Fault::NullFields: return Reply::envelope(1, Json::array({ nullRecord() }));
        case Fault::TooLate: return Reply::envelope(1, Json::array()).delayed(3);
        case Fault::Refused: break;
        }
        return Reply::withStatus(500);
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

}
