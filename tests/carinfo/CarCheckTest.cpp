// The car check before a violation query: the tapped car's rows, the areas
// taken from the local cache or fetched into it, its own variant of the
// number rules and the lookup by plate for an area below province level.
// What it shares with "车辆信息" is tested on both in CarAreaScreensTest.

#include "support/app/AppTester.h"
#include "support/app/SeedData.h"

#include "CarFormSupport.h"
#include "vehicles/JTChangeCarAreaVC.h"
#include "services/JTEndorsementsVC.h"
#include "base/FHMessageTool.h"
#include "base/KLAccountTool.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;
using namespace carinfo;
using Reply = FakeServer::Reply;

namespace {

// Each test starts signed in as user 42, and open() pushes the check over a blank root and
// settles, so the area list has been taken from the cache or fetched before any assertion runs.
class CarCheck : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" } }));
    }

    // Areas seeded here before open() are found locally, so the screen sends no
    // GetTrafficAdminList request (checked below).
    void fillCache(const Json& areas) { FHMessageTool::addData(recordsFromJson<JTCarHouseModel>(areas)); }

    // As the violation query's car list opens it.
    std::shared_ptr<JTChangeCarAreaVC> open(std::shared_ptr<JTMyCarListModel> car)
    {
        // The car is set before the push, as the violation query's car list does; the screen
        // returned is the one left on top after settling.
        auto check = std::make_shared<JTChangeCarAreaVC>(Image::named("login_09"));
        check->setModel(std::move(car));
        navigation = show(std::make_shared<PKViewController>());
        navigation->pushViewController(check, true);
        settle();
        return check;
    }

    std::shared_ptr<NavigationController> navigation;
};

// Before any choice the area row shows the car's own 上海 and both numbers are read-only with empty
// placeholders; the only cached area, jiangsu, becomes the screen's list.
TEST_F(CarCheck, ShowsTheCarWithTheAreasFromTheCacheAndNoEditOrDelete)
{
    fillCache(Json::array({ seed::areaJson("1", "江苏", "江苏", "苏", "E", "jiangsu", "6", "6") }));
    auto car = makeCar();
    auto check = open(car);
    EXPECT_EQ(title(), "车辆信息");
    EXPECT_EQ(stateOf(check->form(), kArea), (FieldState { "上海", "请选择查询地区", false }));
    EXPECT_EQ(stateOf(check->form(), kEngine), (FieldState { kEngine6, "", false }));
    EXPECT_EQ(stateOf(check->form(), kFrame), (FieldState { kFrame17, "", false }));
    EXPECT_TRUE(isShown("违章查询"));
    EXPECT_FALSE(isShown("删  除"));
    EXPECT_FALSE(check->navigationItem().rightBarButtonItem());
    ASSERT_EQ(check->dataSource().size(), 1u);
    EXPECT_EQ(check->dataSource()[0]->carorg.str(), "jiangsu");
    EXPECT_EQ(server.count("GetTrafficAdminList.ashx"), 0u);
    // Pointer equality: the screen holds the tapped car's record itself, not a copy.
    EXPECT_EQ(check->model(), car);
}

TEST_F(CarCheck, AnEmptyCacheIsFilledFromTheServer)
{
    // With nothing cached, opening fetches once with an empty form; both areas land in the
    // screen's list and in the cache, and no HUD stays up after success.
    server.reply("GetTrafficAdminList.ashx",
        Reply::envelope(1, Json::array({ seed::areaJson("1", "江苏", "江苏", "苏", "E", "jiangsu", "6", "6"),
                               seed::areaJson("2", "浙江", "浙江", "浙", "A", "zhejiang", "0", "0") })));
    auto check = open(makeCar());
    ASSERT_EQ(server.count("GetTrafficAdminList.ashx"), 1u);
    EXPECT_TRUE(server.last("GetTrafficAdminList.ashx")->form.empty());
    EXPECT_EQ(check->dataSource().size(), 2u);
    EXPECT_EQ(FHMessageTool::allData().size(), 2u);
    EXPECT_FALSE(hud().visible);
}

TEST_F(CarCheck, AFailedFetchOfTheAreasSaysSoOnceAndTheScreenStaysUsable)
{
    const std::pair<const char*, Reply> failures[] = {
        { "refused", Reply::envelope(0, "error") },
        { "transport", Reply::withStatus(500) },
    };
    // A refused envelope (code 0) and an HTTP 500 must be handled alike.
    for (const auto& [name, reply] : failures) {
        SCOPED_TRACE(name);
        server.reply("GetTrafficAdminList.ashx", reply);
        // Cleared before each open so the history counts only this open's messages.
        HUD::reset();
        auto check = open(makeCar());
        const auto& shown = HUD::history();
        // Exactly one: the failure message appears once per open.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), HUDMessage { HUDKind::Error, "获取交管局列表失败" }), 1);
        EXPECT_TRUE(check->dataSource().empty());
        EXPECT_TRUE(FHMessageTool::allData().empty());
        // With an empty area list the query button still leads to the violations screen.
        ASSERT_TRUE(tap("违章查询"));
        EXPECT_TRUE(topScreenIs<JTEndorsementsVC>());
    }
}

TEST_F(CarCheck, AnotherAreasRulesInThisScreensOwnVariant)
{
    fillCache(Json::array({ seed::areaJson("1", "江苏", "江苏", "苏", "E", "jiangsu", "6", "6") }));
    const RuleCase cases[] = {
        { "whole numbers kept and opened", "100", "100", kFrame17, kEngine6,
            { kFrame17, "请输入完整的车架号", true }, { kEngine6, "请输入完整的发动机号", true } },
        { "whole frame of 9 characters asked again", "100", "100", "LSVAB2BF5", "",
            { "", "请输入完整的车架号", true }, { "", "请输入完整的发动机号", true } },
        { "empty rules: a short frame is shown and asked for whole", "", "", "LSVAB2BF", kEngine6,
            { "LSVAB2BF", "请输入完整的车架号", true }, { kEngine6, "请输入完整的发动机号", true } },
        { "absent rules: a long frame is shown and asked for whole", nullptr, nullptr, kFrame17, "",
            { kFrame17, "请输入完整的车架号", true }, { "", "请输入完整的发动机号", true } },
        { "last 6 characters, read-only", "6", "4", kFrame17, kEngine6,
            { "123456", "请输入车架号后6位", false }, { "B3C1", "请输入发动机号后4位", false } },
        { "fewer characters than asked", "6", "6", "LSVA", "ENGI",
            { "", "请输入车架号后6位", true }, { "", "请输入发动机号后6位", true } },
        { "exactly as many: shown and open", "17", "6", kFrame17, kEngine6,
            { kFrame17, "请输入车架号后17位", true }, { kEngine6, "请输入发动机号后6位", true } },
        { "none needed", "0", "0", kFrame17, kEngine6,
            { "", "无需车架号", false }, { "", "无需发动机号", false } },
        { "a non-numeric rule counts as 0", "abc", "x", kFrame17, kEngine6,
            { "", "", false }, { "", "", false } },
    };
    // Each case opens a fresh screen and applies the area directly, without going through the
    // chooser. For rules "6"/"4" on LSVAB2BF5EN123456 and A8B3C1, the fields show the last 6 and
    // last 4 characters, 123456 and B3C1, read-only.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto car = makeCar(c.storedFrame, c.storedEngine);
        auto check = open(car);
        // Area code jiangsu is passed so the choice differs from the car's own shanghai row.
        check->areaDidClickModel(makeArea("江苏", c.frameno, c.engineno, "jiangsu"));
        EXPECT_EQ(stateOf(check->form(), kArea).text, "江苏");
        EXPECT_EQ(stateOf(check->form(), kFrame), c.frame);
        EXPECT_EQ(stateOf(check->form(), kEngine), c.engine);
        // The choice is the next query's; the car itself stays as stored.
        EXPECT_EQ(*car, *makeCar(c.storedFrame, c.storedEngine));
    }
}

// LSVA has 4 characters, fewer than the 6 asked, so 江苏 clears the frame field and opens it; 浙江
// then needs none and closes it again, unlike the car information screen.
TEST_F(CarCheck, ARuleThatNeedsNothingClosesAFieldAnEarlierAreaOpened)
{
    fillCache(Json::array({ seed::areaJson("1", "江苏", "江苏", "苏", "E", "jiangsu", "6", "6") }));
    auto check = open(makeCar("LSVA", "ENGI"));
    check->areaDidClickModel(makeArea("江苏", "6", "6"));
    ASSERT_TRUE(stateOf(check->form(), kFrame).takesInput);
    check->areaDidClickModel(makeArea("浙江", "0", "0"));
    EXPECT_EQ(stateOf(check->form(), kFrame), (FieldState { "", "无需车架号", false }));
    EXPECT_EQ(stateOf(check->form(), kEngine), (FieldState { "", "无需发动机号", false }));
    // Typing into the closed field must fail.
    EXPECT_FALSE(driver.type(Query::text("无需车架号"), "X").ok());
}

// Rules of "100" ask for whole numbers; the stored 17-character frame and 6-character engine are
// kept, so the query goes out without typing.
TEST_F(CarCheck, AKeptWholeEngineNumberPassesTheQueryWithoutTyping)
{
    fillCache(Json::array({ seed::areaJson("1", "江苏", "江苏", "苏", "E", "jiangsu", "6", "6") }));
    auto car = makeCar();
    auto check = open(car);
    check->areaDidClickModel(makeArea("江苏", "100", "100", "jiangsu"));
    ASSERT_TRUE(tap("违章查询"));
    auto violations = topScreenAs<JTEndorsementsVC>();
    ASSERT_TRUE(violations);
    // The violations screen is titled with the plate.
    EXPECT_EQ(title(), "沪A12345");
    EXPECT_TRUE(check->navigationItem().backBarButtonItem());
    ASSERT_TRUE(violations->model());
    EXPECT_EQ(violations->model()->CarEngineNo.str(), kEngine6);
    EXPECT_EQ(violations->model()->CarFrameNo.str(), kFrame17);
    // The query carries the chosen province and its code, not the car's stored 上海/shanghai.
    EXPECT_EQ(violations->model()->QueryProvince.str(), "江苏");
    EXPECT_EQ(violations->model()->carorg.str(), "jiangsu");
}

TEST_F(CarCheck, ChoosingTheCarsOwnAreaShowsTheStoredNumbers)
{
    fillCache(Json::array({ seed::areaJson("1", "江苏", "江苏", "苏", "E", "jiangsu", "6", "6") }));
    auto check = open(makeCar(kFrame17, ""));
    // The first choice cuts the frame to its last 6 and marks the engine as not needed.
    check->areaDidClickModel(makeArea("江苏", "6", "0", "jiangsu"));
    // The car's own area: the row of its code.
    check->areaDidClickModel(makeArea("上海", "0", "0", "shanghai"));
    // Choosing the car's own code restores its stored frame, read-only with an empty placeholder;
    // the empty stored engine reads as not needed.
    EXPECT_EQ(stateOf(check->form(), kFrame), (FieldState { kFrame17, "", false }));
    EXPECT_EQ(stateOf(check->form(), kEngine), (FieldState { "", "无需发动机号", false }));
}

// The chosen area's city 苏州 differs from its province, so the screen looks the area up by the
// car's 沪A plate among its list.
TEST_F(CarCheck, AnAreaBelowProvinceLevelIsLookedUpByThePlate)
{
    // The plate is 沪A: two areas match; the last one in the screen's list
    // decides, after the first has applied its own rules.
    fillCache(Json::array({ seed::areaJson("1", "上海", "上海", "沪", "A", "shanghai-a", "0", "0"),
        seed::areaJson("2", "上海", "上海", "沪", "A", "shanghai-b", "6", "4"),
        seed::areaJson("3", "江苏", "江苏", "苏", "E", "jiangsu", "100", "100") }));
    auto car = makeCar();
    auto check = open(car);
    ASSERT_EQ(check->dataSource().size(), 3u);
    std::string last;
    // The expected code is taken from the list's own order rather than the seed order, since the
    // last 沪 row there decides.
    for (const auto& area : check->dataSource())
        if (area->lsprefix == "沪")
            last = area->carorg.str();
    check->areaDidClickModel(makeArea("江苏", "100", "100", "suzhou", "苏州"));
    EXPECT_EQ(stateOf(check->form(), kArea).text, "江苏");
    ASSERT_TRUE(check->queryArea());
    EXPECT_EQ(check->queryArea()->carorg.str(), last);
    // If shanghai-b (rules 6/4) decides, the numbers are cut to 123456 and B3C1 while the
    // placeholders still read as not needed; with shanghai-a (0/0) both fields end up empty.
    if (last == "shanghai-b") {
        EXPECT_EQ(stateOf(check->form(), kFrame), (FieldState { "123456", "无需车架号", false }));
        EXPECT_EQ(stateOf(check->form(), kEngine), (FieldState { "B3C1", "无需发动机号", false }));
    } else {
        EXPECT_EQ(stateOf(check->form(), kFrame), (FieldState { "", "无需车架号", false }));
        EXPECT_EQ(stateOf(check->form(), kEngine), (FieldState { "", "无需发动机号", false }));
    }
    // The log must hold the plate's prefix and letter two spaces apart.
    EXPECT_TRUE(log->contains("沪  A"));
}

TEST_F(CarCheck, APlateNoAreaKnowsIsReported)
{
    // No cached area has the prefix 沪, so the plate lookup finds nothing.
    fillCache(Json::array({ seed::areaJson("3", "江苏", "江苏", "苏", "E", "jiangsu", "100", "100") }));
    auto car = makeCar();
    auto check = open(car);
    check->areaDidClickModel(makeArea("江苏", "100", "100", "suzhou", "苏州"));
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_EQ(hud().text, "没有找到符合的交管局信息");
    // After the failed lookup the car keeps its code and the frame field keeps the whole stored
    // number.
    EXPECT_EQ(car->carorg.str(), "shanghai");
    EXPECT_EQ(stateOf(check->form(), kFrame).text, kFrame17);
}

// Unlike "车辆信息", the check ends editing on a touch outside its fields.
TEST_F(CarCheck, ATouchOutsideTheFieldsEndsEditing)
{
    fillCache(Json::array({ seed::areaJson("1", "江苏", "江苏", "苏", "E", "jiangsu", "6", "6") }));
    auto check = open(makeCar("LSVA", "ENGI"));
    check->areaDidClickModel(makeArea("江苏", "6", "6"));
    // Taken after the area choice and before typing, so it is the form's resting position.
    const double top = check->view()->y();
    ASSERT_TRUE(type("请输入车架号后6位", "123456"));
    ASSERT_TRUE(check->form().keyboardShow());
    // A tap on the background, not the return key, must end editing, put the form back to its top
    // and clear the keyboard flag.
    ASSERT_TRUE(tapBackground());
    EXPECT_EQ(check->view()->y(), top);
    EXPECT_FALSE(check->form().keyboardShow());
}

}
