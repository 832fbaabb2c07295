// The day-and-time sheet as a user meets it: a small screen with one button
// opens the sheet the way the appeal form does (full width, 200 points high,
// at the foot of the screen), the user turns wheels and taps "取消" or "确定",
// and the screen reads what the sheet handed over. The clock is the manual
// one, so each case stands at an exact local time in Asia/Shanghai.

#include "support/app/AppTester.h"

#include "base/HYDatePickerView.h"
#include "base/HYMDatePicker.h"
#include "base/PKViewController.h"

#include "platform/foundation/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// A listener that does not take the result: "确定" then only closes.
class IndifferentListener : public HYDatePickerViewDelegate { };

// Tests the day-and-time sheet through a host screen whose button opens it, with the clock set per
// case before opening. The host makes a new HYDatePickerView each time, passes in the offer
// (future moments or the past up to now), and records every confirmation callback in results and
// fromSheet. Tests turn wheels with pick(column, row), tap "确定" or "取消", and read the host's
// records or the picker's titles. The wheels are built from the time the sheet opens. Choosing a
// day rebuilds them from the clock at that moment, so tests move the clock while the sheet is up.
class DateHostVC : public PKViewController, public HYDatePickerViewDelegate {
public:
    // Host receives the callbacks. Indifferent sets a listener that does not take the result. None
    // sets no listener at all.
    enum class Listener { Host, Indifferent, None };

    explicit DateHostVC(Listener listener = Listener::Host)
        : PKViewController(Image::named("login_09"))
        , listener_(listener)
    {
    }

    void viewDidLoad() override
    {
        PKViewController::viewDidLoad();
        setTitle("预约时间");
        auto button = std::make_shared<Button>(Rect { 20, 100, 120, 40 });
        button->setTitle("选择时间");
        // The button's handler holds only a weak pointer: the button lives in the host's view, and
        // a strong capture would keep the host alive through its own view.
        std::weak_ptr<DateHostVC> weak = std::static_pointer_cast<DateHostVC>(shared_from_this());
        button->addTarget(ControlEvent::TouchUpInside, [weak] {
            if (auto host = weak.lock())
                host->openPicker();
        });
        view()->addSubview(button);
    }

    void openPicker()
    {
        // The previous sheet is removed before the new one is made, so at most one sheet is on
        // screen.
        if (sheet)
            sheet->remove();
        Rect screen = Screen::mainBounds();
        // Full screen width, 200 points high, flush with the bottom. A 320 by 568 screen gives y
        // 368.
        sheet = std::make_shared<HYDatePickerView>(Rect { 0, screen.height() - 200, screen.width(), 200 });
        sheet->setBackgroundColor(Color::white());
        // The offer is set before show.
        sheet->setOffer(offer);
        if (listener_ == Listener::Host)
            sheet->setDelegate(std::static_pointer_cast<DateHostVC>(shared_from_this()));
        else if (listener_ == Listener::Indifferent)
            sheet->setDelegate(indifferent_);
        sheet->show();
    }

    void toobarDonBtnHaveClick(HYDatePickerView& view, const Text& resultString) override
    {
        fromSheet.push_back(&view);
        results.push_back(resultString);
    }

    std::string typeName() const override { return "DateHostVC"; }

    HYMDatePicker::Offer offer = HYMDatePicker::Offer::Future;
    std::shared_ptr<HYDatePickerView> sheet;
    std::vector<Text> results;
    std::vector<HYDatePickerView*> fromSheet;

private:
    Listener listener_;
    std::shared_ptr<IndifferentListener> indifferent_ = std::make_shared<IndifferentListener>();
};

std::vector<std::string> hourLabels(int from, int to)
{
    std::vector<std::string> labels;
    // Inclusive range, padded to two digits: hourLabels(15, 23) gives the nine labels "15时" to
    // "23时".
    for (int hour = from; hour <= to; ++hour)
        labels.push_back((hour < 10 ? "0" : "") + std::to_string(hour) + "时");
    return labels;
}

class DatePickerTest : public AppTester {
protected:
    std::shared_ptr<DateHostVC> open(const std::string& localTime, DateHostVC::Listener listener = DateHostVC::Listener::Host,
        HYMDatePicker::Offer offer = HYMDatePicker::Offer::Future)
    {
        // The clock is set before the host exists, so the sheet's wheels are built at this time.
        setLocalTime(localTime);
        auto host = std::make_shared<DateHostVC>(listener);
        host->offer = offer;
        show(host);
        tap("选择时间");
        return host;
    }

    std::shared_ptr<HYMDatePicker> wheels(const DateHostVC& host) { return host.sheet->datePicker(); }

    // A sheet that is up sits directly in the window, not in the host's view.
    bool sheetIsUp(const DateHostVC& host) const { return host.sheet && host.sheet->superview() == window(); }
};

// What the three wheels offer, by the time the sheet opens.
struct ColumnsCase {
    const char* name;
    const char* now;
    std::vector<std::string> firstDays;
    int dayCount;
    std::vector<std::string> hours;
};

class DatePickerColumns : public DatePickerTest, public ::testing::WithParamInterface<ColumnsCase> { };

// Today offers only the hours after the current one: 14:35 starts at 15, 22:10 leaves only 23 and
// midnight starts at 1. At 23:05 nothing is left today, so the day wheel loses "今天" and has 9 rows
// starting at "明天", and every hour is offered.
TEST_P(DatePickerColumns, OfferOnlyFutureMoments)
{
    const ColumnsCase& c = GetParam();
    auto host = open(c.now);
    auto picker = wheels(*host);

    auto days = picker->titlesForComponent(HYMDatePicker::DayComponent);
    ASSERT_EQ(static_cast<int>(days.size()), c.dayCount);
    EXPECT_THAT(std::vector<std::string>(days.begin(), days.begin() + c.firstDays.size()), ElementsAreArray(c.firstDays));
    EXPECT_THAT(picker->titlesForComponent(HYMDatePicker::HourComponent), ElementsAreArray(c.hours));

    auto minutes = picker->titlesForComponent(HYMDatePicker::MinuteComponent);
    // Minutes always run 00 to 59, padded to two digits.
    ASSERT_EQ(minutes.size(), 60u);
    EXPECT_EQ(minutes.front(), "00分");
    EXPECT_EQ(minutes[7], "07分");
    EXPECT_EQ(minutes.back(), "59分");
}

INSTANTIATE_TEST_SUITE_P(Clock, DatePickerColumns,
    ::testing::Values(
        ColumnsCase { "Afternoon", "2016-06-15 14:35:00",
            { "今天", "明天", "6月17日周五", "6月18日周六", "6月19日周日", "6月20日周一", "6月21日周二", "6月22日周三", "6月23日周四", "6月24日周五" },
            10, hourLabels(15, 23) },
        ColumnsCase { "TenPastTen", "2016-06-15 22:10:00", { "今天", "明天", "6月17日周五" }, 10, { "23时" } },
        ColumnsCase { "LastHourDropsToday", "2016-06-15 23:05:00", { "明天", "6月17日周五" }, 9, hourLabels(0, 23) },
        ColumnsCase { "Midnight", "2016-06-15 00:00:00", { "今天", "明天" }, 10, hourLabels(1, 23) },
        ColumnsCase { "TurnOfTheYear", "2016-12-28 10:00:00",
            { "今天", "明天", "12月30日周五", "12月31日周六", "1月01日周日", "1月02日周一", "1月03日周二", "1月04日周三", "1月05日周四", "1月06日周五" },
            10, hourLabels(11, 23) }),
    [](const auto& info) { return std::string(info.param.name); });

// Wheels turned in order, then "确定": the moment handed over.
struct WheelCase {
    const char* name;
    const char* now;
    std::vector<std::pair<int, int>> turns; // column, row
    const char* result;
};

// Opens the picker offering `offer` at the case's time, turns its wheels and
// confirms: the host hears once, of the case's moment.
class WheelTest : public DatePickerTest, public ::testing::WithParamInterface<WheelCase> {
protected:
    void expectConfirmed(const WheelCase& c, HYMDatePicker::Offer offer)
    {
        auto host = open(c.now, DateHostVC::Listener::Host, offer);
        for (auto [column, row] : c.turns)
            ASSERT_TRUE(pick(column, row));
        ASSERT_TRUE(tap("确定"));

        ASSERT_EQ(host->results.size(), 1u);
        EXPECT_EQ(host->results[0], Text(c.result));
    }
};

class DatePickerWheels : public WheelTest { };

TEST_P(DatePickerWheels, ConfirmHandsOverTheChosenMoment)
{
    expectConfirmed(GetParam(), HYMDatePicker::Offer::Future);
}

// Rows count from the first hour on offer. At 14:35, hour row 3 is 15 + 3 = 18 and row 8 is 23. A
// day other than today starts at 00, and turning the hour sets the minute back to 00. At 23:05 day
// row 0 is already the 16th, so minute row 10 gives 00:10 on the 16th.
INSTANTIATE_TEST_SUITE_P(Rules, DatePickerWheels,
    ::testing::Values(
        // The first hour on offer stands in for an untouched hour wheel.
        WheelCase { "MinuteOnly", "2016-06-15 14:35:00", { { 2, 30 } }, "2016-06-15 15:30:00" },
        WheelCase { "HourOnly", "2016-06-15 14:35:00", { { 1, 3 } }, "2016-06-15 18:00:00" },
        WheelCase { "HourThenMinute", "2016-06-15 14:35:00", { { 1, 8 }, { 2, 59 } }, "2016-06-15 23:59:00" },
        WheelCase { "NewHourResetsMinute", "2016-06-15 14:35:00", { { 1, 2 }, { 2, 30 }, { 1, 4 } }, "2016-06-15 19:00:00" },
        WheelCase { "TomorrowStartsAtMidnight", "2016-06-15 14:35:00", { { 0, 1 } }, "2016-06-16 00:00:00" },
        WheelCase { "NewDayResetsHourAndMinute", "2016-06-15 14:35:00", { { 1, 3 }, { 2, 30 }, { 0, 1 } }, "2016-06-16 00:00:00" },
        WheelCase { "LaterDayOffersEveryHour", "2016-06-15 14:35:00", { { 0, 2 }, { 1, 9 }, { 2, 45 } }, "2016-06-17 09:45:00" },
        WheelCase { "LastDay", "2016-06-15 14:35:00", { { 0, 9 }, { 1, 23 } }, "2016-06-24 23:00:00" },
        WheelCase { "BackToToday", "2016-06-15 14:35:00", { { 0, 5 }, { 1, 7 }, { 0, 0 } }, "2016-06-15 15:00:00" },
        WheelCase { "LastHourMinuteOnly", "2016-06-15 23:05:00", { { 2, 10 } }, "2016-06-16 00:10:00" },
        WheelCase { "LastHourFirstDay", "2016-06-15 23:05:00", { { 0, 0 }, { 1, 6 } }, "2016-06-16 06:00:00" },
        WheelCase { "LastHourSecondDay", "2016-06-15 23:05:00", { { 0, 1 } }, "2016-06-17 00:00:00" },
        // The days after New Year take the following year.
        WheelCase { "NewYearsDay", "2016-12-28 10:00:00", { { 0, 4 } }, "2017-01-01 00:00:00" },
        WheelCase { "SixthOfJanuary", "2016-12-28 10:00:00", { { 0, 9 }, { 1, 8 }, { 2, 15 } }, "2017-01-06 08:15:00" },
        WheelCase { "NewYearsEve", "2016-12-28 10:00:00", { { 0, 3 } }, "2016-12-31 00:00:00" },
        WheelCase { "TomorrowAcrossTheYear", "2016-12-31 20:00:00", { { 0, 1 }, { 1, 1 } }, "2017-01-01 01:00:00" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatePickerTest, SheetLiesAtTheFootWithToolbarOverTheWheels)
{
    auto host = open("2016-06-15 14:35:00");
    ASSERT_TRUE(sheetIsUp(*host));
    // The sheet starts at 568 - 200 = 368.
    EXPECT_EQ(host->sheet->frame(), (Rect { 0, 368, 320, 200 }));

    auto toolbar = host->sheet->toolbar();
    EXPECT_EQ(toolbar->frame(), (Rect { 0, 0, 320, 50 }));
    ASSERT_EQ(toolbar->items().size(), 3u);
    EXPECT_EQ(toolbar->items()[0]->title(), "取消");
    EXPECT_TRUE(toolbar->items()[1]->isSpace());
    EXPECT_EQ(toolbar->items()[2]->title(), "确定");

    // The wheels cover the toolbar's lowest 10 points and lie above it.
    auto picker = wheels(*host);
    // At y 40 the 160-point wheels overlap the bottom 10 points of the 50-point toolbar, and they
    // are added after it, so they draw on top.
    EXPECT_EQ(picker->frame(), (Rect { 0, 40, 320, 160 }));
    auto& children = host->sheet->subviews();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], toolbar);
    EXPECT_EQ(children[1], picker);
    // The three column widths add up to the 320-point screen.
    EXPECT_EQ(picker->widthForComponent(0), 160);
    EXPECT_EQ(picker->widthForComponent(1), 80);
    EXPECT_EQ(picker->widthForComponent(2), 80);
}

// Untouched wheels show a moment, and that is what "确定" hands over.
TEST_F(DatePickerTest, ConfirmAtOnceHandsOverTheMomentTheWheelsShowAndCloses)
{
    auto host = open("2016-06-15 14:35:00");
    ASSERT_TRUE(tap("确定"));

    ASSERT_EQ(host->results.size(), 1u);
    // With nothing turned, today's first hour, 15, and minute 00 are handed over.
    EXPECT_EQ(host->results[0], Text("2016-06-15 15:00:00"));
    EXPECT_EQ(host->fromSheet[0], host->sheet.get());
    EXPECT_FALSE(sheetIsUp(*host));
    EXPECT_FALSE(isShown("确定"));
}

TEST_F(DatePickerTest, CancelClosesWithoutAWord)
{
    auto host = open("2016-06-15 14:35:00");
    ASSERT_TRUE(pick(2, 30));
    // Minute row 30 was turned, yet cancelling reports nothing.
    ASSERT_TRUE(tap("取消"));

    EXPECT_TRUE(host->results.empty());
    EXPECT_FALSE(sheetIsUp(*host));
    EXPECT_FALSE(isShown("取消"));
}

TEST_F(DatePickerTest, ConfirmWithoutATakerOnlyCloses)
{
    // With a listener that does not take the result, or with none, confirming must close the sheet
    // without a callback.
    for (auto listener : { DateHostVC::Listener::Indifferent, DateHostVC::Listener::None }) {
        auto host = open("2016-06-15 14:35:00", listener);
        ASSERT_TRUE(pick(1, 2));
        ASSERT_TRUE(tap("确定"));
        EXPECT_TRUE(host->results.empty());
        EXPECT_FALSE(sheetIsUp(*host));
    }
}

TEST_F(DatePickerTest, TheSheetClosingItselfSurvivesBeingItsOnlyHolder)
{
    // The window alone holds the sheet: the host drops it before "确定".
    auto host = open("2016-06-15 14:35:00");
    std::weak_ptr<HYDatePickerView> sheet = host->sheet;
    // Now only the window holds the sheet. It removes itself after the callback, and its weak
    // pointer then expires.
    host->sheet.reset();
    ASSERT_TRUE(pick(2, 5));
    ASSERT_TRUE(tap("确定"));
    ASSERT_EQ(host->results.size(), 1u);
    EXPECT_EQ(host->results[0], Text("2016-06-15 15:05:00"));
    EXPECT_TRUE(sheet.expired());
}

TEST_F(DatePickerTest, ChoosingADayTurnsHourAndMinuteBackToTheirFirstRows)
{
    auto host = open("2016-06-15 14:35:00");
    auto picker = wheels(*host);
    ASSERT_TRUE(pick(1, 4));
    ASSERT_TRUE(pick(2, 20));
    // Choosing a day sends hour and minute back to row 0, and the 18th offers all 24 hours.
    ASSERT_TRUE(pick(0, 3));
    EXPECT_EQ(picker->selectedRow(1), 0);
    EXPECT_EQ(picker->selectedRow(2), 0);
    EXPECT_THAT(picker->titlesForComponent(1), ElementsAreArray(hourLabels(0, 23)));
    EXPECT_EQ(picker->day(), "6月18日周六");
    EXPECT_EQ(picker->hour(), "00时");
    EXPECT_EQ(picker->minute(), "00分");

    ASSERT_TRUE(pick(1, 6));
    ASSERT_TRUE(pick(2, 40));
    // Changing only the hour also sets the minute back to row 0.
    ASSERT_TRUE(pick(1, 7));
    EXPECT_EQ(picker->selectedRow(2), 0) << "a new hour starts again at minute 00";
    EXPECT_EQ(picker->minute(), "00分");
}

TEST_F(DatePickerTest, BackToTheFirstDayRebuildsHoursFromTheTimeThen)
{
    auto host = open("2016-06-15 14:35:00");
    auto picker = wheels(*host);
    ASSERT_TRUE(pick(0, 2));
    // The sheet stays open while time passes.
    setLocalTime("2016-06-15 16:10:00");
    // Choosing today again rebuilds its hours from the clock at that moment: at 16:10 they run 17
    // to 23, so 17:00 is handed over.
    ASSERT_TRUE(pick(0, 0));

    EXPECT_THAT(picker->titlesForComponent(1), ElementsAreArray(hourLabels(17, 23)));
    EXPECT_EQ(picker->selectedRow(1), 0);
    EXPECT_EQ(picker->selectedRow(2), 0);
    ASSERT_TRUE(tap("确定"));
    ASSERT_EQ(host->results.size(), 1u);
    EXPECT_EQ(host->results[0], Text("2016-06-15 17:00:00"));
}

TEST_F(DatePickerTest, WheelsShowTheTimeTheSheetOpened)
{
    auto host = open("2016-06-15 22:50:00");
    // Nobody looks at the wheels until after 23:00.
    setLocalTime("2016-06-15 23:10:00");
    auto picker = wheels(*host);
    EXPECT_EQ(picker->titleForRow(0, 0), "今天");
    // The sheet opened at 22:50, so its wheels still show "今天" and "23时" after the clock has
    // passed 23:00.
    EXPECT_THAT(picker->titlesForComponent(1), ElementsAre("23时"));
}

TEST_F(DatePickerTest, TodayGoneWhileOpenLeavesTheDayWheelConsistent)
{
    // Opened at 22:50, "今天" still offers 23时; at 23:10 the first day is
    // chosen again and the rebuilt hours drop "今天" from the days.
    auto host = open("2016-06-15 22:50:00");
    auto picker = wheels(*host);
    ASSERT_EQ(picker->numberOfRows(0), 10);
    ASSERT_TRUE(pick(0, 1));
    setLocalTime("2016-06-15 23:10:00");
    // By 23:10 no hour is left today, so choosing day row 0 rebuilds the day wheel without "今天".
    // That leaves 9 titled rows, with 明天 first and all 24 hours offered.
    ASSERT_TRUE(pick(0, 0));

    auto days = picker->titlesForComponent(0);
    ASSERT_EQ(days.size(), 9u);
    EXPECT_EQ(days.front(), "明天");
    EXPECT_EQ(std::count(days.begin(), days.end(), std::string()), 0) << "no row without a title";
    EXPECT_EQ(picker->selectedRow(0), 0);
    EXPECT_EQ(picker->numberOfRows(1), 24);

    ASSERT_TRUE(pick(0, 8));
    ASSERT_TRUE(tap("确定"));
    ASSERT_EQ(host->results.size(), 1u);
    // Row 8 of the rebuilt wheel is the 24th, nine days after the 15th.
    EXPECT_EQ(host->results[0], Text("2016-06-24 00:00:00")) << "the last row is the ninth day on, as its label says";
}

TEST_F(DatePickerTest, EachMoveIsLogged)
{
    auto host = open("2016-06-15 14:35:00");
    // Building the wheels logs the day titles, including the last day offered, 6月24日周五.
    EXPECT_TRUE(log->contains("6月24日周五"));
    ASSERT_TRUE(pick(2, 30));
    EXPECT_TRUE(log->contains("HYM选择时间 今天 15时 30分"));
    EXPECT_TRUE(log->contains("HYM2016-06-15 15:30:00"));
    EXPECT_TRUE(log->contains("选中的时间 2016-06-15 15:30:00"));
    EXPECT_EQ(host->sheet->resultString(), Text("2016-06-15 15:30:00"));
}

TEST_F(DatePickerTest, EachOpeningIsANewSheetWithFreshWheels)
{
    auto host = open("2016-06-15 14:35:00");
    ASSERT_TRUE(pick(0, 4));
    auto first = host->sheet;
    // The host replaces the sheet (as its rows do) while it is still up.
    host->openPicker();
    EXPECT_EQ(first->superview(), nullptr);
    ASSERT_NE(host->sheet, first);
    ASSERT_TRUE(sheetIsUp(*host));
    EXPECT_FALSE(host->sheet->resultString().hasValue());
    EXPECT_EQ(wheels(*host)->selectedRow(0), 0);
    ASSERT_TRUE(tap("确定"));
    ASSERT_EQ(host->results.size(), 1u);
    // The new sheet's wheels, not the day chosen on the first one.
    EXPECT_EQ(host->results[0], Text("2016-06-15 15:00:00"));
}

TEST_F(DatePickerTest, UnusedColourSettersKeepTheAppColours)
{
    auto host = open("2016-06-15 14:35:00");
    host->sheet->setTintColor(Color::black());
    host->sheet->setToolbarTintColor(Color::black());
    auto toolbar = host->sheet->toolbar();
    // The toolbar keeps the app's tint and white bar colour after both setters are called with
    // black.
    EXPECT_EQ(toolbar->tintColor(), (Color { 0.706, 0.008, 0.38, 1 }));
    EXPECT_EQ(toolbar->barTintColor(), Color::white());
}

// A moment that has happened (a ticket's time): the wheels run back from
// now and offer nothing later.
class PastDatePickerWheels : public WheelTest { };

TEST_P(PastDatePickerWheels, ConfirmHandsOverAMomentUpToNow)
{
    expectConfirmed(GetParam(), HYMDatePicker::Offer::PastUpToNow);
}

// Past wheels start at now and run backwards: day row 1 is yesterday and row 9 is the tenth day
// back. A day other than today starts at hour and minute row 0, which is 00:00. Across the new
// year, yesterday from the 1st is 31 December of the previous year.
INSTANTIATE_TEST_SUITE_P(Rules, PastDatePickerWheels,
    ::testing::Values(
        // The wheels open on the current minute.
        WheelCase { "Untouched", "2016-06-15 14:35:00", {}, "2016-06-15 14:35:00" },
        WheelCase { "EarlierToday", "2016-06-15 14:35:00", { { 1, 9 }, { 2, 15 } }, "2016-06-15 09:15:00" },
        WheelCase { "YesterdayEvening", "2016-06-15 14:35:00", { { 0, 1 }, { 1, 23 }, { 2, 59 } }, "2016-06-14 23:59:00" },
        WheelCase { "TenthDayBack", "2016-06-15 14:35:00", { { 0, 9 } }, "2016-06-06 00:00:00" },
        WheelCase { "BackToToday", "2016-06-15 14:35:00", { { 0, 3 }, { 1, 20 }, { 0, 0 } }, "2016-06-15 00:00:00" },
        WheelCase { "AcrossTheYear", "2017-01-01 08:00:00", { { 0, 1 }, { 1, 20 } }, "2016-12-31 20:00:00" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatePickerTest, PastWheelsOfferNothingLaterThanNow)
{
    auto host = open("2016-06-15 14:35:00", DateHostVC::Listener::Host, HYMDatePicker::Offer::PastUpToNow);
    auto picker = wheels(*host);
    EXPECT_EQ(picker->titleForRow(0, 0), "今天");
    EXPECT_EQ(picker->titleForRow(1, 0), "昨天");
    EXPECT_EQ(picker->titleForRow(2, 0), "6月13日周一");
    EXPECT_EQ(picker->numberOfRows(0), HYMDatePicker::kDayCount);
    // Today offers hours 0 to 14 and, in the current hour, minutes 0 to 35, 36 rows in all. Both
    // wheels start selected on the current hour and minute.
    EXPECT_THAT(picker->titlesForComponent(1), ElementsAreArray(hourLabels(0, 14)));
    EXPECT_EQ(picker->numberOfRows(2), 36);
    EXPECT_EQ(picker->selectedRow(1), 14);
    EXPECT_EQ(picker->selectedRow(2), 35);
    // An earlier hour offers every minute; yesterday every hour.
    ASSERT_TRUE(pick(1, 13));
    EXPECT_EQ(picker->numberOfRows(2), 60);
    ASSERT_TRUE(pick(0, 1));
    EXPECT_EQ(picker->numberOfRows(1), 24);
}

}
