// "车辆信息" from the user's car list: the car's four rows, choosing another
// query area and what its number rules do to the two number fields, the
// violation query that completes the car in memory, deleting the car, and
// the view moving out of the keyboard's way.

#include "support/app/AppTester.h"

#include "CarFormSupport.h"
#include "vehicles/JTAddCarVC.h"
#include "vehicles/JTCarInfoVC.h"
#include "vehicles/JTChooseAreaVC.h"
#include "vehicles/JTMyCarVC.h"
#include "services/JTEndorsementsVC.h"
#include "base/FHMessageTool.h"
#include "base/KLAccountTool.h"
#include "base/PKBackItem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace carinfo;
using Reply = FakeServer::Reply;

namespace {

using Tag = int;
constexpr Tag kArea = JTCarAreaForm::kAreaTag;
constexpr Tag kPlate = JTCarAreaForm::kPlateTag;
constexpr Tag kEngine = JTCarAreaForm::kEngineTag;
constexpr Tag kFrame = JTCarAreaForm::kFrameTag;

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
    EXPECT_FALSE(type(kEngine6, "X"));
}

TEST_F(CarInfo, EmptyNumbersShowThatNoneIsNeeded)
{
    auto info = open(makeCar("", ""));
    EXPECT_EQ(stateOf(info->form(), kEngine), (FieldState { "", "无需发动机号", false }));
    EXPECT_EQ(stateOf(info->form(), kFrame), (FieldState { "", "无需车架号", false }));
}

struct RuleCase {
    const char* name;
    const char* frameno;
    const char* engineno;
    std::string storedFrame;
    std::string storedEngine;
    FieldState frame;
    FieldState engine;
};

TEST_F(CarInfo, AnotherAreasRulesCutClearOrOpenTheNumbers)
{
    const RuleCase cases[] = {
        { "whole numbers, long frame kept, engine asked again", "100", "100", kFrame17, kEngine6,
            { kFrame17, "", false }, { "", "请输入完整的发动机号", true } },
        { "whole frame of 9 characters is asked again", "100", "0", "LSVAB2BF5", kEngine6,
            { "", "请输入完整的车架号", true }, { "", "无需发动机号", false } },
        { "whole frame of 10 characters is kept", "100", "6", "LSVAB2BF5E", kEngine6,
            { "LSVAB2BF5E", "", false }, { kEngine6, "", false } },
        { "last 6 of a longer frame, read-only as before", "6", "4", kFrame17, kEngine6,
            { "123456", "", false }, { "B3C1", "", false } },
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
            { "号码", "", false }, { "机号", "", false } },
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

    info->areaDidClickModel(makeArea("上海", "0", "0"));
    EXPECT_EQ(stateOf(info->form(), kArea).text, "上海");
    EXPECT_EQ(stateOf(info->form(), kFrame), (FieldState { kFrame17, "", false }));
    // Editability only ever opens here.
    EXPECT_EQ(stateOf(info->form(), kEngine), (FieldState { "", "无需发动机号", true }));
}

TEST_F(CarInfo, TheAreaRowOpensTheChooserWhoseChoiceComesBack)
{
    FHMessageTool::addData(recordsFromJson<JTCarHouseModel>(Json::array({ Json { { "id", "1" }, { "province", "江苏" },
        { "city", "江苏" }, { "lsprefix", "苏" }, { "lsnum", "E" }, { "carorg", "jiangsu" }, { "frameno", "6" }, { "engineno", "100" } } })));
    auto car = makeCar();
    auto info = open(car);
    ASSERT_TRUE(tap("查询地区"));
    auto chooser = topScreenAs<JTChooseAreaVC>();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->delegate().get(), static_cast<JTChooseAreaVCDelegate*>(info.get()));
    settle();
    ASSERT_TRUE(tap("江苏"));
    settle();
    ASSERT_TRUE(topScreenIs<JTCarInfoVC>());
    EXPECT_EQ(stateOf(info->form(), kArea).text, "江苏");
    EXPECT_EQ(stateOf(info->form(), kFrame), (FieldState { "123456", "", false }));
    EXPECT_EQ(stateOf(info->form(), kEngine), (FieldState { "", "请输入完整的发动机号", true }));
    ASSERT_TRUE(info->houseModel());
    EXPECT_EQ(info->houseModel()->carorg.str(), "jiangsu");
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

TEST_F(CarInfo, QueryWaitsForAWholeEngineNumberThenCompletesTheCarAndShowsItsViolations)
{
    auto car = makeCar();
    auto info = open(car);
    info->areaDidClickModel(makeArea("江苏", "100", "100", "jiangsu"));

    ASSERT_TRUE(tap("违章查询"));
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_EQ(hud().text, "请输入完整的发动机号");
    EXPECT_TRUE(topScreenIs<JTCarInfoVC>());
    EXPECT_EQ(*car, *makeCar());

    ASSERT_TRUE(type("请输入完整的发动机号", "ENG999"));
    ASSERT_TRUE(tap("违章查询"));
    auto violations = topScreenAs<JTEndorsementsVC>();
    ASSERT_TRUE(violations);
    EXPECT_EQ(title(), "沪A12345");
    EXPECT_EQ(violations->model(), car);
    EXPECT_EQ(violations->tableView()->style(), TableViewStyle::Grouped);
    EXPECT_EQ(snapshot().navigation->moves().back(), (NavigationMove { NavigationMove::Push, true, "JTEndorsementsVC" }));
    EXPECT_TRUE(info->navigationItem().backBarButtonItem());
    EXPECT_EQ(car->CarEngineNo.str(), "ENG999");
    EXPECT_EQ(car->CarFrameNo.str(), kFrame17);
    EXPECT_EQ(car->QueryProvince.str(), "江苏");
    EXPECT_EQ(car->carorg.str(), "jiangsu");
    // The car's own fields are not sent to the app's server; only the
    // violation list queries the violations of the completed car.
    for (const auto& request : server.requests())
        EXPECT_EQ(request.handler, "getTraffic.ashx");
}

TEST_F(CarInfo, QueryRefusesAMissingWholeFrameNumberAfterTheEngineCheck)
{
    auto car = makeCar("LSVA", "");
    open(car);
    topScreenAs<JTCarInfoVC>()->areaDidClickModel(makeArea("江苏", "100", "100"));
    ASSERT_TRUE(tap("违章查询"));
    EXPECT_EQ(hud().text, "请输入完整的发动机号");
    ASSERT_TRUE(type("请输入完整的发动机号", "E1"));
    ASSERT_TRUE(tap("违章查询"));
    EXPECT_EQ(hud().text, "请输入完整的车架号");
    EXPECT_TRUE(topScreenIs<JTCarInfoVC>());
    EXPECT_EQ(car->CarEngineNo.str(), "");
}

TEST_F(CarInfo, QueryWritesCutAndClearedNumbersAsTheyAre)
{
    auto car = makeCar(kFrame17, "ENG");
    open(car);
    topScreenAs<JTCarInfoVC>()->areaDidClickModel(makeArea("江苏", "6", "6"));
    // The engine field was cleared for its last 6 characters and left empty.
    ASSERT_TRUE(tap("违章查询"));
    ASSERT_TRUE(topScreenIs<JTEndorsementsVC>());
    EXPECT_EQ(car->CarFrameNo.str(), "123456");
    EXPECT_EQ(car->CarEngineNo.str(), "");
}

TEST_F(CarInfo, TheLocatedProvinceIsWrittenAtOnceAndALaterListAreaAtTheQuery)
{
    auto car = makeCar();
    auto info = open(car);
    info->areaDidClickProvince("浙江", "zhejiang");
    EXPECT_EQ(stateOf(info->form(), kArea).text, "浙江");
    EXPECT_EQ(car->QueryProvince.str(), "浙江");
    EXPECT_EQ(car->carorg.str(), "zhejiang");
    EXPECT_FALSE(info->houseModel());
    EXPECT_EQ(stateOf(info->form(), kFrame).text, kFrame17);

    info->areaDidClickModel(makeArea("江苏", "100", "6", "jiangsu"));
    EXPECT_EQ(car->QueryProvince.str(), "浙江");
    ASSERT_TRUE(tap("违章查询"));
    EXPECT_EQ(car->QueryProvince.str(), "江苏");
    EXPECT_EQ(car->carorg.str(), "jiangsu");
}

TEST_F(CarInfo, TheEditFormsAnswerRewritesTheFourTexts)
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
    EXPECT_EQ(stateOf(info->form(), kFrame).text, "LGBH52E0XDY000111");
    // Placeholders and editability are left as the rules made them.
    EXPECT_EQ(stateOf(info->form(), kEngine), (FieldState { "NEW123", "请输入完整的发动机号", true }));
    ASSERT_TRUE(info->houseModel());
}

TEST_F(CarInfo, DeleteClosesTheScreenWhateverTheServerSays)
{
    const std::pair<int, const char*> replies[] = { { 1, "删除成功" }, { 0, "车辆不存在" } };
    for (const auto& [code, text] : replies) {
        SCOPED_TRACE(code);
        server.clear();
        server.reply("DeleteCar.ashx", Reply::envelope(code, text));
        open(makeCar());
        HUD::reset();
        ASSERT_TRUE(tap("删  除"));
        settle();
        EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));
        ASSERT_EQ(server.count("DeleteCar.ashx"), 1u);
        EXPECT_EQ(server.last("DeleteCar.ashx")->form, (std::map<std::string, std::string> { { "UserID", "42" }, { "CarID", "101" } }));
        EXPECT_TRUE(HUD::history().empty());
    }
}

TEST_F(CarInfo, DeleteFailureShowsTheTransportsDescriptionAndStays)
{
    server.reply("DeleteCar.ashx", Reply::withStatus(500));
    open(makeCar());
    ASSERT_TRUE(tap("删  除"));
    settle();
    EXPECT_TRUE(topScreenIs<JTCarInfoVC>());
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_FALSE(hud().text.empty());
}

TEST_F(CarInfo, OneDeletionAtATimeAndALateAnswerLeavesTheListAlone)
{
    server.reply("DeleteCar.ashx", Reply::envelope(1, "删除成功"));
    auto first = open(makeCar());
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

TEST_F(CarInfo, TheViewMovesUpOnceForTheKeyboardAndBackWhenItGoes)
{
    auto info = open(makeCar("LSVA", ""));
    info->areaDidClickModel(makeArea("江苏", "100", "100"));
    const double top = info->view()->y();

    ASSERT_TRUE(type("请输入完整的发动机号", "E1"));
    EXPECT_EQ(info->view()->y(), top - JTCarAreaForm::kKeyboardLift);
    EXPECT_TRUE(info->form().keyboardShow());
    ASSERT_TRUE(type("请输入完整的车架号", "F1"));
    EXPECT_EQ(info->view()->y(), top - JTCarAreaForm::kKeyboardLift);

    ASSERT_TRUE(pressReturn());
    EXPECT_EQ(info->view()->y(), top);
    EXPECT_FALSE(info->form().keyboardShow());
}

TEST_F(CarInfo, AGoneScreenNoLongerFollowsTheKeyboard)
{
    auto info = open(makeCar("LSVA", ""));
    info->areaDidClickModel(makeArea("江苏", "100", "100"));
    const double top = info->view()->y();
    auto next = std::make_shared<PKViewController>();
    navigation->pushViewController(next, false);
    auto field = std::make_shared<TextField>(Rect { 0, 0, 100, 30 });
    next->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(info->view()->y(), top);
    field->resignFirstResponder();
}

}
