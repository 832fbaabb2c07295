/*
 * Checks date formatting, parsing and calendar arithmetic against a ManualClock fixed at kMoment,
 * whose zone a test may change partway. DateFormatter and Calendar take the zone from the current
 * clock at each call, unless a formatter is given its own zone. SetUp installs a fresh clock
 * before each test and TearDown removes it, so one test's zone or advanced time never reaches
 * another. Expected values are derived in seconds from kMoment and kShanghaiMidnight.
 */
#include "platform/foundation/Dates.h"
#include "platform/runtime/Clock.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <optional>

using namespace platform;

namespace {

// 2016-03-01 09:05:07 in Shanghai (a Tuesday); 2016-02-29 20:05:07 in New York.
constexpr double kMoment = 1'456'794'307;
// 2016-03-01 00:00:00 in Shanghai.
constexpr double kShanghaiMidnight = 1'456'761'600;
// Plain second counts: across a daylight-saving change a calendar day is not kDay long, as the New
// York case below shows.
constexpr double kHour = 3600;
constexpr double kDay = 86400;

class DatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared_ptr is kept so a test can change the zone or advance time after the clock is
        // installed.
        clock = std::make_shared<ManualClock>(kMoment, "Asia/Shanghai");
        Clock::setCurrent(clock);
    }
    // Clearing the current clock after each test keeps this fixture's fake clock from outliving
    // it.
    void TearDown() override { Clock::setCurrent(nullptr); }
    std::shared_ptr<ManualClock> clock;
};

TEST_F(DatesTest, FormatsTheAppsPatternsInTheClocksZone)
{
    struct Case {
        const char* pattern;
        const char* shanghai;
        const char* newYork;
    };
    const Case cases[] = {
        { "yyyyMMddHHmmss", "20160301090507", "20160229200507" },
        { "yyyy-MM-dd", "2016-03-01", "2016-02-29" },
        { "HH:mm", "09:05", "20:05" },
        { "昨天 HH:mm", "昨天 09:05", "昨天 20:05" },
        { "MM-dd HH:mm", "03-01 09:05", "02-29 20:05" },
        { "yyyy-MM-dd HH", "2016-03-01 09", "2016-02-29 20" },
        { "yyyy-MM-dd HH:mm:ss", "2016-03-01 09:05:07", "2016-02-29 20:05:07" },
        { "M月d日", "3月1日", "2月29日" },
        { "EEEE", "星期二", "星期一" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        DateFormatter formatter(c.pattern);
        clock->setTimeZone("Asia/Shanghai");
        EXPECT_EQ(formatter.format(kMoment), c.shanghai);
        // The zone is read from the clock at each call.
        clock->setTimeZone("America/New_York");
        EXPECT_EQ(formatter.format(kMoment), c.newYork);
    }
}

TEST_F(DatesTest, FractionsOfASecondDoNotRoundUp)
{
    // 07.999 seconds still prints 07: the fraction is dropped, not rounded up to 08.
    EXPECT_EQ(DateFormatter("HH:mm:ss").format(kMoment + 0.999), "09:05:07");
}

TEST_F(DatesTest, AZoneGivenToTheFormatterWinsOverTheClock)
{
    // kMoment is 09:05 in Shanghai (UTC+8), so 01:05 in UTC and 10:05 in Tokyo (UTC+9), whatever
    // the clock says.
    EXPECT_EQ(DateFormatter("HH:mm", "zh_CN", "UTC").format(kMoment), "01:05");
    EXPECT_EQ(DateFormatter("HH:mm", "zh_CN", "Asia/Tokyo").format(kMoment), "10:05");
}

TEST_F(DatesTest, AClockWithoutAZoneUsesTheSystemZone)
{
    // The system default is restored before any check runs, so later tests see the real system
    // zone again.
    std::unique_ptr<icu::TimeZone> saved(icu::TimeZone::createDefault());
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Tokyo"));
    // With an empty zone name the clock falls back to the system default, Tokyo here, so both the
    // formatter and Calendar give hour 10.
    clock->setTimeZone("");

    auto formatted = DateFormatter("HH:mm").format(kMoment);
    auto hour = Calendar::components(kMoment).hour;
    icu::TimeZone::adoptDefault(saved.release());

    EXPECT_EQ(formatted, "10:05");
    EXPECT_EQ(hour, 10);
}

TEST_F(DatesTest, ParsesWholeTextsOnly)
{
    struct Case {
        const char* pattern;
        const char* text;
        std::optional<double> expected;
    };
    // Parsing must use the whole text and accept only real dates: trailing text, unpadded fields,
    // a wrong separator, 2015-02-29, month 13, hour 24 and minute 61 all give nullopt, unlike
    // Calendar::date, which rolls fields over.
    const Case cases[] = {
        { "yyyyMMddHHmmss", "20160301090507", kMoment },
        { "yyyy-MM-dd HH:mm:ss", "2016-03-01 09:05:07", kMoment },
        { "yyyy-MM-dd HH", "2016-03-01 09", kShanghaiMidnight + 9 * kHour },
        { "yyyy-MM-dd", "2016-03-01", kShanghaiMidnight },
        { "yyyy-MM-dd", "2016-02-29", kShanghaiMidnight - kDay },
        { "yyyy-MM-dd", "2016-03-01 09", std::nullopt },
        { "yyyy-MM-dd", "2016-3-1", std::nullopt },
        { "yyyyMMddHHmmss", "201603010905071", std::nullopt },
        { "yyyy-MM-dd", "2016/03/01", std::nullopt },
        { "yyyy-MM-dd", "2015-02-29", std::nullopt },
        { "yyyy-MM-dd", "2016-13-01", std::nullopt },
        { "yyyy-MM-dd", "2016-03", std::nullopt },
        { "yyyy-MM-dd", "", std::nullopt },
        { "yyyy-MM-dd", "日期", std::nullopt },
        { "HH:mm", "24:30", std::nullopt },
        { "yyyy-MM-dd HH:mm:ss", "2016-03-01 09:61:07", std::nullopt },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " <- '" + c.text + "'");
        EXPECT_EQ(DateFormatter(c.pattern).parse(c.text), c.expected);
    }
}

TEST_F(DatesTest, ParsesInTheFormattersZone)
{
    clock->setTimeZone("America/New_York");
    // The same instant is written 20:05:07 in New York and 09:05:07 in Shanghai; the second
    // formatter's own zone overrides the clock's.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss").parse("2016-02-29 20:05:07"), kMoment);
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss", "zh_CN", "Asia/Shanghai").parse("2016-03-01 09:05:07"), kMoment);
}

TEST_F(DatesTest, ComponentsInTheClocksZone)
{
    // The last field is the weekday, counted from 1 for Sunday, so Tuesday is 3 and Monday is 2.
    EXPECT_EQ(Calendar::components(kMoment), (DateComponents { 2016, 3, 1, 9, 5, 7, 3 }));
    clock->setTimeZone("America/New_York");
    EXPECT_EQ(Calendar::components(kMoment), (DateComponents { 2016, 2, 29, 20, 5, 7, 2 }));
}

TEST_F(DatesTest, WeekdaysRunFromSundayToSaturday)
{
    // 2016-02-28 was a Sunday; days past the month's end roll into March.
    for (int offset = 0; offset < 7; ++offset) {
        // Days 30 to 34 lie past February's 29 and roll into March 1 to 5.
        auto date = Calendar::date({ 2016, 2, 28 + offset, 12, 0, 0 });
        EXPECT_EQ(Calendar::components(date).weekday, 1 + offset) << "day " << 28 + offset;
    }
}

TEST_F(DatesTest, DateFromComponentsRollsFieldsOver)
{
    struct Case {
        DateComponents in;
        DateComponents out;
    };
    const Case cases[] = {
        { { 2016, 3, 1, 9, 5, 7 }, { 2016, 3, 1, 9, 5, 7, 3 } },
        { { 2016, 1, 32, 0, 0, 0 }, { 2016, 2, 1, 0, 0, 0, 2 } },
        { { 2016, 13, 1, 0, 0, 0 }, { 2017, 1, 1, 0, 0, 0, 1 } },
        { { 2016, 2, 29, 24, 0, 0 }, { 2016, 3, 1, 0, 0, 0, 3 } },
        { { 2016, 3, 0, 0, 0, 0 }, { 2016, 2, 29, 0, 0, 0, 2 } },
    };
    for (auto& c : cases)
        EXPECT_EQ(Calendar::components(Calendar::date(c.in)), c.out) << c.in.year << "-" << c.in.month << "-" << c.in.day;
    EXPECT_EQ(Calendar::date({ 2016, 3, 1, 9, 5, 7 }), kMoment);
}

TEST_F(DatesTest, StartOfDayIsLocalMidnight)
{
    EXPECT_EQ(Calendar::startOfDay(kMoment), kShanghaiMidnight);
    EXPECT_EQ(Calendar::startOfDay(kShanghaiMidnight), kShanghaiMidnight);
    // One second before midnight belongs to the previous day, whose start is a whole kDay earlier.
    EXPECT_EQ(Calendar::startOfDay(kShanghaiMidnight - 1), kShanghaiMidnight - kDay);
    clock->setTimeZone("America/New_York");
    EXPECT_EQ(Calendar::startOfDay(kMoment), Calendar::date({ 2016, 2, 29, 0, 0, 0 }));
}

TEST_F(DatesTest, AddingDaysKeepsTheTimeOfDayAcrossDaylightSaving)
{
    EXPECT_EQ(Calendar::addingDays(kMoment, 1), kMoment + kDay);
    EXPECT_EQ(Calendar::addingDays(kMoment, -30), kMoment - 30 * kDay);

    // New York moves its clocks forward on 2016-03-13: that day is 23 hours.
    clock->setTimeZone("America/New_York");
    auto noon = Calendar::date({ 2016, 3, 12, 12, 0, 0 });
    auto next = Calendar::addingDays(noon, 1);
    // Noon on the 12th plus one day is noon on the 13th, only 82,800 seconds later, so addingDays
    // steps calendar days rather than adding kDay seconds.
    EXPECT_EQ(next - noon, 23 * kHour);
    EXPECT_EQ(Calendar::components(next), (DateComponents { 2016, 3, 13, 12, 0, 0, 1 }));
}

TEST_F(DatesTest, DaysInMonth)
{
    struct Case {
        int year, month, days;
    };
    const Case cases[] = {
        { 2016, 2, 29 }, { 2015, 2, 28 }, { 1900, 2, 28 }, { 2000, 2, 29 },
        { 2016, 1, 31 }, { 2016, 4, 30 }, { 2016, 12, 31 },
    };
    for (auto& c : cases)
        EXPECT_EQ(Calendar::daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST_F(DatesTest, NowIsTheClocksWallTime)
{
    EXPECT_EQ(now(), kMoment);
    // now() follows the manual clock, so advancing it by 90 seconds moves now() by exactly 90.
    clock->advance(90);
    EXPECT_EQ(now(), kMoment + 90);
}

}
