// The province, city and district picker over the bundle's area list: what
// the wheels show, what "确定" hands back, how the picker closes, and files
// that hold less than a full list.

#include "support/app/AppTester.h"

#include "platform/ui/Application.h"

#include "account/YMCityPickView.h"
#include "base/PKConfig.h"
#include "base/PKViewController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

using namespace platform;

namespace {

// answers is what answersCityPickerViewDidSelectCity reports. With false, 确定 closes the picker and
// hands nothing back.
class AreaOpener : public PKViewController, public YMCityPickViewDelegate {
public:
    explicit AreaOpener(bool answers = true)
        : answers_(answers)
    {
    }
    // Records each choice in order, so a test can check both how many were handed and what they
    // were.
    void cityPickerViewDidSelectCity(const KMSelectCityModel& city) override { chosen.push_back(city); }
    bool answersCityPickerViewDidSelectCity() const override { return answers_; }
    std::string typeName() const override { return "AreaOpener"; }

    std::vector<KMSelectCityModel> chosen;

private:
    bool answers_;
};

class CityPicker : public AppTester {
protected:
    // Shows the opener, then builds the picker from area.plist and shows it. Keeping the opener in
    // the member lets tests read chosen after the picker is gone.
    std::shared_ptr<YMCityPickView> open(bool answers = true)
    {
        opener = std::make_shared<AreaOpener>(answers);
        show(opener);
        auto picker = YMCityPickView::cityWithCityPlistName("area.plist");
        picker->setDelegate(opener);
        picker->show();
        return picker;
    }

    // The temporary ofstream closes at the end of the statement, so the file is complete before
    // readProvinces opens the returned path.
    std::string writeFile(const std::string& name, const std::string& text)
    {
        auto path = (dataDirectory / name).string();
        std::ofstream(path) << text;
        return path;
    }

    std::shared_ptr<AreaOpener> opener;
};

// Order is province, city, district. An empty district stands for a city without districts.
KMSelectCityModel choice(const char* province, const char* city, const char* area)
{
    return { province, city, area };
}

}

TEST_F(CityPicker, CoversTheWholeWindowWithTheWheelsAtTheBottom)
{
    auto picker = YMCityPickView::cityWithCityPlistName("area.plist");
    EXPECT_EQ(picker->frame(), Screen::mainBounds());
    // A frame given to the constructor is set aside: the picker still covers the screen's bounds.
    auto asked = std::make_shared<YMCityPickView>(Rect { 10, 100, 50, 50 });
    EXPECT_EQ(asked->frame(), Screen::mainBounds());

    // The wheels are 170 high at y 398, ending at 568, and the toolbar is 20 high directly above
    // them at 378 (398 minus 20).
    EXPECT_EQ(picker->pickerView()->frame(), (Rect { 0, 398, 320, 170 }));
    EXPECT_EQ(picker->toolBar()->frame(), (Rect { 0, 378, 320, 20 }));
    // A dim button over the whole bounds, at alpha 0.7. A tap on it closes the picker, as the
    // closing cases below show.
    EXPECT_EQ(picker->dimButton()->frame(), Screen::mainBounds());
    EXPECT_DOUBLE_EQ(picker->dimButton()->alpha(), 0.7);
    EXPECT_TRUE(picker->pickerView()->showsSelectionIndicator());

    open();
    // The picker is the window's last subview, so it lies above everything else in the window.
    auto shown = std::dynamic_pointer_cast<YMCityPickView>(window()->subviews().back());
    ASSERT_TRUE(shown);
    // Over the navigation bar too: it hangs in the window, not in the screen.
    EXPECT_EQ(shown->superview(), window());
    EXPECT_TRUE(isShown("取消"));
    EXPECT_TRUE(isShown("确定"));
}

TEST_F(CityPicker, TheWheelsListTheFilesProvincesAndFollowTheSelection)
{
    auto picker = open();
    auto wheels = picker->pickerView();
    // Provinces come in file order. The second and third wheels start at the first province's
    // cities and that city's districts; 上海市 has 7.
    EXPECT_EQ(wheels->titlesForComponent(0), (std::vector<std::string> { "上海", "北京", "江苏", "浙江", "广东", "海南" }));
    EXPECT_EQ(wheels->titlesForComponent(1), (std::vector<std::string> { "上海市" }));
    EXPECT_EQ(wheels->numberOfRows(2), 7);

    // Choosing the third province (江苏) refills both the city and district wheels, from its first
    // city.
    ASSERT_TRUE(pick(0, 2));
    EXPECT_EQ(wheels->titlesForComponent(1), (std::vector<std::string> { "南京市", "苏州市", "无锡市" }));
    EXPECT_EQ(wheels->titlesForComponent(2), (std::vector<std::string> { "玄武区", "秦淮区", "鼓楼区" }));
    // Choosing a city refills only the district wheel.
    ASSERT_TRUE(pick(1, 1));
    EXPECT_EQ(wheels->titlesForComponent(2), (std::vector<std::string> { "姑苏区", "吴中区", "工业园区" }));

    // Each row is a label built by viewForRow: 13 point, rgb(0, 175, 220), centred.
    auto row = std::dynamic_pointer_cast<Label>(picker->viewForRow(*wheels, 0, 0, nullptr));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->font().size, 13);
    EXPECT_EQ(row->textColor(), Color::rgb(0, 175, 220));
    EXPECT_EQ(row->textAlignment(), TextAlignment::Center);
    // Rows beyond a list read as empty.
    EXPECT_EQ(wheels->titleForRow(9, 1), "");
    EXPECT_EQ(wheels->titleForRow(9, 2), "");
}

TEST_F(CityPicker, SureHandsBackWhatTheWheelsShow)
{
    struct Case {
        const char* name;
        // Applied in order, so a later province pick resets what an earlier city pick chose.
        std::vector<std::pair<int, int>> picks; // (column, row) in order
        KMSelectCityModel expected;
    };
    const Case cases[] = {
        { "at once: the first of everything", {}, choice("上海", "上海市", "黄浦区") },
        { "a district of another city", { { 0, 2 }, { 1, 1 }, { 2, 2 } }, choice("江苏", "苏州市", "工业园区") },
        { "a city without districts", { { 0, 4 }, { 1, 2 } }, choice("广东", "东莞市", "") },
        { "a new province starts at its first city", { { 0, 2 }, { 1, 2 }, { 0, 3 } }, choice("浙江", "杭州市", "上城区") },
        // Coming from a city without districts, the province still moves
        // the cities: the choice never mixes two provinces.
        { "a new province after a city without districts", { { 0, 4 }, { 1, 2 }, { 0, 1 } }, choice("北京", "北京市", "东城区") },
        { "a new city after a city without districts", { { 0, 5 }, { 1, 1 }, { 1, 0 } }, choice("海南", "海口市", "秀英区") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        for (auto [column, row] : c.picks)
            ASSERT_TRUE(pick(column, row));
        ASSERT_TRUE(tap("确定"));
        ASSERT_EQ(opener->chosen.size(), 1u);
        // The choice is read from the wheels as they stand. A city without districts (东莞市 at row 2
        // of 广东) gives an empty district.
        EXPECT_EQ(opener->chosen[0], c.expected);
        // 确定 also closes the picker in every case.
        EXPECT_FALSE(isShown("确定"));
        startOver();
    }
}

TEST_F(CityPicker, SureWritesTheChoiceToTheLog)
{
    open();
    ASSERT_TRUE(pick(0, 1));
    ASSERT_TRUE(tap("确定"));
    // 确定 writes province, city and district on three lines, and a separate line of dashes followed
    // by 1.
    EXPECT_TRUE(log->contains("---省:北京\n市:北京市\n区:东城区"));
    EXPECT_TRUE(log->contains("------------1"));
}

TEST_F(CityPicker, ClosingWithoutAChoiceTellsTheOpenerNothing)
{
    struct Case {
        const char* name;
        bool answers;
        std::function<bool(AppTester&, YMCityPickView&)> close;
    };
    const Case cases[] = {
        { "取消", true, [](AppTester& t, YMCityPickView&) { return t.tap("取消"); } },
        { "a tap on the dimmed area", true, [](AppTester& t, YMCityPickView& p) {
             // Aims 10 points below the dim area's top edge, at mid width, far above the toolbar,
             // so the tap lands on the dim button and not on the wheels.
             auto dimmed = p.dimButton()->frameInWindow();
             return t.tapAtPoint({ dimmed.midX(), dimmed.minY() + 10 });
         } },
        { "确定 to an opener that takes no area", false, [](AppTester& t, YMCityPickView&) { return t.tap("确定"); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picker = open(c.answers);
        // Clears earlier animations, so the log below holds only what the close ran.
        View::clearAnimationLog();
        ASSERT_TRUE(c.close(*this, *picker));
        EXPECT_FALSE(picker->superview());
        EXPECT_FALSE(isShown("取消"));
        EXPECT_TRUE(opener->chosen.empty());
        ASSERT_FALSE(View::animationLog().empty());
        // The last animation, the close, lasts 0.25 seconds.
        EXPECT_DOUBLE_EQ(View::animationLog().back().duration, 0.25);
        startOver();
    }
}

TEST_F(CityPicker, FilesThatHoldNoFullListGiveNoProvinces)
{
    struct Case {
        const char* name;
        std::string text; // empty: no file at all
    };
    const Case cases[] = {
        { "a missing file", "" },
        { "not XML", "area" },
        { "a dictionary at the root", "<plist version=\"1.0\"><dict><key>state</key><string>上海</string></dict></plist>" },
        { "an empty list", "<plist version=\"1.0\"><array/></plist>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // none.plist is never written, so the missing-file case reads a path with no file.
        auto path = c.text.empty() ? (dataDirectory / "none.plist").string() : writeFile("area-case.plist", c.text);
        // Each of these gives an empty list, never an error.
        EXPECT_TRUE(YMCityPickView::readProvinces(path).empty());
    }
}

TEST_F(CityPicker, ShortListsNeverReadPastTheirEnds)
{
    auto path = writeFile("short.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
  <dict><key>state</key><string>甲省</string><key>cities</key><array/></dict>
  <dict><key>state</key><string>乙省</string><key>cities</key><array>
    <dict><key>city</key><string>乙市</string><key>areas</key><array><string>一区</string><integer>7</integer></array></dict>
  </array></dict>
  <dict><key>cities</key><string>not a list</string></dict>
</array></plist>)");
    // All three provinces are kept, including the one without a state and with a non-list for
    // cities.
    auto provinces = YMCityPickView::readProvinces(path);
    ASSERT_EQ(provinces.size(), 3u);
    EXPECT_EQ(provinces[0]->state, "甲省");
    EXPECT_TRUE(provinces[0]->cities.empty());
    ASSERT_EQ(provinces[1]->cities.size(), 1u);
    // Only string districts are kept; the integer 7 is dropped.
    EXPECT_EQ(provinces[1]->cities[0]->areas, (std::vector<std::string> { "一区" }));
    // A missing state is left without a value, not set to an empty string.
    EXPECT_FALSE(provinces[2]->state.hasValue());

    struct Case {
        const char* name;
        platform::RecordList<YMProvince> provinces;
        std::vector<std::pair<int, int>> picks;
        std::vector<KMSelectCityModel> handed;
    };
    const Case cases[] = {
        { "no provinces: nothing to hand over", {}, {}, {} },
        { "a province without cities", provinces, {}, { choice("甲省", "", "") } },
        { "back from a province with a city", provinces, { { 0, 1 }, { 0, 0 } }, { choice("甲省", "", "") } },
        { "a province with a city", provinces, { { 0, 1 } }, { choice("乙省", "乙市", "一区") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picker = open();
        // Replaces the province list after the picker is shown. The wheels then reflect
        // c.provinces, including an empty one.
        picker->setCitys(c.provinces);
        for (auto [column, row] : c.picks)
            ASSERT_TRUE(pick(column, row));
        ASSERT_TRUE(tap("确定"));
        // No provinces hands nothing, yet 确定 still closes the picker. A province without cities
        // hands only its name, and going back from 乙省 clears the city again.
        EXPECT_EQ(opener->chosen, c.handed);
        EXPECT_FALSE(picker->superview());
        startOver();
    }
}

// The list the app ships (the tests above read a small fixture): every
// province-level region in code order, each with cities; municipalities and
// the special administrative regions file their districts under one city of
// their own name; cities the code table divides only into towns have none.
TEST_F(CityPicker, TheShippedListHoldsEveryRegionOfTheCountry)
{
    auto provinces = YMCityPickView::readProvinces(resourcesDirectory() + "/area.plist");
    std::vector<std::string> states;
    // Province name to city name to districts. operator[] inserts empty entries for absent keys,
    // so the towns-only check tests count before reading.
    std::map<std::string, std::map<std::string, std::vector<std::string>>> byName;
    for (const auto& province : provinces) {
        states.push_back(province->state.str());
        EXPECT_FALSE(province->cities.empty()) << province->state.str();
        for (const auto& city : province->cities) {
            EXPECT_FALSE(city->city.empty()) << province->state.str();
            byName[province->state.str()][city->city.str()] = city->areas;
        }
    }
    EXPECT_EQ(states,
        (std::vector<std::string> { "北京", "天津", "河北", "山西", "内蒙古", "辽宁", "吉林", "黑龙江", "上海", "江苏", "浙江",
            "安徽", "福建", "江西", "山东", "河南", "湖北", "湖南", "广东", "广西", "海南", "重庆", "四川", "贵州", "云南",
            "西藏", "陕西", "甘肃", "青海", "宁夏", "新疆", "台湾", "香港", "澳门" }));

    struct Municipality {
        const char* state;
        const char* city;
        const char* firstDistrict;
    };
    for (auto m : std::vector<Municipality> {
             { "北京", "北京市", "东城区" }, { "天津", "天津市", "和平区" }, { "上海", "上海市", "黄浦区" },
             { "重庆", "重庆市", "万州区" }, { "香港", "香港特别行政区", "中西区" } }) {
        // Exactly one city per municipality and SAR, named as the city here.
        ASSERT_EQ(byName[m.state].size(), 1u) << m.state;
        auto& areas = byName[m.state][m.city];
        ASSERT_FALSE(areas.empty()) << m.city;
        EXPECT_EQ(areas.front(), m.firstDistrict);
    }
    for (auto [state, city] : std::vector<std::pair<const char*, const char*>> {
             { "广东", "东莞市" }, { "广东", "中山市" }, { "海南", "儋州市" }, { "甘肃", "嘉峪关市" } }) {
        ASSERT_TRUE(byName[state].count(city)) << city;
        // These cities exist and have no districts.
        EXPECT_TRUE(byName[state][city].empty()) << city;
    }
    // Places created since the older code tables: a user there must find
    // their own city, not the nearest one.
    for (auto [state, city] : std::vector<std::pair<const char*, const char*>> { { "新疆", "北屯市" }, { "新疆", "双河市" },
             { "新疆", "可克达拉市" }, { "新疆", "昆玉市" }, { "新疆", "胡杨河市" }, { "新疆", "新星市" },
             { "新疆", "白杨市" }, { "台湾", "新北市" }, { "台湾", "桃园市" } })
        EXPECT_TRUE(byName[state].count(city)) << state << " " << city;
    EXPECT_FALSE(byName["台湾"]["新北市"].empty());
    // Code order within a province, and no placeholder of the code table.
    auto& guangdong = byName["广东"];
    // Index 18 is 广东 in the order checked above, counting 北京 as 0.
    EXPECT_EQ(provinces[18]->cities[0]->city, "广州市");
    EXPECT_EQ(guangdong["广州市"].front(), "荔湾区");
    // No placeholder city under 广东, and none among 南京市's districts.
    EXPECT_EQ(guangdong.count("市辖区"), 0u);
    EXPECT_EQ(std::count(byName["江苏"]["南京市"].begin(), byName["江苏"]["南京市"].end(), "市辖区"), 0);
    // The current districts where the code table the list is made from lags:
    // 三沙市's two districts, and 拉萨市's own, without its development
    // zones (one of which lies in 青海).
    EXPECT_EQ(byName["海南"]["三沙市"], (std::vector<std::string> { "西沙区", "南沙区" }));
    EXPECT_EQ(byName["西藏"]["拉萨市"],
        (std::vector<std::string> { "城关区", "堆龙德庆区", "达孜区", "林周县", "当雄县", "尼木县", "曲水县", "墨竹工卡县" }));
}
