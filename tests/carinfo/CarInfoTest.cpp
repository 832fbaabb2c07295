// "车辆信息" from the user's car list: the car's four rows, what another
// area's number rules do to the two number fields, the violation query that
// completes the car in memory, editing and deleting the car. What it shares
// with the car check is tested on both in CarAreaScreensTest.

#include "support/app/AppTester.h"

#include "CarFormSupport.h"
#include "vehicles/JTAddCarVC.h"
#include "vehicles/JTChooseAreaVC.h"
#include "vehicles/JTCarInfoVC.h"
#include "vehicles/JTMyCarVC.h"
#include "services/JTEndorsementsVC.h"
#include "base/FHMessageTool.h"
#include "base/KLAccountTool.h"
#include "base/PKBackItem.h"
#include "base/PKConfig.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using namespace carinfo;
using Reply = FakeServer::Reply;

namespace {

class CarInfo : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" } }));
    }

    // As the car list opens it: its own back item first, then the title and
    // the row's record.
    std::shared_ptr<JTCarInfoVC> open(std::shared_ptr<JTMyCarListModel> car)
    {
        auto list = std::make_shared<PKViewController>();
        navigation = show(list);
        PKBackItem::installOn(*list);
        auto info = std::make_shared<JTCarInfoVC>();
        info->setTitle("车辆信息");
        info->setModel(std::move(car));
        navigation->pushViewController(info, true);
        settle();
        return info;
    }

    std::shared_ptr<NavigationController> navigation;
};

TEST_F(CarInfo, OpensFromTheCarListOnTheRowsOwnRecord)
{
    server.reply("GetCarList.ashx",
        Reply::envelope(1, Json::array({ Json { { "CarID", "101" }, { "CarNo", "沪A12345" }, { "CarEngineNo", kEngine6 },
                               { "CarFrameNo", kFrame17 }, { "QueryProvince", "上海" }, { "carorg", "shanghai" } } })));
    auto list = std::make_shared<JTMyCarVC>(Image::named("login_09"));
    list->setTitle("我的车辆");
    navigation = show(std::make_shared<PKViewController>());
    navigation->pushViewController(list, true);
    settle();
    ASSERT_TRUE(tap("沪A12345"));

    auto info = topScreenAs<JTCarInfoVC>();
    ASSERT_TRUE(info);
    EXPECT_EQ(title(), "车辆信息");
    EXPECT_EQ(info->model(), list->rowAt<JTMyCarListModel>(0));
    EXPECT_EQ(stateOf(info->form(), kArea), (FieldState { "上海", "请选择查询地区", false }));
    EXPECT_EQ(stateOf(info->form(), kPlate), (FieldState { "沪A12345", "", false }));
    EXPECT_EQ(stateOf(info->form(), kEngine), (FieldState { kEngine6, "", false }));
    EXPECT_EQ(stateOf(info->form(), kFrame), (FieldState { kFrame17, "", false }));
    for (auto* text : { "查询地区", "车牌号码", "发动机号", "车架号", "违章查询", "删  除" })
        EXPECT_TRUE(isShown(text)) << text;
    auto edit = info->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->title(), "修改");
    EXPECT_EQ(edit->style(), BarButtonItemStyle::Done);
    // Nothing is fetched: all of it comes from the row.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(driver.type(Query::text(kEngine6), "X").ok());
}

TEST_F(CarInfo, EmptyNumbersShowThatNoneIsNeeded)
{
    auto info = open(makeCar("", ""));
    EXPECT_EQ(stateOf(info->form(), kEngine), (FieldState { "", "无需发动机号", false }));
    EXPECT_EQ(stateOf(info->form(), kFrame), (FieldState { "", "无需车架号", false }));
}

TEST_F(CarInfo, AnotherAreasRulesCutClearOrOpenTheNumbers)
{
    const RuleCase cases[] = {
        { "whole numbers: the long frame shown and open, the engine asked again", "100", "100", kFrame17, kEngine6,
            { kFrame17, "请输入完整的车架号", true }, { "", "请输入完整的发动机号", true } },
        { "whole frame of 9 characters is asked again", "100", "0", "LSVAB2BF5", kEngine6,
            { "", "请输入完整的车架号", true }, { "", "无需发动机号", false } },
        { "whole frame of 10 characters is shown, engine of exactly 6 too", "100", "6", "LSVAB2BF5E", kEngine6,
            { "LSVAB2BF5E", "请输入完整的车架号", true }, { kEngine6, "请输入发动机后6位", true } },
        { "last 6 of a longer frame, read-only as before", "6", "4", kFrame17, kEngine6,
            { "123456", "请输入车架号后6位", false }, { "B3C1", "请输入发动机后4位", false } },
        { "fewer characters than asked: cleared and opened", "6", "8", "LSVA", kEngine6,
            { "", "请输入车架号后6位", true }, { "", "请输入发动机后8位", true } },
        { "none needed", "0", "0", kFrame17, kEngine6,
            { "", "无需车架号", false }, { "", "无需发动机号", false } },
        { "empty and absent rules count as 0 and cut to nothing", "", nullptr, kFrame17, kEngine6,
            { "", "", false }, { "", "", false } },
        { "a rule of 0 by count leaves an empty number alone", "abc", "", "", "",
            { "", "无需车架号", false }, { "", "无需发动机号", false } },
        { "a negative count asks for nothing rather than failing", "-3", "6", kFrame17, "ENG",
            { "", "", false }, { "", "请输入发动机后6位", true } },
        { "characters, not bytes, are counted", "2", "2", "车架号码", "发动机号",
            { "号码", "请输入车架号后2位", false }, { "机号", "请输入发动机后2位", false } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = open(makeCar(c.storedFrame, c.storedEngine));
        info->areaDidClickModel(makeArea("江苏", c.frameno, c.engineno));
        EXPECT_EQ(stateOf(info->form(), kArea).text, "江苏");
        EXPECT_EQ(stateOf(info->form(), kFrame), c.frame);
        EXPECT_EQ(stateOf(info->form(), kEngine), c.engine);
        // Choosing changes nothing in the car yet.
        EXPECT_EQ(*info->model(), *makeCar(c.storedFrame, c.storedEngine));
    }
}

TEST_F(CarInfo, ChoosingTheCarsOwnAreaShowsTheStoredNumbersAgain)
{
    auto info = open(makeCar(kFrame17, ""));
    info->areaDidClickModel(makeArea("江苏", "6", "100"));
    ASSERT_EQ(stateOf(info->form(), kFrame).text, "123456");
    ASSERT_EQ(stateOf(info->form(), kEngine).placeholder, "请输入完整的发动机号");

    // The car's own area: the row of its code.
    info->areaDidClickModel(makeArea("上海", "0", "0", "shanghai"));
    EXPECT_EQ(stateOf(info->form(), kArea).text, "上海");
    EXPECT_EQ(stateOf(info->form(), kFrame), (FieldState { kFrame17, "", false }));
    // Editability only ever opens here.
    EXPECT_EQ(stateOf(info->form(), kEngine), (FieldState { "", "无需发动机号", true }));
}

TEST_F(CarInfo, EditHandsTheEditFormThisCarAndThisScreen)
{
    auto car = makeCar();
    auto info = open(car);
    ASSERT_TRUE(tap("修改"));
    auto edit = topScreenAs<JTAddCarVC>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(title(), "修改车辆");
    EXPECT_EQ(edit->addOrUpdateOrQuery().str(), "2");
    EXPECT_EQ(edit->model(), car);
    EXPECT_EQ(edit->backVC(), info);
    EXPECT_EQ(edit->delegate().get(), static_cast<JTAddCarVCDelegate*>(info.get()));
    ASSERT_TRUE(edit->backimage());
    EXPECT_EQ(edit->backimage()->name(), "login_09");
}

TEST_F(CarInfo, OpenedFieldsStayOpenWhenALaterAreaNeedsNothing)
{
    auto info = open(makeCar("LSVA", kEngine6));
    info->areaDidClickModel(makeArea("江苏", "6", "100"));
    info->areaDidClickModel(makeArea("浙江", "0", "0"));
    EXPECT_EQ(stateOf(info->form(), kFrame), (FieldState { "", "无需车架号", true }));
    EXPECT_EQ(stateOf(info->form(), kEngine), (FieldState { "", "无需发动机号", true }));
}

TEST_F(CarInfo, QueryWaitsForAWholeEngineNumberThenShowsTheViolationsOfTheCompletedCar)
{
    auto car = makeCar();
    auto info = open(car);
    info->areaDidClickModel(makeArea("江苏", "100", "100", "jiangsu"));

    ASSERT_TRUE(tap("违章查询"));
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_EQ(hud().text, "请输入完整的发动机号");
    EXPECT_TRUE(topScreenIs<JTCarInfoVC>());

    ASSERT_TRUE(type("请输入完整的发动机号", "ENG999"));
    ASSERT_TRUE(tap("违章查询"));
    settle();
    auto violations = topScreenAs<JTEndorsementsVC>();
    ASSERT_TRUE(violations);
    EXPECT_EQ(title(), "沪A12345");
    EXPECT_EQ(violations->tableView()->style(), TableViewStyle::Grouped);
    EXPECT_EQ(snapshot().navigation->moves().back(), (NavigationMove { NavigationMove::Push, true, "JTEndorsementsVC" }));
    EXPECT_TRUE(info->navigationItem().backBarButtonItem());
    ASSERT_TRUE(violations->model());
    EXPECT_EQ(violations->model()->CarEngineNo.str(), "ENG999");
    EXPECT_EQ(violations->model()->CarFrameNo.str(), kFrame17);
    EXPECT_EQ(violations->model()->QueryProvince.str(), "江苏");
    EXPECT_EQ(violations->model()->carorg.str(), "jiangsu");
    auto query = server.last("getTraffic.ashx");
    ASSERT_TRUE(query);
    EXPECT_EQ(query->field("engineno"), "ENG999");
    EXPECT_EQ(query->field("carorg"), "jiangsu");
    // The row's own record keeps what the server has; nothing else was sent.
    EXPECT_EQ(*car, *makeCar());
    for (const auto& request : server.requests())
        EXPECT_EQ(request.handler, "getTraffic.ashx");
}

// The query cuts and clears numbers for the area it asks in; the stored car
// must keep them whole, or a later "修改" would save the cut numbers.
TEST_F(CarInfo, QueryGoesOutWithCutNumbersWhileALaterEditSavesTheWholeOnes)
{
    server.reply("UpdateCar.ashx", Reply::envelope(1, "修改成功"));
    auto car = makeCar(kFrame17, "ENG");
    auto info = open(car);
    info->areaDidClickModel(makeArea("江苏", "6", "6"));
    // The engine field was cleared for its last 6 characters and left empty.
    ASSERT_TRUE(tap("违章查询"));
    settle();
    ASSERT_TRUE(topScreenIs<JTEndorsementsVC>());
    auto query = server.last("getTraffic.ashx");
    ASSERT_TRUE(query);
    EXPECT_EQ(query->field("frameno"), "123456");
    EXPECT_EQ(query->field("engineno"), "");
    EXPECT_EQ(*car, *makeCar(kFrame17, "ENG"));

    ASSERT_TRUE(back());
    settle();
    ASSERT_TRUE(tap("修改"));
    auto edit = topScreenAs<JTAddCarVC>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->field(JTAddCarVC::kFrameField)->text(), kFrame17);
    EXPECT_EQ(edit->field(JTAddCarVC::kEngineField)->text(), "ENG");
    ASSERT_TRUE(type("ENG", "ENG123"));
    ASSERT_TRUE(endEditing());
    ASSERT_TRUE(tap("添加车辆"));
    settle();
    ASSERT_EQ(server.count("UpdateCar.ashx"), 1u);
    EXPECT_EQ(server.last("UpdateCar.ashx")->field("CarFrameNo"), kFrame17);
    EXPECT_EQ(server.last("UpdateCar.ashx")->field("CarEngineNo"), "ENG123");
    EXPECT_TRUE(topScreenIs<JTCarInfoVC>());
    EXPECT_EQ(stateOf(info->form(), kFrame), (FieldState { kFrame17, "", false }));
}

// An area chosen before "修改" belongs to the car as it was: the next query
// asks in the area the edit saved.
TEST_F(CarInfo, AfterAnEditTheNextQueryUsesTheEditedArea)
{
    FHMessageTool::addData(recordsFromJson<JTCarHouseModel>(Json::array({
        Json { { "id", "2" }, { "province", "江苏" }, { "city", "江苏" }, { "lsprefix", "苏" }, { "lsnum", "A" }, { "carorg", "jiangsu" },
            { "frameno", "100" }, { "engineno", "100" } },
        Json { { "id", "1" }, { "province", "浙江" }, { "city", "浙江" }, { "lsprefix", "浙" }, { "lsnum", "A" }, { "carorg", "zhejiang" },
            { "frameno", "100" }, { "engineno", "100" } } })));
    server.reply("UpdateCar.ashx", Reply::envelope(1, "修改成功"));
    auto car = makeCar();
    auto info = open(car);
    ASSERT_TRUE(tap("查询地区"));
    settle();
    ASSERT_TRUE(tap("江苏"));
    settle();
    ASSERT_TRUE(topScreenIs<JTCarInfoVC>());

    ASSERT_TRUE(tap("修改"));
    ASSERT_TRUE(tap("查询地区"));
    settle();
    ASSERT_TRUE(tap("浙江"));
    settle();
    ASSERT_TRUE(topScreenIs<JTAddCarVC>());
    ASSERT_TRUE(tap("添加车辆"));
    settle();
    advance(2);
    ASSERT_TRUE(topScreenIs<JTCarInfoVC>());
    EXPECT_EQ(stateOf(info->form(), kArea).text, "浙江");
    EXPECT_FALSE(info->queryArea());

    ASSERT_TRUE(tap("违章查询"));
    settle();
    auto violations = topScreenAs<JTEndorsementsVC>();
    ASSERT_TRUE(violations);
    EXPECT_EQ(violations->model()->QueryProvince.str(), "浙江");
    EXPECT_EQ(server.last("getTraffic.ashx")->field("carorg"), "zhejiang");
    EXPECT_EQ(server.last("getTraffic.ashx")->field("engineno"), kEngine6);
}

TEST_F(CarInfo, TheEditFormsAnswerShowsTheEditedCarAfresh)
{
    auto info = open(makeCar());
    info->areaDidClickModel(makeArea("江苏", "100", "100"));
    auto updated = makeCar("LGBH52E0XDY000111", "NEW123");
    updated->CarNo = "沪B77777";
    updated->QueryProvince = "上海";
    info->backMyCarListModel(updated);
    EXPECT_EQ(info->model(), updated);
    EXPECT_EQ(stateOf(info->form(), kArea).text, "上海");
    EXPECT_EQ(stateOf(info->form(), kPlate).text, "沪B77777");
    // The rules of the area chosen before the edit no longer hold.
    EXPECT_EQ(stateOf(info->form(), kFrame), (FieldState { "LGBH52E0XDY000111", "", false }));
    EXPECT_EQ(stateOf(info->form(), kEngine), (FieldState { "NEW123", "", false }));
    EXPECT_FALSE(info->houseModel());
}

// Only a deletion the server confirms closes the screen; a refusal says why
// and leaves the car on screen.
TEST_F(CarInfo, OnlyAConfirmedDeletionClosesTheScreen)
{
    struct Case {
        int code;
        const char* result;
        bool closes;
        const char* message;
    };
    const Case cases[] = {
        { 1, "删除成功", true, "" },
        { 0, "车辆有未完成的订单", false, "车辆有未完成的订单" },
        { 0, "", false, "删除车辆失败！" },
        { 2, "", false, "删除车辆失败！" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        server.clear();
        server.reply("DeleteCar.ashx", Reply::envelope(c.code, c.result));
        open(makeCar());
        HUD::reset();
        ASSERT_TRUE(tap("删  除"));
        settle();
        ASSERT_EQ(server.count("DeleteCar.ashx"), 1u);
        EXPECT_EQ(server.last("DeleteCar.ashx")->form, (std::map<std::string, std::string> { { "UserID", "42" }, { "CarID", "101" } }));
        if (c.closes) {
            EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));
            EXPECT_TRUE(HUD::history().empty());
        } else {
            EXPECT_TRUE(topScreenIs<JTCarInfoVC>());
            EXPECT_EQ(hud().kind, HUDKind::Error);
            EXPECT_EQ(hud().text, c.message);
        }
        advance(2);
    }
    // A refused deletion can be tried again.
    server.reply("DeleteCar.ashx", Reply::envelope(1, "删除成功"));
    ASSERT_TRUE(tap("删  除"));
    settle();
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));
}

// A failed transfer is told in the phone's own words, never the transfer
// library's English.
TEST_F(CarInfo, ADeletionThatCannotReachTheServerSaysWhyInChinese)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* message;
    };
    const Case cases[] = {
        { "refused", [] { setServerBaseURL("http://127.0.0.1:1/API/"); }, "未能连接到服务器。" },
        { "timed out",
            [this] {
                HttpClient::setDefaultTimeout(0.2);
                server.reply("DeleteCar.ashx", Reply::envelope(1, "删除成功").delayed(2));
            },
            "请求超时。" },
        { "server error", [this] { server.reply("DeleteCar.ashx", Reply::withStatus(500)); }, "请求失败（500）。" },
        { "not JSON", [this] { server.reply("DeleteCar.ashx", Reply::raw("<html>busy</html>")); }, "无法解析响应。" },
    };
    const auto base = ServerBaseURL();
    const auto timeout = HttpClient::defaultTimeout();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(makeCar());
        c.arrange();
        ASSERT_TRUE(tap("删  除"));
        settle();
        EXPECT_TRUE(topScreenIs<JTCarInfoVC>());
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.message);
        setServerBaseURL(base);
        HttpClient::setDefaultTimeout(timeout);
        advance(2);
    }
}

TEST_F(CarInfo, OneDeletionAtATimeAndALateAnswerLeavesTheListAlone)
{
    server.reply("DeleteCar.ashx", Reply::envelope(1, "删除成功"));
    auto first = open(makeCar());
    // Pressed by the button itself: a finger's second tap would meet the
    // HUD the first one raised, and what is tested is the screen's own guard.
    ASSERT_TRUE(first->cancelBtn()->simulateTap());
    ASSERT_TRUE(first->cancelBtn()->simulateTap());
    settle();
    EXPECT_EQ(server.count("DeleteCar.ashx"), 1u);
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));

    // An answer that comes after the user has moved on closes nothing: the
    // violation list pushed meanwhile stays on top.
    // The two taps come one after the other, with no turn of the loop
    // between them that could let the answer in first.
    auto info = open(makeCar());
    ASSERT_TRUE(info->cancelBtn()->simulateTap());
    ASSERT_TRUE(info->form().dealBtn()->simulateTap());
    settle();
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController", "JTCarInfoVC", "JTEndorsementsVC" }));

    // Nor does one that comes after the user went back: the list stays.
    open(makeCar());
    navigation->setViewControllers({ std::make_shared<PKViewController>(), std::make_shared<JTMyCarVC>(), topScreen() }, false);
    server.reply("GetCarList.ashx", Reply::envelope(1, Json::array()));
    ASSERT_TRUE(topScreenAs<JTCarInfoVC>()->cancelBtn()->simulateTap());
    navigation->popViewController(true);
    settle();
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController", "JTMyCarVC" }));
}

}

// The stored car's numbers take no touches until the car is edited: typing
// into one is refused as a tap on it is, and changes nothing (no keyboard,
// no lifted form).
TEST_F(CarInfo, TheStoredNumbersRefuseTypingAsTheyRefuseATap)
{
    auto info = open(makeCar());
    double top = info->view()->y();
    for (const char* shown : { kEngine6, kFrame17 }) {
        SCOPED_TRACE(shown);
        auto typed = driver.type(Query::text(shown), "12345");
        EXPECT_NE(typed.error.find("does not take touches"), std::string::npos) << typed.error;
        EXPECT_FALSE(Keyboard::isVisible());
        EXPECT_EQ(info->view()->y(), top);
    }
    EXPECT_EQ(stateOf(info->form(), kEngine).text, kEngine6);
    EXPECT_EQ(stateOf(info->form(), kFrame).text, kFrame17);
}

// With the keyboard up the form is lifted and the area row lies wholly
// above the screen's top, behind the status strip and the bar: it is
// neither shown nor touched (no tap lands there and passes for one on the
// row). Once the keyboard is put away the row is back, and a tap on its
// text opens the area chooser.
TEST_F(CarInfo, WithTheKeyboardUpTheLiftedAreaRowIsOutOfReachUntilTheKeyboardGoes)
{
    auto info = open(makeCar());
    info->areaDidClickModel(makeArea("江苏", "100", "100", "jiangsu"));
    ASSERT_TRUE(type("请输入完整的发动机号", "ENG999"));
    ASSERT_TRUE(Keyboard::isVisible());
    EXPECT_FALSE(isShown("江苏")) << screenText();
    EXPECT_FALSE(isShown("查询地区")) << screenText();
    EXPECT_FALSE(driver.tap(Query::text("江苏")).ok());
    EXPECT_TRUE(topScreenIs<JTCarInfoVC>());
    EXPECT_TRUE(Keyboard::isVisible());

    ASSERT_TRUE(pressReturn());
    ASSERT_FALSE(Keyboard::isVisible());
    ASSERT_TRUE(tap("江苏"));
    EXPECT_TRUE(topScreenIs<JTChooseAreaVC>());
}
