// The two screens the car form opens to choose with: the plate-province
// keypad and the query-area chooser, each with an opener that records what
// it was handed.

#include "platform/device/MapView.h"
#include "support/app/AppTester.h"
#include "support/app/SeedData.h"

#include "vehicles/CarIDVC.h"
#include "vehicles/JTChooseAreaVC.h"
#include "base/FHMessageTool.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

class Opener : public PKViewController, public CarIDVCDelegate, public JTChooseAreaVCDelegate {
public:
    // With answers false, both answersAreaDidClick queries report false; the chooser is then
    // expected to skip the matching callback, as the last anonymous-namespace test checks by
    // seeing areas stay empty.
    explicit Opener(bool answers = true)
        : answers_(answers)
    {
    }
    void backCarID(const std::string& carID) override { characters.push_back(carID); }
    void areaDidClickModel(const std::shared_ptr<JTCarHouseModel>& area) override { areas.push_back(area); }
    bool answersAreaDidClickModel() const override { return answers_; }
    void areaDidClickProvince(const std::string& province, const std::string& carorg) override { located.emplace_back(province, carorg); }
    bool answersAreaDidClickProvince() const override { return answers_; }
    // stack() lists screens by this name, so a stack of just "Opener" shows that the keypad or
    // chooser popped itself after a choice.
    std::string typeName() const override { return "Opener"; }

    // Each callback is appended in order, so a test can tell one delivery from a repeated one:
    // keypad characters, tapped list rows, and located (province, carorg) pairs.
    std::vector<std::string> characters;
    std::vector<std::shared_ptr<JTCarHouseModel>> areas;
    std::vector<std::pair<std::string, std::string>> located;

private:
    bool answers_;
};

// Fills the remaining seed::areaJson arguments with two empty strings and two "100" values.
Json areaJson(const std::string& id, const std::string& province, const std::string& city, const std::string& carorg)
{
    return seed::areaJson(id, province, city, "", "", carorg, "100", "100");
}

Json areaList()
{
    // Three rows, two of them province-level, where the city repeats the province (上海, 江苏); 苏州 is
    // a city under 江苏, which the chooser leaves out, so it lists two rows.
    return Json::array({ areaJson("1", "上海", "上海", "shanghai"), areaJson("2", "江苏", "苏州", "suzhou"), areaJson("3", "江苏", "江苏", "jiangsu") });
}

class Choosers : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // The phone cannot be located here, so the located row waits for the
        // geocoder answers each test hands over itself.
        MapView::setDeviceLocation(std::nullopt);
    }

    // A fresh Opener each call starts its recordings empty and becomes the root, so a loop can
    // reopen the keypad per case; settle() lets the push finish before the test taps.
    std::shared_ptr<CarIDVC> openKeypad()
    {
        opener_ = std::make_shared<Opener>();
        navigation_ = show(opener_);
        auto keypad = std::make_shared<CarIDVC>();
        keypad->setDelegate(opener_);
        keypad->setTitle("选择车牌号");
        navigation_->pushViewController(keypad, true);
        settle();
        return keypad;
    }

    // Same as openKeypad, with the Opener's answers passed through so the chooser's behaviour
    // toward a silent opener can be tested.
    std::shared_ptr<JTChooseAreaVC> openChooser(bool answers = true)
    {
        opener_ = std::make_shared<Opener>(answers);
        navigation_ = show(opener_);
        auto chooser = std::make_shared<JTChooseAreaVC>(Image::named("login_09"));
        chooser->setDelegate(opener_);
        navigation_->pushViewController(chooser, true);
        settle();
        return chooser;
    }

    // With the cache filled, the chooser lists from it and sends no GetTrafficAdminList.ashx
    // request.
    void fillCache() { FHMessageTool::addData(recordsFromJson<JTCarHouseModel>(areaList())); }

    std::shared_ptr<Opener> opener_;
    std::shared_ptr<NavigationController> navigation_;
};

// Keypad.

TEST_F(Choosers, KeypadShowsThirtySixKeysOfThirtyFourCharacters)
{
    auto keypad = openKeypad();
    EXPECT_EQ(title(), "选择车牌号");
    auto& titles = CarIDVC::keyTitles();
    // Thirty-six keys but thirty-four distinct titles: 渝 and 皖 each appear twice, which is why
    // taps name them "渝 #1" and "渝 #2".
    EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), 34u);
    for (auto key : titles)
        EXPECT_TRUE(isShown(key)) << key;
}

TEST_F(Choosers, EveryKeySendsItsCharacterAndCloses)
{
    const std::pair<const char*, const char*> cases[] = {
        { "京", "京" }, { "桂", "桂" }, { "渝 #1", "渝" }, { "渝 #2", "渝" }, { "皖 #1", "皖" }, { "皖 #2", "皖" },
    };
    for (auto& [key, sent] : cases) {
        SCOPED_TRACE(key);
        openKeypad();
        tap(key);
        settle();
        EXPECT_EQ(opener_->characters, (std::vector<std::string> { sent }));
        EXPECT_EQ(stack(), (std::vector<std::string> { "Opener" }));
    }
}

TEST_F(Choosers, KeysAreLaidOutRowByRow)
{
    auto keypad = openKeypad();
    std::vector<std::shared_ptr<Button>> keys;
    for (auto& v : keypad->view()->allDescendants())
        if (auto key = std::dynamic_pointer_cast<Button>(v))
            keys.push_back(key);
    ASSERT_EQ(keys.size(), 36u);
    // Four 80-wide, 40-high keys per row from the origin: key 5 is row 1, column 1, so (80, 40);
    // key 35 is row 8, column 3, so (240, 320).
    EXPECT_EQ(keys[5]->frame(), (Rect { 80, 40, 80, 40 }));
    EXPECT_EQ(keys[5]->titleForState(ControlState::Normal), "浙");
    EXPECT_EQ(keys[35]->frame(), (Rect { 240, 320, 80, 40 }));
}

TEST_F(Choosers, GoingBackFromTheKeypadSendsNothing)
{
    openKeypad();
    back();
    settle();
    EXPECT_TRUE(opener_->characters.empty());
}

// Area chooser.

TEST_F(Choosers, ListsOnlyProvinceLevelAreasOfTheCache)
{
    fillCache();
    auto chooser = openChooser();
    EXPECT_EQ(title(), "选择地区");
    EXPECT_EQ(server.count("GetTrafficAdminList.ashx"), 0u);
    // The 苏州 row is dropped; the cache returns id 3 (江苏) before id 1 (上海).
    ASSERT_EQ(chooser->dataSource().size(), 2u);
    // The cache gives the highest id first.
    EXPECT_EQ(chooser->dataSource()[0]->province, "江苏");
    EXPECT_EQ(chooser->dataSource()[1]->province, "上海");
    // The located row is shown even though the phone cannot be located in this fixture.
    EXPECT_TRUE(isShown("定位到的位置"));
    EXPECT_TRUE(isShown("江苏"));
    EXPECT_FALSE(isShown("苏州"));

    tap("江苏");
    settle();
    ASSERT_EQ(opener_->areas.size(), 1u);
    EXPECT_EQ(opener_->areas[0]->carorg, "jiangsu");
    EXPECT_EQ(stack(), (std::vector<std::string> { "Opener" }));
}

TEST_F(Choosers, AnEmptyCacheIsFetchedOnceAndFilled)
{
    // Only an empty cache triggers the request; all three reply rows are stored, though only the
    // two province-level ones are listed.
    server.reply("GetTrafficAdminList.ashx", Reply::envelope(1, areaList()));
    auto chooser = openChooser();
    EXPECT_EQ(server.count("GetTrafficAdminList.ashx"), 1u);
    ASSERT_EQ(chooser->dataSource().size(), 2u);
    // The reply's order.
    EXPECT_EQ(chooser->dataSource()[0]->province, "上海");
    EXPECT_TRUE(isShown("江苏"));
    EXPECT_EQ(FHMessageTool::allData().size(), 3u);
}

TEST_F(Choosers, AnUnavailableAreaListLeavesTheLocatedRowOnly)
{
    // A refusing envelope and an HTTP 500 both end the same way; advance(2) moves time on before
    // the next case opens a chooser.
    for (auto reply : { Reply::envelope(0, "busy"), Reply::withStatus(500) }) {
        server.reply("GetTrafficAdminList.ashx", reply);
        auto chooser = openChooser();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, "获取交管局列表失败");
        EXPECT_TRUE(chooser->dataSource().empty());
        EXPECT_TRUE(FHMessageTool::allData().empty());
        advance(2);
    }
}

TEST_F(Choosers, TheLocatedProvinceIsCutAndCoded)
{
    struct Case {
        const char* located;
        const char* shown;
        const char* carorg;
    };
    const Case cases[] = {
        { "内蒙古自治区", "内蒙古", "neimenggu" },
        { "西藏自治区", "西藏", "xizang" },
        { "广西壮族自治区", "广西", "guangxi" },
        { "宁夏回族自治区", "宁夏", "ningxia" },
        { "香港特别行政区", "香港", "xianggang" },
        { "澳门特别行政区", "澳门", "aomen" },
        { "新疆维吾尔自治区", "新疆", "xinjiang" },
        { "北京市", "北京", "beijing" },
        { "黑龙江省", "黑龙江", "heilongjiang" },
        { "山西省", "山西", "shanxi" },
        { "陕西省", "陕西", "" },
        { "台湾省", "台湾", "taiwan" },
    };
    fillCache();
    for (auto& c : cases) {
        SCOPED_TRACE(c.located);
        auto chooser = openChooser();
        // Status 0 with a name feeds the located row directly. The table cuts suffixes such as
        // 自治区, 省 and 市, and gives 陕西 an empty code where 山西 gets shanxi.
        chooser->onGetReverseGeoCodeResult(0, c.located);
        EXPECT_TRUE(isShown(c.shown));
        tap(c.shown);
        settle();
        // Tapping the located row sends the cut name and its code once, then pops the chooser.
        EXPECT_EQ(opener_->located, (std::vector<std::pair<std::string, std::string>> { { c.shown, c.carorg } }));
        EXPECT_EQ(stack(), (std::vector<std::string> { "Opener" }));
    }
}

// The code table gives 陕西 an empty code; the area list's own row for the
// province gives the code the query needs. Without such a row the empty
// code is all there is.
TEST_F(Choosers, ALocatedProvinceWithoutACodeTakesTheListRowsCode)
{
    // Here the chooser locates the phone itself; 陕西 appears twice, once in the located row and
    // once as a list row, hence "#1".
    const MapCoordinate xian { 34.3416, 108.9398 };
    MapView::setDeviceLocation(xian);
    FHMessageTool::addData(recordsFromJson<JTCarHouseModel>(Json::array({ areaJson("1", "上海", "上海", "shanghai"),
        areaJson("4", "陕西", "陕西", "shaanxi"), areaJson("5", "陕西", "西安", "xian") })));
    openChooser();
    settle();
    ASSERT_TRUE(tap("陕西 #1"));
    settle();
    EXPECT_EQ(opener_->located, (std::vector<std::pair<std::string, std::string>> { { "陕西", "shaanxi" } }));

    // Clearing first leaves only areaList's rows, so no list row supplies a code for 陕西 and the
    // located row is the only 陕西 shown.
    FHMessageTool::removeAllData();
    fillCache();
    openChooser();
    settle();
    ASSERT_TRUE(tap("陕西"));
    settle();
    EXPECT_EQ(opener_->located, (std::vector<std::pair<std::string, std::string>> { { "陕西", "" } }));
}

// Nothing located, a failure, a name outside the code table or an empty
// name: the opener would get no area to send, so the chooser stays.
TEST_F(Choosers, ALocatedRowWithoutAnAreaIsRefused)
{
    struct Case {
        const char* name;
        // A status and a name handed to the geocoder callback; nullopt means no callback is made
        // at all.
        std::optional<std::pair<int, const char*>> result;
        const char* shown;
    };
    const Case cases[] = {
        { "nothing yet", std::nullopt, "" },
        { "failure", std::pair { 5, "" }, "定位失败" },
        { "outside the table", std::pair { 0, "某某省" }, "某某" },
        { "empty name", std::pair { 0, "" }, "定位失败" },
    };
    fillCache();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto chooser = openChooser();
        if (c.result)
            chooser->onGetReverseGeoCodeResult(c.result->first, c.result->second);
        EXPECT_EQ(chooser->strProvince(), c.shown);
        // Each case is refused with the same HUD, and the chooser stays on top without calling the
        // opener.
        ASSERT_TRUE(tapImage("other_choosearea"));
        EXPECT_EQ(hud().text, "定位失败,请选择下边选项");
        EXPECT_TRUE(topScreenIs<JTChooseAreaVC>());
        EXPECT_TRUE(opener_->located.empty());
        advance(2);
    }
}

TEST_F(Choosers, AFailureAfterASuccessKeepsTheCodeButRefusesTheRow)
{
    fillCache();
    auto chooser = openChooser();
    // A successful result, then a failure: the row turns to 定位失败 while strCarorg keeps shanghai,
    // and the tap is still refused.
    chooser->onGetReverseGeoCodeResult(0, "上海市");
    chooser->onGetReverseGeoCodeResult(1, "");
    EXPECT_TRUE(isShown("定位失败"));
    EXPECT_EQ(chooser->strCarorg(), "shanghai");
    tap("定位失败");
    EXPECT_TRUE(topScreenIs<JTChooseAreaVC>());
    EXPECT_TRUE(log->contains("抱歉，未找到结果"));
}

TEST_F(Choosers, ResultsAfterLeavingAreDropped)
{
    fillCache();
    auto chooser = openChooser();
    // Once the chooser has left the stack, a late geocoder result changes neither its located row
    // nor the opener.
    back();
    settle();
    chooser->onGetReverseGeoCodeResult(0, "上海市");
    EXPECT_EQ(chooser->strProvince(), "");
    EXPECT_TRUE(opener_->located.empty());
    EXPECT_TRUE(opener_->areas.empty());
}

TEST_F(Choosers, AnOpenerThatDoesNotAnswerStillSeesTheChooserClose)
{
    fillCache();
    // The opener declines areaDidClickModel, so tapping 上海 delivers nothing, yet the chooser still
    // pops.
    openChooser(false);
    tap("上海");
    settle();
    EXPECT_TRUE(opener_->areas.empty());
    EXPECT_EQ(stack(), (std::vector<std::string> { "Opener" }));
}

}

TEST_F(Choosers, ThePhonesPositionFillsTheLocatedRow)
{
    // People's Square lies in Shanghai: the chooser locates the phone when
    // it opens and names the province without its suffix.
    MapView::setDeviceLocation(MapView::kDefaultDeviceLocation);
    // settle() gives the reverse-geocoding request and its answer time to arrive before
    // strProvince is read.
    auto chooser = openChooser();
    settle();
    EXPECT_EQ(chooser->strProvince(), "上海");
    EXPECT_EQ(chooser->strCarorg(), "shanghai");
    EXPECT_TRUE(log->contains("反geo检索发送成功"));
}
