// The violation query against the local operator server: its own envelope
// reaches the screen, a car without violations empties the list, and a
// query the server cannot answer shows the server's message.

#include "support/app/AppTester.h"

#include "ViolationsSupport.h"
#include "services/JTEndorsementsVC.h"
#include "base/KLAccountTool.h"
#include "base/PKConfig.h"
#include "base/PKViewController.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "server/OperatorServer.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace violations;

namespace {

class SandboxViolations : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        sandbox.start();
        setServerBaseURL(sandbox.baseURL());
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "1" } }));
    }

    std::shared_ptr<JTEndorsementsVC> open(std::shared_ptr<JTMyCarListModel> car)
    {
        auto screen = std::make_shared<JTEndorsementsVC>(TableViewStyle::Grouped);
        screen->setModel(car);
        screen->setTitle(car->CarNo.str());
        show(std::make_shared<PKViewController>())->pushViewController(screen, true);
        settle();
        return screen;
    }

    server::OperatorServer sandbox;
};

TEST_F(SandboxViolations, AKnownCarListsItsSeededViolations)
{
    auto screen = open(shanghaiCar());
    ASSERT_EQ(screen->dataArray().size(), 2u);
    EXPECT_TRUE(isShown("违章 1"));
    EXPECT_TRUE(isShown("延安高架路成都北路匝道"));
    EXPECT_EQ(screen->rowAt<JTEndorsementsListModel>(0)->price.str(), "200");
    EXPECT_FALSE(isShown("重新加载"));
}

TEST_F(SandboxViolations, OutcomesOfOtherCars)
{
    struct Case {
        const char* name;
        const char* plate;
        const char* carorg; // nullptr: none
        HUDMessage message;
    };
    std::vector<Case> cases = {
        // The seed lists this plate with no violations; unlisted plates get
        // the seed's violations of every other car.
        { "a car without violations", "沪B00000", "shanghai", {} },
        { "a query without an area", "沪B00001", nullptr, { HUDKind::Error, "查询地区有误" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HUD::reset();
        auto car = shanghaiCar();
        car->CarNo = c.plate;
        car->carorg = c.carorg ? Text(c.carorg) : Text {};
        auto screen = open(car);
        EXPECT_TRUE(screen->dataArray().empty());
        if (c.message.kind == HUDKind::None) {
            EXPECT_TRUE(HUD::history().empty());
        } else {
            EXPECT_EQ(HUD::history(), std::vector<HUDMessage> { c.message });
        }
    }
}

}
