// What the two car screens with a query area share through their form, each
// case run on both: "车辆信息" from the user's car list and the car check
// before a violation query. A user chooses areas in the chooser, types
// numbers and queries; the two screens' own number rules are tested with
// each screen.

#include "support/app/AppTester.h"
#include "support/app/SeedData.h"

#include "CarFormSupport.h"
#include "vehicles/JTCarInfoVC.h"
#include "vehicles/JTChangeCarAreaVC.h"
#include "vehicles/JTChooseAreaVC.h"
#include "services/JTEndorsementsVC.h"
#include "base/FHMessageTool.h"
#include "base/KLAccountTool.h"
#include "platform/device/LocationService.h"
#include "platform/device/MapView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <type_traits>
#include <vector>

using namespace platform;
using namespace carinfo;

namespace {

struct CarInfoScreen {
    using Screen = JTCarInfoVC;
    // As the car list opens it.
    static std::shared_ptr<Screen> make(std::shared_ptr<JTMyCarListModel> car)
    {
        auto info = std::make_shared<JTCarInfoVC>();
        info->setTitle("车辆信息");
        info->setModel(std::move(car));
        return info;
    }
};

struct CarCheckScreen {
    using Screen = JTChangeCarAreaVC;
    // As the violation query's car list opens it.
    static std::shared_ptr<Screen> make(std::shared_ptr<JTMyCarListModel> car)
    {
        auto check = std::make_shared<JTChangeCarAreaVC>(Image::named("login_09"));
        check->setModel(std::move(car));
        return check;
    }
};

template<typename Kind>
class CarAreaScreens : public AppTester {
protected:
    using Screen = typename Kind::Screen;

    void prepareApp() override
    {
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" } }));
        // The chooser's located row reads "浙江", apart from the list's rows.
        MapView::setDeviceLocation(MapView::kDefaultDeviceLocation);
        ReverseGeoCodeSearcher::setGeocoder([](MapCoordinate) { return ReverseGeoCodeResult { "浙江省杭州市", "浙江省", "杭州市" }; });
    }

    // The chooser's list: 江苏 with the given rules, and the car's own 上海
    // (its code is the car's).
    void fillCache(const std::string& frameno, const std::string& engineno)
    {
        FHMessageTool::addData(recordsFromJson<JTCarHouseModel>(Json::array({
            seed::areaJson("1", "江苏", "江苏", "苏", "E", "jiangsu", frameno, engineno),
            seed::areaJson("2", "上海", "上海", "沪", "A", "shanghai", "0", "0"),
        })));
    }

    std::shared_ptr<Screen> open(std::shared_ptr<JTMyCarListModel> car)
    {
        navigation = show(std::make_shared<PKViewController>());
        auto screen = Kind::make(std::move(car));
        navigation->pushViewController(screen, true);
        settle();
        return screen;
    }

    // The area row, then the chooser's row showing `area`.
    bool chooseArea(const std::string& area)
    {
        if (!tap("查询地区"))
            return false;
        settle();
        if (!tap(area))
            return false;
        settle();
        return topScreenIs<Screen>();
    }

    std::shared_ptr<NavigationController> navigation;
};

using Screens = ::testing::Types<CarInfoScreen, CarCheckScreen>;
TYPED_TEST_SUITE(CarAreaScreens, Screens);

TYPED_TEST(CarAreaScreens, TheAreaRowOpensTheChooserForThisScreen)
{
    this->fillCache("100", "6");
    auto screen = this->open(makeCar());
    ASSERT_TRUE(this->tap("查询地区"));
    auto chooser = this->template topScreenAs<JTChooseAreaVC>();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->delegate().get(), static_cast<JTChooseAreaVCDelegate*>(screen.get()));
    this->settle();
    ASSERT_TRUE(this->tap("江苏"));
    this->settle();
    EXPECT_TRUE(this->template topScreenIs<typename TestFixture::Screen>());
    EXPECT_EQ(stateOf(screen->form(), JTCarAreaForm::kAreaTag).text, "江苏");
    EXPECT_EQ(screen->queryArea(), (JTCarAreaForm::QueryArea { "江苏", "jiangsu" }));
}

// Each choice gives the query its province and code together, so the query
// never asks one province's administration for another's code; the car's
// own area again brings back its stored code.
TYPED_TEST(CarAreaScreens, TheLastAreaChoiceGivesTheQueryItsProvinceAndCode)
{
    struct Case {
        std::vector<std::string> choices;
        const char* province;
        const char* carorg;
    };
    const Case cases[] = {
        { { "浙江", "江苏" }, "江苏", "jiangsu" },
        { { "江苏", "浙江" }, "浙江", "zhejiang" },
        { { "江苏", "上海" }, "上海", "shanghai" },
        { { "浙江", "上海" }, "上海", "shanghai" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choices.front() + " then " + c.choices.back());
        this->startOver();
        this->fillCache("100", "6");
        auto car = makeCar();
        this->open(car);
        for (const auto& area : c.choices)
            ASSERT_TRUE(this->chooseArea(area));
        EXPECT_EQ(*car, *makeCar());
        ASSERT_TRUE(this->tap("违章查询"));
        this->settle();
        auto violations = this->template topScreenAs<JTEndorsementsVC>();
        ASSERT_TRUE(violations);
        EXPECT_EQ(violations->model()->QueryProvince.str(), c.province);
        EXPECT_EQ(violations->model()->carorg.str(), c.carorg);
        ASSERT_TRUE(this->server.last("getTraffic.ashx"));
        EXPECT_EQ(this->server.last("getTraffic.ashx")->field("carorg"), c.carorg);
    }
}

// The list's record is the car the server holds: the query's cut numbers
// and area go out on a copy.
TYPED_TEST(CarAreaScreens, TheQueryGoesOutWithCutNumbersAndLeavesTheListsCarWhole)
{
    this->fillCache("6", "6");
    auto car = makeCar(kFrame17, "ENG");
    this->open(car);
    ASSERT_TRUE(this->chooseArea("江苏"));
    ASSERT_TRUE(this->tap("违章查询"));
    this->settle();
    ASSERT_TRUE(this->template topScreenIs<JTEndorsementsVC>());
    auto query = this->server.last("getTraffic.ashx");
    ASSERT_TRUE(query);
    EXPECT_EQ(query->field("frameno"), "123456");
    EXPECT_EQ(query->field("engineno"), "");
    EXPECT_EQ(query->field("carorg"), "jiangsu");
    EXPECT_EQ(*car, *makeCar(kFrame17, "ENG"));
}

TYPED_TEST(CarAreaScreens, TheQueryAsksForAWholeEngineNumberThenAWholeFrameNumber)
{
    this->fillCache("100", "100");
    auto car = makeCar("LSVA", "");
    this->open(car);
    ASSERT_TRUE(this->chooseArea("江苏"));
    ASSERT_TRUE(this->tap("违章查询"));
    EXPECT_EQ(this->hud().text, "请输入完整的发动机号");
    ASSERT_TRUE(this->type("请输入完整的发动机号", "E1"));
    ASSERT_TRUE(this->tap("违章查询"));
    EXPECT_EQ(this->hud().text, "请输入完整的车架号");
    EXPECT_TRUE(this->template topScreenIs<typename TestFixture::Screen>());
    EXPECT_EQ(this->server.count("getTraffic.ashx"), 0u);
    EXPECT_EQ(car->CarEngineNo.str(), "");
}

// The located province is queried under its code with the numbers its row
// in the cache needs, as if its row had been tapped in the list.
TYPED_TEST(CarAreaScreens, TheLocatedProvinceTakesTheRulesOfItsRow)
{
    this->fillCache("100", "100");
    FHMessageTool::addData(recordsFromJson<JTCarHouseModel>(Json::array({
        seed::areaJson("3", "浙江", "浙江", "浙", "A", "zhejiang", "6", "0"),
    })));
    this->open(makeCar(kFrame17, kEngine6));
    ASSERT_TRUE(this->tap("查询地区"));
    this->settle();
    // The located row lies above the list's row of the same province.
    ASSERT_TRUE(this->tap("浙江 #1"));
    this->settle();
    ASSERT_TRUE(this->template topScreenIs<typename TestFixture::Screen>());
    ASSERT_TRUE(this->tap("违章查询"));
    this->settle();
    auto query = this->server.last("getTraffic.ashx");
    ASSERT_TRUE(query);
    EXPECT_EQ(query->field("carorg"), "zhejiang");
    EXPECT_EQ(query->field("frameno"), "123456");
    EXPECT_EQ(query->field("engineno"), "");
}

TYPED_TEST(CarAreaScreens, TheViewMovesUpOnceForTheKeyboardAndBackWhenItGoes)
{
    this->fillCache("100", "100");
    auto screen = this->open(makeCar("LSVA", ""));
    ASSERT_TRUE(this->chooseArea("江苏"));
    const double top = screen->view()->y();

    ASSERT_TRUE(this->type("请输入完整的发动机号", "E1"));
    EXPECT_EQ(screen->view()->y(), top - JTCarAreaForm::kKeyboardLift);
    ASSERT_TRUE(this->type("请输入完整的车架号", "F1"));
    EXPECT_EQ(screen->view()->y(), top - JTCarAreaForm::kKeyboardLift);
    ASSERT_TRUE(this->pressReturn());
    EXPECT_EQ(screen->view()->y(), top);
}

TYPED_TEST(CarAreaScreens, AScreenUnderAnotherNoLongerFollowsTheKeyboard)
{
    this->fillCache("100", "100");
    auto screen = this->open(makeCar("LSVA", ""));
    ASSERT_TRUE(this->chooseArea("江苏"));
    const double top = screen->view()->y();
    auto next = std::make_shared<PKViewController>();
    this->navigation->pushViewController(next, false);
    auto field = std::make_shared<TextField>(Rect { 0, 0, 100, 30 });
    next->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(screen->view()->y(), top);
    field->resignFirstResponder();
}


// Whatever an earlier area did to the number fields, the next area fills
// them from the car's stored numbers: an area that needs no frame number
// empties the field, and one that needs it whole (or its last characters)
// must show the car's number again. Every pair of an area needing none, a
// cut, exactly the stored length and the whole number is chosen in the
// chooser; the fields then read as when that area is the first choice,
// except that the car information never closes a field it opened.
TYPED_TEST(CarAreaScreens, EachAreaFillsTheNumbersFromTheCarWhicheverAreaCameBefore)
{
    const bool carCheck = std::is_same_v<typename TestFixture::Screen, JTChangeCarAreaVC>;
    struct Area {
        const char* province;
        const char* frameno;
        const char* engineno;
        FieldState frame; // as when chosen first
        bool opensEngine;
    };
    const Area areas[] = {
        { "北京", "0", "0", { "", "无需车架号", false }, false },
        { "江苏", "6", "4", { "123456", "请输入车架号后6位", false }, false },
        { "江西", "17", "6", { kFrame17, "请输入车架号后17位", true }, true },
        { "福建", "100", "100", { kFrame17, "请输入完整的车架号", true }, true },
    };
    Json rows = Json::array();
    int id = 0;
    for (const auto& area : areas)
        rows.push_back(seed::areaJson(std::to_string(++id), area.province, area.province, "苏", "E", area.province, area.frameno, area.engineno));
    FHMessageTool::addData(recordsFromJson<JTCarHouseModel>(rows));

    // The engine field as the area leaves it when chosen first.
    std::map<std::string, FieldState> firstEngine;
    for (const auto& area : areas) {
        auto screen = this->open(makeCar());
        ASSERT_TRUE(this->chooseArea(area.province));
        EXPECT_EQ(stateOf(screen->form(), kFrame), area.frame) << area.province;
        firstEngine[area.province] = stateOf(screen->form(), kEngine);
    }
    for (const auto& from : areas) {
        for (const auto& to : areas) {
            if (&from == &to)
                continue;
            SCOPED_TRACE(std::string(from.province) + " then " + to.province);
            auto screen = this->open(makeCar());
            ASSERT_TRUE(this->chooseArea(from.province));
            ASSERT_TRUE(this->chooseArea(to.province));
            auto frame = stateOf(screen->form(), kFrame);
            auto expected = to.frame;
            expected.takesInput = to.frame.takesInput || (!carCheck && from.frame.takesInput);
            EXPECT_EQ(frame, expected);
            auto engine = stateOf(screen->form(), kEngine);
            auto expectedEngine = firstEngine[to.province];
            expectedEngine.takesInput = to.opensEngine || (!carCheck && from.opensEngine);
            EXPECT_EQ(engine, expectedEngine);
        }
    }
}

// The area that needs no frame number, then the one that needs it whole:
// the query sends the car's whole number.
TYPED_TEST(CarAreaScreens, AWholeFrameNumberAfterAnAreaNeedingNoneIsSentWithTheQuery)
{
    FHMessageTool::addData(recordsFromJson<JTCarHouseModel>(Json::array({
        seed::areaJson("15", "北京", "北京", "京", "A", "beijing", "0", "100"),
        seed::areaJson("157", "福建", "福建", "闽", "A", "fujian", "100", "0"),
    })));
    this->open(makeCar());
    ASSERT_TRUE(this->chooseArea("北京"));
    ASSERT_TRUE(this->chooseArea("福建"));
    EXPECT_TRUE(this->isShown(kFrame17));
    ASSERT_TRUE(this->tap("违章查询"));
    this->settle();
    auto sent = this->server.last("getTraffic.ashx");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("frameno"), kFrame17);
    EXPECT_EQ(sent->field("carorg"), "fujian");
}

// A car is queried under the area whose numbers it keeps. One kept under its
// plate's office (克拉玛依: no frame number, the engine's last six) and then
// given its province's code: choosing that province again asks for what the
// province needs and the car lacks, and the query sends the province's
// code with those numbers. One kept under the office's own code is another
// area than the province: the province's rules apply and its code goes out.
TYPED_TEST(CarAreaScreens, ChoosingTheProvinceAgainAsksForWhatItsRowNeeds)
{
    struct Case {
        const char* name;
        const char* carorg;
    };
    const Case cases[] = { { "kept under the province's code", "xinjiang" }, { "kept under the office's code", "kelamayi" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        this->startOver();
        FHMessageTool::addData(recordsFromJson<JTCarHouseModel>(Json::array({
            seed::areaJson("1", "新疆", "新疆", "新", "A", "xinjiang", "6", "0"),
            seed::areaJson("2", "新疆", "克拉玛依", "新", "J", "kelamayi", "0", "6"),
        })));
        auto car = recordFromJson<JTMyCarListModel>(Json { { "CarID", "7" }, { "CarNo", "新J12345" }, { "CarEngineNo", "788990" },
            { "CarFrameNo", "" }, { "CarType", "小型车" }, { "QueryProvince", "新疆" }, { "carorg", c.carorg } });
        auto screen = this->open(car);
        ASSERT_TRUE(this->chooseArea("新疆"));
        auto frame = stateOf(screen->form(), kFrame);
        EXPECT_EQ(frame.placeholder, "请输入车架号后6位");
        EXPECT_TRUE(frame.takesInput);
        this->type("请输入车架号后6位", "123456");
        this->endEditing();
        ASSERT_TRUE(this->tap("违章查询"));
        this->settle();
        auto sent = this->server.last("getTraffic.ashx");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->field("carorg"), "xinjiang");
        EXPECT_EQ(sent->field("frameno"), "123456");
    }
}

}

