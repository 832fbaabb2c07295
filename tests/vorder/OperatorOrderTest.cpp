// The order screen against the local operator server: the order it sends is
// one the server accepts, and a form the server cannot use is refused.

#include "support/app/AppTester.h"

#include "base/JTPricesTool.h"
#include "base/KLAccountTool.h"
#include "base/PKConfig.h"
#include "payment/JTMyOrderVC.h"
#include "payment/JTTrafficOrderDetailVC.h"
#include "payment/KMGoToPayVC.h"
#include "services/JTEndorsementsVC.h"
#include "services/JTTrafficDetailVC.h"
#include "services/JTTrafficListVC.h"
#include "server/OperatorServer.h"
#include "services/JTDealEndorsementsVC.h"
#include "services/JTEndorsementsListModel.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class OperatorOrder : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        JTPricesTool::resetSharedInstance();
        operatorServer.start();
        setServerBaseURL(operatorServer.baseURL());
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "1" }, { "HaveDriveLicense", "1" },
            { "LevelInfo", Json::array({ { { "LevelID", "1" }, { "LevelDiscount", "0.9" } } }) } }));
    }
    void TearDown() override
    {
        AppTester::TearDown();
        operatorServer.stop();
        JTPricesTool::resetSharedInstance();
    }

    void openOrder(std::vector<std::shared_ptr<JTEndorsementsListModel>> violations)
    {
        auto order = std::make_shared<JTDealEndorsementsVC>();
        order->setMoney("200");
        order->setCarModel(recordFromJson<JTMyCarListModel>(Json { { "CarID", "101" }, { "CarNo", "沪A12345" } }));
        order->setEndorsementsArr(std::move(violations));
        auto nav = show(std::make_shared<PKViewController>());
        nav->pushViewController(order, true);
        settle();
    }

    server::OperatorServer operatorServer;
};

TEST_F(OperatorOrder, TheServerAcceptsTheOrderAndPaymentGetsItsNumber)
{
    openOrder({ recordFromJson<JTEndorsementsListModel>(Json { { "illegalid", "1" }, { "time", "2016-05-01 08:30:00" }, { "price", "200" } }) });
    ASSERT_TRUE(tap("去支付"));
    settle();
    ASSERT_TRUE(topScreenIs<KMGoToPayVC>());
    EXPECT_EQ(topScreenAs<KMGoToPayVC>()->orderNo().substr(0, 2), "WZ");
}

TEST_F(OperatorOrder, AnOrderWithoutViolationsIsRefused)
{
    openOrder({});
    ASSERT_TRUE(tap("去支付"));
    settle();
    EXPECT_TRUE(topScreenIs<JTDealEndorsementsVC>());
    EXPECT_EQ(hud().text, "违章处理订单下单失败");
}

// The order's tickets are what the violation query showed: the server's
// violation number (the order named it by its row), and the time and place with their blanks, although the
// order's Data travels without any blank.
TEST_F(OperatorOrder, TicketsInMyOrdersShowTheViolationsAsTheyWereQueried)
{
    auto car = recordFromJson<JTMyCarListModel>(Json { { "CarID", "101" }, { "CarNo", "沪C77777" }, { "CarType", "小型车" },
        { "QueryProvince", "上海" }, { "carorg", "shanghai" }, { "CarEngineNo", "E1234567" }, { "CarDLicensePicNo", "20160301090507123" } });
    auto query = std::make_shared<JTEndorsementsVC>(TableViewStyle::Grouped);
    query->setModel(car);
    auto nav = show(std::make_shared<PKViewController>());
    nav->pushViewController(query, true);
    settle();
    ASSERT_TRUE(isShown("G60 沪昆高速 K12+300"));
    ASSERT_TRUE(tapImage("add_02 #2"));
    ASSERT_TRUE(tap("违章处理"));
    settle();
    ASSERT_TRUE(topScreenIs<JTDealEndorsementsVC>());
    // The order lists it by its row on the list, and names it so to the
    // server, which bills and records its own violation of that row.
    EXPECT_TRUE(isShown("违章 2"));
    ASSERT_TRUE(tap("去支付"));
    settle();
    ASSERT_TRUE(topScreenIs<KMGoToPayVC>());

    auto orders = std::make_shared<JTMyOrderVC>(Image::named("login_09"));
    show(orders);
    settle();
    ASSERT_TRUE(tap("沪C77777"));
    settle();
    ASSERT_TRUE(topScreenIs<JTTrafficOrderDetailVC>());
    ASSERT_TRUE(tap("违章情况"));
    settle();
    ASSERT_TRUE(topScreenIs<JTTrafficListVC>());
    ASSERT_TRUE(tap("违章  3101902"));
    settle();
    ASSERT_TRUE(topScreenIs<JTTrafficDetailVC>());
    for (const char* text : { "3101902", "2016-02-25 14:40:00", "G60 沪昆高速 K12+300", "机动车不按规定停放的", "50" })
        EXPECT_TRUE(isShown(text)) << text;
}

// The server bills only the rows of the violations it listed for the
// plate: an order naming another (or a violation's own id), or one row
// twice, is refused and makes no order.
TEST_F(OperatorOrder, AnOrderOfUnknownOrRepeatedViolationsIsRefused)
{
    Json unknown = Json::array({ { { "illegalid", "3101902" }, { "time", "2016-02-1809:12:00" }, { "price", "100" } } });
    Json known = Json::array({ { { "illegalid", "1" } }, { { "illegalid", "1" } } });
    auto ordersNow = [&] {
        return Json::parse(operatorServer.answer("GetTrafficOrderList.ashx", { { "UserID", "1" }, { "PageNum", "1" } })).at("Result").size();
    };
    auto before = ordersNow();
    for (auto [data, message] : { std::pair { unknown, "违章记录不存在" }, std::pair { known, "违章记录重复" } }) {
        auto reply = Json::parse(operatorServer.answer("GenerateTrafficOrder.ashx",
            { { "UserID", "1" }, { "Speed", "1" }, { "Extra", "0" }, { "lsprefix", "沪" }, { "Isnum", "C77777" }, { "Usercarid", "101" },
                { "Data", data.dump() }, { "Fee", "100" } }));
        EXPECT_EQ(reply.at("Code"), 0) << reply.dump();
        EXPECT_EQ(reply.at("Result"), message);
    }
    EXPECT_EQ(ordersNow(), before);
}

}
