// "我的车辆" as a user meets it: opened from the user centre, the cars
// fetched on every appearance, the rows, the car information and the add-car
// form it opens, the picker mode that hands a car back, and deleting by
// swipe.

#include "support/app/AppTester.h"
#include "support/app/ListRows.h"

#include "vehicles/JTAddCarVC.h"
#include "vehicles/JTCarInfoVC.h"
#include "vehicles/JTMyCarVC.h"
#include "base/KLAccountTool.h"
#include "account/KMUserCenterVC.h"
#include "platform/shell/Driver.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// Builds one car record as the server's list holds it. Only the id, plate and engine number vary;
// every car shares owner 42, the frame number, the type and the query area, so rows differ only in
// their plate and engine text.
Json car(const std::string& id, const std::string& plate, const std::string& engineNo)
{
    return {
        { "CarID", id }, { "CarUserID", "42" }, { "CarNo", plate }, { "CarEngineNo", engineNo },
        { "CarFrameNo", "LSVAB2BF5EN123456" }, { "CarType", "小型车" }, { "QueryProvince", "上海" }, { "carorg", "shanghai" },
    };
}

// Two cars in server order. The second has an empty engine number, which the list shows as "无", as
// kSecondRow expects.
Json twoCars() { return Json::array({ car("101", "沪A12345", "A8B3C1D2"), car("102", "苏E6B789", "") }); }
// The server's list once car 101 is gone: only the second car is left.
Json oneCar() { return Json::array({ car("102", "苏E6B789", "") }); }

// A car's row as screenText renders it: the plate, then the engine number after "发动机号".
const char* const kFirstRow = "- 沪A12345 | 发动机号 A8B3C1D2";
// An empty engine number appears as "无", so the second car's row reads like this.
const char* const kSecondRow = "- 苏E6B789 | 发动机号 无";

bool screenHasLine(const std::string& screen, const std::string& line)
{
    // The appended newline makes this match a whole line. A longer line that starts with the same
    // text does not count.
    return screen.find(line + "\n") != std::string::npos;
}

// An opener that picks a car, as the service forms do.
class PickingScreen : public PKViewController, public JTMyCarVCDelegate {
public:
    // answers decides whether this opener reports that it takes cars; with false, the tests expect
    // a tap to open the car information instead.
    explicit PickingScreen(bool answers)
        : answers_(answers)
    {
    }
    // Keeps each car handed back, so a test can compare it by identity with the row's own record.
    void JTMyCarVCDidSelectCar(const std::shared_ptr<JTMyCarListModel>& car) override { picked.push_back(car); }
    // The list is expected to ask this before calling JTMyCarVCDidSelectCar; the second picker
    // case relies on that.
    bool answersJTMyCarVCDidSelectCar() const override { return answers_; }
    std::string typeName() const override { return "PickingScreen"; }

    std::vector<std::shared_ptr<JTMyCarListModel>> picked;

private:
    bool answers_;
};

class MyCars : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // Each test starts with the two-car answer. Tests that need another answer replace it
        // after SetUp.
        server.reply("GetCarList.ashx", Reply::envelope(1, twoCars()));
    }

    void prepareApp() override
    {
        // Stores account 42 before the app starts, so every list and delete request is expected to
        // carry UserID 42.
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" } }));
    }

    // As the user centre opens it: back image, title, pushed over `opener`.
    std::shared_ptr<JTMyCarVC> open(std::shared_ptr<PKViewController> opener = std::make_shared<PKViewController>(),
        std::shared_ptr<JTMyCarVCDelegate> delegate = nullptr)
    {
        // login_09 is the back image the user centre passes; later tests look for it again on the
        // back items of pushed screens.
        auto cars = std::make_shared<JTMyCarVC>(Image::named("login_09"));
        // A delegate turns the list into a picker. Only the plain list gets the title, as when the
        // user centre opens it.
        if (delegate)
            cars->setDelegate(std::move(delegate));
        else
            cars->setTitle("我的车辆");
        // Kept so that tests can read the push and pop moves recorded for this stack; each call to
        // open replaces it.
        navigation_ = show(opener);
        navigation_->pushViewController(cars, true);
        // settle lets the fetch made on appearance finish, so a freshly opened list has already
        // sent one GetCarList request and shows its rows.
        settle();
        return cars;
    }

    std::shared_ptr<NavigationController> navigation_;
};

TEST_F(MyCars, ListsTheUsersCarsWithTheirEngineNumbers)
{
    auto cars = open();
    EXPECT_EQ(title(), "我的车辆");
    // Opening fetches the list exactly once.
    ASSERT_EQ(server.count("GetCarList.ashx"), 1u);
    // The form carries nothing but UserID, which is taken from the stored account.
    EXPECT_EQ(server.last("GetCarList.ashx")->form, (std::map<std::string, std::string> { { "UserID", "42" } }));
    auto screen = screenText();
    EXPECT_TRUE(screenHasLine(screen, kFirstRow)) << screen;
    EXPECT_TRUE(screenHasLine(screen, kSecondRow)) << screen;
    EXPECT_EQ(cars->userID(), "42");
    // Once the answer is in, the header is no longer refreshing, even though no one pulled.
    EXPECT_FALSE(cars->refreshHeader()->isRefreshing());

    auto row = std::dynamic_pointer_cast<JTMyCarTableViewCell>(cars->tableView()->cellForRow(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->reuseIdentifier(), "carCell");
    EXPECT_EQ(row->accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
    // Fixed layout: the plate is at y 10 in 15 pt, and the engine number is below it at y 40 in 12
    // pt.
    EXPECT_EQ(row->carNo()->frame(), (Rect { 20, 10, 100, 20 }));
    EXPECT_EQ(row->carNo()->font().size, 15);
    EXPECT_EQ(row->carEngineNo()->frame(), (Rect { 20, 40, 150, 10 }));
    EXPECT_EQ(row->carEngineNo()->font().size, 12);
    // The first row begins right under a header of kHeaderHeight and is kRowHeight tall.
    EXPECT_EQ(cars->tableView()->rectForRow(IndexPath::forRow(0, 0)).y(), JTMyCarVC::kHeaderHeight);
    EXPECT_EQ(cars->tableView()->rectForRow(IndexPath::forRow(0, 0)).height(), JTMyCarVC::kRowHeight);
    auto add = cars->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(add);
    EXPECT_EQ(add->image()->name(), "address_02");
    EXPECT_EQ(add->style(), BarButtonItemStyle::Done);
}

TEST_F(MyCars, TheUserCentresRowOpensTheListWithoutAnimation)
{
    launch();
    settle();
    ASSERT_TRUE(tapImage("home_03"));
    ASSERT_TRUE(topScreenIs<KMUserCenterVC>());
    // Drops the requests made by the home screen and the centre, so the count below counts only
    // the list's own fetch.
    server.clear();
    ASSERT_TRUE(tap("我的车辆"));
    EXPECT_EQ(stack(), (std::vector<std::string> { "JTHomeVC", "KMUserCenterVC", "JTMyCarVC" }));
    // The user centre pushes without animation, while the list's own pushes below are animated.
    EXPECT_EQ(snapshot().navigation->moves().back(), (NavigationMove { NavigationMove::Push, false, "JTMyCarVC" }));
    EXPECT_EQ(title(), "我的车辆");
    auto cars = topScreenAs<JTMyCarVC>();
    ASSERT_TRUE(cars);
    ASSERT_TRUE(cars->backimage());
    EXPECT_EQ(cars->backimage()->name(), "login_09");
    // A list, not a picker: a tap on a car opens its information.
    EXPECT_FALSE(cars->delegate());
    settle();
    ASSERT_EQ(server.count("GetCarList.ashx"), 1u);
    EXPECT_EQ(server.last("GetCarList.ashx")->field("UserID"), "42");
    EXPECT_TRUE(screenHasLine(screenText(), kFirstRow));

    ASSERT_TRUE(back());
    EXPECT_TRUE(topScreenIs<KMUserCenterVC>());
}

TEST_F(MyCars, WithoutCarsTheListIsEmptyAndNothingElseShows)
{
    server.reply("GetCarList.ashx", Reply::envelope(1, Json::array()));
    auto cars = open();
    EXPECT_EQ(cars->tableView()->numberOfRows(0), 0);
    EXPECT_FALSE(isShown("尚无内容\n店主太忙还没传资料"));
    EXPECT_FALSE(cars->contentView()->isVisibleOnScreen());
    EXPECT_FALSE(cars->loadSuccessView()->isVisibleOnScreen());
}

TEST_F(MyCars, PullingUpFetchesNothing)
{
    auto cars = open();
    EXPECT_FALSE(cars->refreshFooter());
    pullUp();
    settle();
    EXPECT_EQ(server.count("GetCarList.ashx"), 1u);
}

struct ReloadCase {
    const char* name;
    Reply reply;
    std::vector<std::string> rows; // lines expected afterwards
    bool overlay; // the network-failure overlay
};

TEST_F(MyCars, APullDownReplacesKeepsOrFailsOverTheRowsShown)
{
    // Each case starts from two rows and answers the pull in a different way. Only code 1 replaces
    // the rows, and only a transport failure shows the overlay and clears loadSuccess.
    const ReloadCase cases[] = {
        { "code 1 replaces the rows", Reply::envelope(1, oneCar()), { kSecondRow }, false },
        { "another code keeps them", Reply::envelope(0, "系统繁忙"), { kFirstRow, kSecondRow }, false },
        { "transport failure keeps them under the overlay", Reply::withStatus(500), { kFirstRow, kSecondRow }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the two-car answer, so each case opens onto both rows before its own reply
        // takes effect.
        server.reply("GetCarList.ashx", Reply::envelope(1, twoCars()));
        auto cars = open();
        server.reply("GetCarList.ashx", c.reply);
        ASSERT_TRUE(pullDown());
        settle();
        // One fetch comes from opening and one from the pull.
        EXPECT_EQ(server.count("GetCarList.ashx"), 2u);
        EXPECT_FALSE(cars->refreshHeader()->isRefreshing());
        EXPECT_EQ(cars->loadSuccess(), !c.overlay);
        EXPECT_EQ(isShown("重新加载"), c.overlay);
        // The row count is read from the table, which still holds the rows even when the overlay
        // hides them from screenText.
        EXPECT_EQ(static_cast<std::size_t>(cars->tableView()->numberOfRows(0)), c.rows.size());
        // Under the overlay the rows cannot be read; the table still has them.
        if (!c.overlay) {
            auto screen = screenText();
            for (const auto& row : c.rows)
                EXPECT_TRUE(screenHasLine(screen, row)) << row << "\n" << screen;
        }
        // Neither a refused reload nor a failed one leaves a HUD message.
        EXPECT_FALSE(HUD::isVisible());
        // startOver resets the app between cases, so the next open begins on a new stack.
        startOver();
    }
}

TEST_F(MyCars, TheReloadButtonFetchesAgainAfterATransportFailure)
{
    // Status 500 makes the first fetch fail in transport, and that is what shows the overlay with
    // 重新加载.
    server.reply("GetCarList.ashx", Reply::withStatus(500));
    auto cars = open();
    ASSERT_TRUE(isShown("重新加载"));
    server.reply("GetCarList.ashx", Reply::envelope(1, twoCars()));
    ASSERT_TRUE(tap("重新加载"));
    settle();
    // The reload makes a second request, and its success removes the overlay.
    EXPECT_EQ(server.count("GetCarList.ashx"), 2u);
    EXPECT_FALSE(isShown("重新加载"));
    EXPECT_TRUE(screenHasLine(screenText(), kFirstRow));
}

TEST_F(MyCars, ATapOpensTheCarInformationWithTheRowsOwnRecordAndComingBackFetchesAgain)
{
    auto cars = open();
    ASSERT_TRUE(tap("苏E6B789"));
    // The tapped plate is the second car, so the information screen must hold the record of row
    // index 1.
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController", "JTMyCarVC", "JTCarInfoVC" }));
    EXPECT_EQ(title(), "车辆信息");
    EXPECT_EQ(navigation_->moves().back(), (NavigationMove { NavigationMove::Push, true, "JTCarInfoVC" }));
    auto info = topScreenAs<JTCarInfoVC>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->model(), cars->rowAt<JTMyCarListModel>(1));
    // The selection is cleared, so no row is left highlighted on return.
    EXPECT_FALSE(cars->tableView()->indexPathForSelectedRow());

    // The car information has no back button of its own: the list's back
    // item shows, picture only.
    auto item = cars->navigationItem().backBarButtonItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->backButtonBackgroundImage()->name(), "login_09");
    // An x offset of -400 moves the back title out of view, leaving only the picture.
    EXPECT_EQ(item->backButtonTitlePositionAdjustment(), (Point { -400, 0 }));

    ASSERT_TRUE(back());
    settle();
    // Reappearing fetches again, which makes two requests in all.
    EXPECT_EQ(server.count("GetCarList.ashx"), 2u);
}

TEST_F(MyCars, TheBarButtonOpensTheAddCarFormAndComingBackFetchesAgain)
{
    open();
    ASSERT_TRUE(tapImage("address_02"));
    auto form = topScreenAs<JTAddCarVC>();
    ASSERT_TRUE(form);
    EXPECT_EQ(title(), "添加车辆");
    // "1" is the mode value the list gives the form when it opens it for adding.
    EXPECT_EQ(form->addOrUpdateOrQuery(), "1");
    ASSERT_TRUE(form->backimage());
    EXPECT_EQ(form->backimage()->name(), "login_09");
    EXPECT_EQ(navigation_->moves().back(), (NavigationMove { NavigationMove::Push, true, "JTAddCarVC" }));

    // A third car now exists on the server, so its row can show only if a fetch is made after the
    // return.
    server.reply("GetCarList.ashx", Reply::envelope(1, Json::array({ car("101", "沪A12345", "A8B3C1D2"), car("102", "苏E6B789", ""), car("103", "沪C00001", "99") })));
    ASSERT_TRUE(back());
    settle();
    EXPECT_EQ(server.count("GetCarList.ashx"), 2u);
    EXPECT_TRUE(screenHasLine(screenText(), "- 沪C00001 | 发动机号 99"));
}

TEST_F(MyCars, APickerHandsTheTappedCarToItsOpenerAndCloses)
{
    struct PickCase {
        const char* name;
        bool answers;
    };
    const PickCase cases[] = { { "delegate takes cars", true }, { "delegate takes none", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto opener = std::make_shared<PickingScreen>(c.answers);
        // The opener is both the screen underneath and the delegate, which opens the list in
        // picker mode.
        auto cars = open(opener, opener);
        // Read before the tap, so the car handed back can be compared by identity with the row's
        // record.
        auto second = cars->rowAt<JTMyCarListModel>(1);
        ASSERT_TRUE(tap("苏E6B789"));
        if (c.answers) {
            ASSERT_EQ(opener->picked.size(), 1u);
            EXPECT_EQ(opener->picked.front(), second);
            EXPECT_EQ(stack(), (std::vector<std::string> { "PickingScreen" }));
            // After picking, the list pops itself with animation, back to the opener.
            EXPECT_EQ(navigation_->moves().back(), (NavigationMove { NavigationMove::Pop, true, "JTMyCarVC" }));
        } else {
            EXPECT_TRUE(opener->picked.empty());
            // A delegate that does not answer is treated like having none: the tap opens the car
            // information.
            EXPECT_EQ(stack(), (std::vector<std::string> { "PickingScreen", "JTMyCarVC", "JTCarInfoVC" }));
        }
        startOver();
    }
}

struct DeleteCase {
    const char* name;
    Reply reply;
    HUDMessage message;
    bool refreshes;
};

TEST_F(MyCars, DeletingShowsTheServersVerdictAndFetchesTheListAgain)
{
    // Each case gives the delete's reply, the one HUD message expected and whether a list fetch
    // should follow. A refusal with a null reason falls back to 删除失败, and only the transport
    // failure is followed by no fetch.
    const DeleteCase cases[] = {
        { "deleted", Reply::envelope(1, "删除成功"), { HUDKind::Success, "删除成功" }, true },
        { "refused", Reply::envelope(0, "车辆不存在"), { HUDKind::Error, "车辆不存在" }, true },
        { "refused without a reason", Reply::envelope(0, nullptr), { HUDKind::Error, "删除失败" }, true },
        { "transport failure", Reply::withStatus(502), { HUDKind::Error, "删除失败" }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply("GetCarList.ashx", Reply::envelope(1, twoCars()));
        auto cars = open();
        server.reply("DeleteCar.ashx", c.reply);
        // The server's list after a delete it made.
        server.reply("GetCarList.ashx", Reply::envelope(1, c.message.kind == HUDKind::Success ? oneCar() : twoCars()));
        // Clears the log and the HUD history, so the checks below see only this delete.
        log->clear();
        HUD::reset();
        ASSERT_TRUE(swipeToDelete("沪A12345"));
        // Nothing changes locally before the server answers.
        EXPECT_EQ(cars->tableView()->numberOfRows(0), 2);
        EXPECT_FALSE(HUD::isVisible());
        settle();

        ASSERT_EQ(server.count("DeleteCar.ashx"), 1u);
        auto request = *server.last("DeleteCar.ashx");
        // The request names the owner and the swiped car's id, which is 101 for 沪A12345.
        EXPECT_EQ(request.form, (std::map<std::string, std::string> { { "UserID", "42" }, { "CarID", "101" } }));
        EXPECT_TRUE(log->contains("101"));
        // Exactly one HUD message per delete, whether success or error.
        EXPECT_EQ(HUD::history(), (std::vector<HUDMessage> { c.message }));
        EXPECT_EQ(server.count("GetCarList.ashx"), c.refreshes ? 2u : 1u);
        EXPECT_EQ(screenHasLine(screenText(), kFirstRow), c.message.kind != HUDKind::Success);
        // The deleting flag is cleared whatever the outcome, so a later delete can start.
        EXPECT_FALSE(cars->isDeleting());
        startOver();
    }
}

TEST_F(MyCars, TheSwipeOffersDeleteAndOnlyOneDeleteRunsAtATime)
{
    auto cars = open();
    ASSERT_TRUE(swipe("沪A12345"));
    // A plain swipe only offers the 删除 confirmation; the delete starts with the tap on it.
    EXPECT_EQ(cars->tableView()->deleteConfirmationTitle(), "删除");
    ASSERT_TRUE(tap("删除"));
    EXPECT_TRUE(cars->isDeleting());
    // While the first delete is waiting for its answer, both of these swipes are ignored: one
    // DeleteCar request goes out, for car 101.
    ASSERT_TRUE(swipeToDelete("苏E6B789"));
    ASSERT_TRUE(swipeToDelete("沪A12345"));
    settle();
    ASSERT_EQ(server.count("DeleteCar.ashx"), 1u);
    EXPECT_EQ(server.last("DeleteCar.ashx")->field("CarID"), "101");

    // Once answered, the next delete goes out.
    ASSERT_TRUE(swipeToDelete("苏E6B789"));
    settle();
    ASSERT_EQ(server.count("DeleteCar.ashx"), 2u);
    EXPECT_EQ(server.last("DeleteCar.ashx")->field("CarID"), "102");
}

TEST_F(MyCars, ADeleteAnsweredWhileAFetchRunsIsFollowedByAFreshFetch)
{
    auto cars = open();
    // The fetch started by the pull may answer before or after the delete;
    // either way the list ends on a fetch made after the delete. Holding the
    // pull's answer back a little makes the harder order, the delete first,
    // the usual one.
    server.replySequence("GetCarList.ashx", { Reply::envelope(1, twoCars()).delayed(0.2), Reply::envelope(1, oneCar()) });
    server.reply("DeleteCar.ashx", Reply::envelope(1, "删除成功"));
    ASSERT_TRUE(pullDown());
    ASSERT_TRUE(swipeToDelete("沪A12345"));
    settle();
    // There are three fetches: on opening, from the pull, and one after the delete is answered.
    // That last fetch decides which rows are left.
    EXPECT_EQ(server.count("GetCarList.ashx"), 3u);
    EXPECT_FALSE(cars->refreshHeader()->isRefreshing());
    EXPECT_FALSE(screenHasLine(screenText(), kFirstRow));
    EXPECT_TRUE(screenHasLine(screenText(), kSecondRow));
}

}

namespace {

// Left-pads the number to five digits after the prefix: numbered("沪A", 25) gives "沪A00025" and
// numbered("E", 260) gives "E00260".
std::string numbered(const char* prefix, int number)
{
    auto digits = std::to_string(number);
    return prefix + std::string(5 - digits.size(), '0') + digits;
}

}

// A search over a long list reads a car's texts from the car: the rows
// beyond the screen that hold none of the text get no cell, and the row
// found is tapped and opens its own car, as when every row was read in its
// cell.
TEST_F(MyCars, ACarFarBelowIsFoundByItsTextWithoutCellsForTheOtherRows)
{
    // Makes 300 cars with ids 1 to 300 and plates 沪A00001 to 沪A00300. Only car 270 has an empty
    // engine number, so "发动机号 无" matches row 270 alone.
    auto list = Json::array();
    for (int i = 1; i <= 300; ++i)
        list.push_back(car(std::to_string(i), numbered("沪A", i), i == 270 ? "" : numbered("E", i)));
    server.reply("GetCarList.ashx", Reply::envelope(1, list));
    // CellsCounted wraps the list so that the helper can count the cells made while it searches.
    auto cars = std::make_shared<listrows::CellsCounted<JTMyCarVC>>(Image::named("login_09"));
    cars->setTitle("我的车辆");
    navigation_ = show(std::make_shared<PKViewController>());
    navigation_->pushViewController(cars, true);
    settle();

    struct Case {
        std::string text;
        int row; // counted from 1
        // The rows beyond the screen holding the text, each read in a cell.
        int cells;
    };
    // Each text matches exactly one row. For example, "沪A00025" is not contained in "沪A00250", so
    // the search makes a single cell, for the row it finds.
    const Case cases[] = {
        { "沪A00250", 250, 1 },
        { "发动机号 E00260", 260, 1 },
        { "发动机号 无", 270, 1 },
        { "沪A00025", 25, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Row numbers in the cases count from 1, while index paths count from 0, hence c.row - 1.
        ASSERT_NO_FATAL_FAILURE(listrows::expectFoundBeyondTheScreen(driver, *cars, c.text, { 0, c.row - 1 }, c.cells));

        ASSERT_TRUE(tap(c.text));
        auto info = topScreenAs<JTCarInfoVC>();
        ASSERT_TRUE(info);
        // The information that opens belongs to the row found, as its plate shows.
        EXPECT_EQ(info->model()->CarNo.str(), numbered("沪A", c.row));
        ASSERT_TRUE(back());
        settle();
    }
}

// A row tells the very texts its cell shows, with or without an engine
// number.
TEST_F(MyCars, ARowTellsTheTextsItsCellShows)
{
    // The third car has neither plate nor engine number, which covers a row whose texts are both
    // empty.
    server.reply("GetCarList.ashx", Reply::envelope(1, Json::array({ car("101", "沪A12345", "A8B3C1D2"), car("102", "苏E6B789", ""), car("103", "", "") })));
    auto cars = open();
    auto table = cars->tableView();
    ASSERT_EQ(table->numberOfRows(0), 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // The texts a row reports without a cell must be the same as those read from a real cell
        // for that row.
        auto told = listrows::toldTexts(*cars, *table, { 0, row });
        ASSERT_TRUE(told);
        EXPECT_EQ(*told, listrows::cellTexts(*cars, *table, { 0, row }));
    }
}
