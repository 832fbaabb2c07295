// "违章处理", the list of cars that leads to the violation query: fetched on
// every appearance, a car row leading to its area check with the very
// record, "添加车辆", and what a failed or refused fetch leaves.

#include "support/app/AppTester.h"

#include "services/JTQueryTrafficViolationsVC.h"
#include "vehicles/JTAddCarVC.h"
#include "vehicles/JTChangeCarAreaVC.h"
#include "base/KLAccountTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// Every fetch of the car list goes to this path, so the server's reply, count and last form are
// all read under this key.
constexpr const char* kCars = "GetCarList.ashx";

// The second car, 苏E6B789, becomes row 1 on the list; the first test taps it and compares the
// record it opens against that row.
Json cars()
{
    return Json::array({ { { "CarID", "101" }, { "CarNo", "沪A12345" } }, { { "CarID", "102" }, { "CarNo", "苏E6B789" } } });
}

class ViolationCarList : public AppTester {
protected:
    // Each case starts with account 42 saved, and the fetch sends that id as its only form field.
    void SetUp() override
    {
        AppTester::SetUp();
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" } }));
    }

    // The screen becomes the root of a new navigation controller, which is kept for the test.
    // Settling before returning lets the fetch made on appearance answer before the test reads the
    // rows.
    std::shared_ptr<JTQueryTrafficViolationsVC> open()
    {
        auto list = std::make_shared<JTQueryTrafficViolationsVC>(Image::named("login_09"));
        navigation = show(list);
        settle();
        return list;
    }

    std::shared_ptr<NavigationController> navigation;
};

TEST_F(ViolationCarList, ListsTheUsersCarsAndOpensTheAreaCheckWithTheRowsRecord)
{
    server.reply(kCars, Reply::envelope(1, cars()));
    auto list = open();
    EXPECT_EQ(title(), "违章处理");
    EXPECT_EQ(server.last(kCars)->form, (std::map<std::string, std::string> { { "UserID", "42" } }));
    EXPECT_TRUE(isShown("沪A12345"));
    EXPECT_TRUE(isShown("苏E6B789"));
    // The list has no refresh footer, so pulling down is the only way to fetch again.
    EXPECT_FALSE(list->refreshFooter());

    ASSERT_TRUE(tap("苏E6B789"));
    auto check = topScreenAs<JTChangeCarAreaVC>();
    ASSERT_TRUE(check);
    // The area check holds the same record object as row 1, not a copy, since the records are
    // compared by pointer.
    EXPECT_EQ(check->model(), list->rowAt<JTMyCarListModel>(1));
    settle();

    // Back on the list, the cars are fetched again.
    ASSERT_TRUE(back());
    settle();
    // There are two fetches: one on first appearance and one on coming back.
    EXPECT_EQ(server.count(kCars), 2u);
}

TEST_F(ViolationCarList, AddCarOpensTheFormInQueryMode)
{
    server.reply(kCars, Reply::envelope(1, Json::array()));
    open();
    ASSERT_TRUE(tap("添加车辆"));
    auto form = topScreenAs<JTAddCarVC>();
    ASSERT_TRUE(form);
    EXPECT_EQ(title(), "添加车辆");
    // "3" is the mode string the add form takes for a query, where adding and updating use other
    // values.
    EXPECT_EQ(form->addOrUpdateOrQuery().str(), "3");
    settle();
}

TEST_F(ViolationCarList, AddCarButtonStandsFiftyPointsAboveTheFoot)
{
    server.reply(kCars, Reply::envelope(1, Json::array()));
    open();
    std::shared_ptr<Button> button;
    // The button is found by its title among all views in the window; if several match, the last
    // one found is kept.
    for (auto& view : window()->allDescendants()) {
        if (auto candidate = std::dynamic_pointer_cast<Button>(view); candidate && candidate->currentTitle() == "添加车辆")
            button = candidate;
    }
    ASSERT_TRUE(button);
    double screenHeight = window()->bounds().height();
    // The button's top sits 50 points above the window's foot and it is 40 high, which leaves 10
    // points below it.
    EXPECT_EQ(button->frameInWindow(), (Rect { 10, screenHeight - 50, 300, 40 }));
}

TEST_F(ViolationCarList, AFailedOrRefusedFetchKeepsTheCars)
{
    struct Case {
        const char* name;
        Reply second;
        bool overlay;
    };
    // The two cases fail the second fetch in different ways. A code-0 envelope is a refusal with
    // no overlay, while a 500 reply shows the reload overlay.
    for (const auto& c : { Case { "refused", Reply::envelope(0, "失败"), false }, Case { "transport failure", Reply::withStatus(500), true } }) {
        SCOPED_TRACE(c.name);
        // The first reply fills the list on opening, the second answers the pull-down, and the
        // third answers the overlay's reload, which only the transport-failure case reaches.
        server.replySequence(kCars, { Reply::envelope(1, cars()), c.second, Reply::envelope(1, Json::array()) });
        auto list = open();
        ASSERT_TRUE(pullDown());
        settle();
        // The two cars from the first reply remain after either kind of failure.
        EXPECT_EQ(list->dataArray().size(), 2u);
        EXPECT_EQ(isShown("重新加载"), c.overlay);
        // The header stops refreshing whichever way the fetch failed.
        EXPECT_FALSE(list->refreshHeader()->isRefreshing());
        if (c.overlay) {
            // The overlay's button fetches again; an empty list empties it.
            ASSERT_TRUE(tap("重新加载"));
            settle();
            EXPECT_TRUE(list->dataArray().empty());
            EXPECT_FALSE(isShown("重新加载"));
        }
    }
}

}
