// The order screen against the local operator server: the order it sends is
// one the server accepts, and a form the server cannot use is refused.

#include "support/app/AppTester.h"

#include "base/JTPricesTool.h"
#include "base/KLAccountTool.h"
#include "base/PKConfig.h"
#include "payment/KMGoToPayVC.h"
#include "sandbox/OperatorServer.h"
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

    sandbox::OperatorServer operatorServer;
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

}
