// The app's own request layer against the local operator server: the replies
// pass its content-type and envelope checks and map onto its records.

#include "server/OperatorServer.h"
#include "support/app/AppFixture.h"

#include "base/JTCarHouseModel.h"
#include "base/JTPricesTool.h"
#include "base/JTUserModel.h"
#include "base/PKConfig.h"
#include "base/PKRequestTool.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class AppClientTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        sandbox.start();
        setServerBaseURL(sandbox.baseURL());
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        sandbox.stop();
    }

    server::OperatorServer sandbox;
};

TEST_F(AppClientTest, StartUpFetchesFillThePricesRecord)
{
    JTPricesTool::requestPrices();
    JTPricesTool::requestServicePhone();
    settle();
    auto prices = JTPricesTool::sharedInstance();
    EXPECT_EQ(prices->PriceValidateCarSH, "200.00");
    EXPECT_EQ(prices->PriceOrderAdd, "10.00");
    EXPECT_EQ(prices->ServicePhone, "400-820-1234");
}

TEST_F(AppClientTest, LoginMapsOntoTheUserRecordWithItsLevel)
{
    RecordList<JTUserModel> users;
    int code = -1;
    PKRequestTool::requestWithURL("Login.ashx", { { "UserName", "13800000000" }, { "Password", "123456" } }, ModelClass<JTUserModel>(),
        [&](RecordList<JTUserModel> records, int c) {
            users = std::move(records);
            code = c;
        },
        [](const HttpError& e) { ADD_FAILURE() << e.description; });
    settle();
    ASSERT_EQ(code, 1);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]->UserID, "1");
    EXPECT_FALSE(users[0]->UserPassword.hasValue());
    ASSERT_NE(users[0]->firstLevel(), nullptr);
    EXPECT_EQ(users[0]->firstLevel()->LevelDiscount, "0.9");
}

TEST_F(AppClientTest, AreaListMapsOntoAreaRecords)
{
    RecordList<JTCarHouseModel> areas;
    PKRequestTool::requestWithURL("GetTrafficAdminList.ashx", {}, ModelClass<JTCarHouseModel>(),
        [&](RecordList<JTCarHouseModel> records, int) { areas = std::move(records); }, [](const HttpError& e) { ADD_FAILURE() << e.description; });
    settle();
    ASSERT_FALSE(areas.empty());
    EXPECT_EQ(areas[0]->province, "上海");
    EXPECT_EQ(areas[0]->carorg, "shanghai");
}

TEST_F(AppClientTest, RefusalsReachTheCompletionWithTheirMessage)
{
    struct Case {
        const char* handler;
        Params form;
        const char* message;
    };
    const Case cases[] = {
        { "Login.ashx", { { "UserName", "13800000000" }, { "Password", "000000" } }, "密码错误" },
        { "DeleteCar.ashx", { { "UserID", "1" }, { "CarID", "999" } }, "车辆不存在" },
        { "GetNothing.ashx", { { "UserID", "1" } }, "GetNothing.ashx is not available on this server" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.handler);
        std::string message;
        int code = -1;
        PKRequestTool::requestResultCodeWithURL(c.handler, c.form,
            [&](const Json& result, int resultCode) {
                message = PKRequestTool::resultText(result);
                code = resultCode;
            },
            [](const HttpError& e) { ADD_FAILURE() << e.description; });
        settle();
        EXPECT_EQ(code, 0);
        EXPECT_EQ(message, c.message);
    }
}

}
