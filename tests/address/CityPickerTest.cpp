// The province, city and district picker over the bundle's area list: what
// the wheels show, what "确定" hands back, how the picker closes, and files
// that hold less than a full list.

#include "support/app/AppTester.h"

#include "platform/ui/Application.h"

#include "account/YMCityPickView.h"
#include "base/PKViewController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

namespace {

class AreaOpener : public PKViewController, public YMCityPickViewDelegate {
public:
    explicit AreaOpener(bool answers = true)
        : answers_(answers)
    {
    }
    void cityPickerViewDidSelectCity(const KMSelectCityModel& city) override { chosen.push_back(city); }
    bool answersCityPickerViewDidSelectCity() const override { return answers_; }
    std::string typeName() const override { return "AreaOpener"; }

    std::vector<KMSelectCityModel> chosen;

private:
    bool answers_;
};

class CityPicker : public AppTester {
protected:
    std::shared_ptr<YMCityPickView> open(bool answers = true)
    {
        opener = std::make_shared<AreaOpener>(answers);
        show(opener);
        auto picker = YMCityPickView::cityWithCityPlistName("area.plist");
        picker->setDelegate(opener);
        picker->show();
        return picker;
    }

    std::string writeFile(const std::string& name, const std::string& text)
    {
        auto path = (dataDirectory / name).string();
        std::ofstream(path) << text;
        return path;
    }

    std::shared_ptr<AreaOpener> opener;
};

KMSelectCityModel choice(const char* province, const char* city, const char* area)
{
    return { province, city, area };
}

}

TEST_F(CityPicker, CoversTheWholeWindowWithTheWheelsAtTheBottom)
{
    auto picker = YMCityPickView::cityWithCityPlistName("area.plist");
    EXPECT_EQ(picker->frame(), Screen::mainBounds());
    auto asked = std::make_shared<YMCityPickView>(Rect { 10, 100, 50, 50 });
    EXPECT_EQ(asked->frame(), Screen::mainBounds());

    EXPECT_EQ(picker->pickerView()->frame(), (Rect { 0, 398, 320, 170 }));
    EXPECT_EQ(picker->toolBar()->frame(), (Rect { 0, 378, 320, 20 }));
    EXPECT_EQ(picker->dimButton()->frame(), Screen::mainBounds());
    EXPECT_DOUBLE_EQ(picker->dimButton()->alpha(), 0.7);
    EXPECT_TRUE(picker->pickerView()->showsSelectionIndicator());

    open();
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
    EXPECT_EQ(wheels->titlesForComponent(0), (std::vector<std::string> { "上海", "北京", "江苏", "浙江", "广东", "海南" }));
    EXPECT_EQ(wheels->titlesForComponent(1), (std::vector<std::string> { "上海市" }));
    EXPECT_EQ(wheels->numberOfRows(2), 7);

    ASSERT_TRUE(pick(0, 2));
    EXPECT_EQ(wheels->titlesForComponent(1), (std::vector<std::string> { "南京市", "苏州市", "无锡市" }));
    EXPECT_EQ(wheels->titlesForComponent(2), (std::vector<std::string> { "玄武区", "秦淮区", "鼓楼区" }));
    ASSERT_TRUE(pick(1, 1));
    EXPECT_EQ(wheels->titlesForComponent(2), (std::vector<std::string> { "姑苏区", "吴中区", "工业园区" }));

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
        EXPECT_EQ(opener->chosen[0], c.expected);
        EXPECT_FALSE(isShown("确定"));
        Application::shared().reset();
        settle();
    }
}

TEST_F(CityPicker, SureWritesTheChoiceToTheLog)
{
    open();
    ASSERT_TRUE(pick(0, 1));
    ASSERT_TRUE(tap("确定"));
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
        { "a tap on the dimmed area", true, [](AppTester&, YMCityPickView& p) { return p.dimButton()->simulateTap(); } },
        { "确定 to an opener that takes no area", false, [](AppTester& t, YMCityPickView&) { return t.tap("确定"); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picker = open(c.answers);
        View::clearAnimationLog();
        ASSERT_TRUE(c.close(*this, *picker));
        EXPECT_FALSE(picker->superview());
        EXPECT_FALSE(isShown("取消"));
        EXPECT_TRUE(opener->chosen.empty());
        ASSERT_FALSE(View::animationLog().empty());
        EXPECT_DOUBLE_EQ(View::animationLog().back().duration, 0.25);
        Application::shared().reset();
        settle();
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
        auto path = c.text.empty() ? (dataDirectory / "none.plist").string() : writeFile("area-case.plist", c.text);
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
    auto provinces = YMCityPickView::readProvinces(path);
    ASSERT_EQ(provinces.size(), 3u);
    EXPECT_EQ(provinces[0]->state, "甲省");
    EXPECT_TRUE(provinces[0]->cities.empty());
    ASSERT_EQ(provinces[1]->cities.size(), 1u);
    EXPECT_EQ(provinces[1]->cities[0]->areas, (std::vector<std::string> { "一区" }));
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
        picker->setCitys(c.provinces);
        for (auto [column, row] : c.picks)
            ASSERT_TRUE(pick(column, row));
        ASSERT_TRUE(tap("确定"));
        EXPECT_EQ(opener->chosen, c.handed);
        EXPECT_FALSE(picker->superview());
        Application::shared().reset();
        settle();
    }
}
