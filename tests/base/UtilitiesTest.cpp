/*
 * Tests small helpers under a fixture whose local clock can be set. The helpers are random digit
 * strings, image codes built from local time plus three digits, text validators, regex matching,
 * relative date texts, day arithmetic, weekday names and colours parsed from hex text. Most cases
 * are tables run in one loop, and each failure message names the input so the failing row can be
 * seen at once.
 */
#include "support/app/AppFixture.h"

#include "base/Hex.h"
#include "base/PKExtension.h"
#include "base/YM.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace platform;

namespace {

// The cast to unsigned char keeps isdigit defined for bytes of UTF-8 text, which are negative as
// char. An empty string counts as all digits.
bool allDigits(const std::string& s)
{
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

class UtilitiesTest : public AppFixture { };

TEST_F(UtilitiesTest, RandomWithCountGivesThatManyDigits)
{
    // A count of zero or less gives an empty string.
    EXPECT_EQ(PKExtension::randomWithCount(0), "");
    EXPECT_EQ(PKExtension::randomWithCount(-2), "");
    std::set<char> seen;
    // Two hundred draws of three digits give 600 digits, so missing any of the ten digits would
    // point to a skewed generator.
    for (int i = 0; i < 200; ++i) {
        auto digits = PKExtension::randomWithCount(3);
        ASSERT_EQ(digits.size(), 3u);
        ASSERT_TRUE(allDigits(digits)) << digits;
        seen.insert(digits.begin(), digits.end());
    }
    EXPECT_EQ(seen.size(), 10u);
}

TEST_F(UtilitiesTest, ImageCodeIsLocalTimeThenThreeDigits)
{
    setLocalTime("2016-03-01 09:05:07");
    auto code = PKImageCode();
    // Seventeen is the fourteen digits of the timestamp, yyyyMMddHHmmss, plus three random digits.
    ASSERT_EQ(code.size(), 17u);
    EXPECT_EQ(code.substr(0, 14), "20160301090507");
    EXPECT_TRUE(allDigits(code));

    // Local time in the device's zone, not UTC.
    setLocalTime("2016-12-31 23:59:59");
    EXPECT_EQ(PKImageCode().substr(0, 14), "20161231235959");
}

TEST_F(UtilitiesTest, ImageCodesOfOneRequestNeverCollide)
{
    // Three random digits allow only 1000 suffixes, so 300 independent draws would likely repeat
    // one. The batch must keep every code of one request distinct.
    PKImageCodeBatch batch;
    std::set<std::string> codes;
    for (int i = 0; i < 300; ++i)
        codes.insert(batch.next());
    EXPECT_EQ(codes.size(), 300u);
    // This test never sets the clock, so the expected prefix depends on the fixture starting at
    // 2016-03-01 09:05:07.
    for (auto& code : codes)
        EXPECT_EQ(code.substr(0, 14), "20160301090507");
}

struct ValidatorCase {
    bool (*validator)(const std::string&);
    const char* name;
    std::string text;
    bool valid;
};

TEST_F(UtilitiesTest, Validators)
{
    // Each row pairs a validator with an input and its expected verdict; the name only labels
    // failures. Edge rows include an email padded with spaces that is still accepted, a lowercase
    // x checksum rejected on an ID card, and an ID card with month 13 or day 32 rejected.
    std::vector<ValidatorCase> cases = {
        { PKExtension::isWeiXin, "weixin", "ab_12", true },
        { PKExtension::isWeiXin, "weixin", "ab_1", false },
        { PKExtension::isWeiXin, "weixin", "ab-123", false },
        { PKExtension::isPlateNumber, "plate", "沪A12345", true },
        { PKExtension::isPlateNumber, "plate", "沪AB_C12", true },
        { PKExtension::isPlateNumber, "plate", "AA12345", false },
        { PKExtension::isPlateNumber, "plate", "沪a12345", false },
        { PKExtension::isPlateNumber, "plate", "沪A1234", false },
        { PKExtension::isPlateNumber, "plate", "沪A123456", false },
        { PKExtension::isPlateNumber, "plate", "沪AD12345", true },
        { PKExtension::isPlateNumber, "plate", "沪A12345F", true },
        { PKExtension::isPlateNumber, "plate", "沪AA12345", true },
        { PKExtension::isPlateNumber, "plate", "粤BC12345", true },
        { PKExtension::isPlateNumber, "plate", "沪AK12345", true },
        { PKExtension::isPlateNumber, "plate", "沪AI12345", false },
        { PKExtension::isPlateNumber, "plate", "沪AX12345", false },
        { PKExtension::isPlateNumber, "plate", "沪AD123456", false },
        { PKExtension::isIdCard, "id card", "310101199001011234", true },
        { PKExtension::isIdCard, "id card", "31010119900101123X", true },
        { PKExtension::isIdCard, "id card", "010101199001011234", false },
        { PKExtension::isIdCard, "id card", "310101199013011234", false },
        { PKExtension::isIdCard, "id card", "310101199001321234", false },
        { PKExtension::isIdCard, "id card", "31010119900101123x", false },
        { PKExtension::isPhoneNumber, "phone", "13812345678", true },
        { PKExtension::isPhoneNumber, "phone", "8613812345678", true },
        { PKExtension::isPhoneNumber, "phone", "1795115912345678", true },
        { PKExtension::isPhoneNumber, "phone", "16812345678", false },
        { PKExtension::isPhoneNumber, "phone", "1381234567", false },
        { PKExtension::isPhoneNumber, "phone", "15412345678", false },
        { PKExtension::isEmail, "email", "a.b-c@example.com", true },
        { PKExtension::isEmail, "email", "  user@mail.example.cn ", true },
        { PKExtension::isEmail, "email", "user@", false },
        { PKExtension::isEmail, "email", "user@example", false },
    };
    for (auto& c : cases)
        EXPECT_EQ(c.validator(c.text), c.valid) << c.name << ": " << c.text;
}

TEST_F(UtilitiesTest, MatchFindsAnywhereAndRejectsBadPatterns)
{
    // The pattern may match anywhere in the text, not only the whole of it.
    EXPECT_TRUE(PKExtension::match("车牌沪A", "沪"));
    EXPECT_FALSE(PKExtension::match("abc", "[一-龥]"));
    // A pattern that fails to compile yields false instead of escaping as an error.
    EXPECT_FALSE(PKExtension::match("abc", "(unclosed"));
}

TEST_F(UtilitiesTest, RelativeDateTexts)
{
    // With now at 2016-03-01 09:05:07, today shows HH:mm, the day before adds a prefix, and
    // earlier days this year show MM-dd HH:mm. Earlier years show the date and hour only. Because
    // 2016 is a leap year, 02-29 is the day before.
    setLocalTime("2016-03-01 09:05:07");
    struct Case {
        const char* when;
        const char* text;
    };
    std::vector<Case> cases = {
        { "2016-03-01 00:00:00", "00:00" },
        { "2016-03-01 08:30:00", "08:30" },
        { "2016-02-29 23:59:00", "昨天 23:59" },
        { "2016-02-29 00:01:00", "昨天 00:01" },
        { "2016-02-28 12:00:00", "02-28 12:00" },
        { "2016-01-01 00:00:00", "01-01 00:00" },
        { "2015-12-31 22:00:00", "2015-12-31 22" },
    };
    for (auto& c : cases)
        EXPECT_EQ(YM::date_WithTimeIntervalInMilliSecondSince1970(localTime(c.when)), c.text) << c.when;
}

TEST_F(UtilitiesTest, YesterdayAcrossTheYearEnd)
{
    setLocalTime("2017-01-01 08:00:00");
    // On New Year's Day the day before still gets the prefix, although it lies in the previous
    // year, which is_ThisYear rejects.
    EXPECT_EQ(YM::date_WithTimeIntervalInMilliSecondSince1970(localTime("2016-12-31 21:15:00")), "昨天 21:15");
    EXPECT_TRUE(YM::is_Yesterday(localTime("2016-12-31 00:00:00")));
    EXPECT_FALSE(YM::is_Yesterday(localTime("2016-12-30 23:59:59")));
    EXPECT_FALSE(YM::is_ThisYear(localTime("2016-12-31 21:15:00")));
}

TEST_F(UtilitiesTest, DayStartAndDeltaToNow)
{
    setLocalTime("2016-03-01 09:05:07");
    EXPECT_EQ(YM::date_WithYMD(localTime("2016-02-10 17:45:00")), localTime("2016-02-10 00:00:00"));
    // 09:05:07 minus 07:03:02 splits into 2 hours, 2 minutes and 5 seconds.
    auto delta = YM::delta_WithNow(localTime("2016-03-01 07:03:02"));
    EXPECT_EQ(delta.hour, 2);
    EXPECT_EQ(delta.minute, 2);
    EXPECT_EQ(delta.second, 5);
    EXPECT_TRUE(YM::is_Today(localTime("2016-03-01 23:59:59")));
    // Midnight of the next day already falls outside today.
    EXPECT_FALSE(YM::is_Today(localTime("2016-03-02 00:00:00")));
}

TEST_F(UtilitiesTest, WeekdayNamesCountFromMonday)
{
    struct Case {
        const char* day;
        const char* name;
    };
    // 2016-02-29 is a Monday, so the rows run through the week in order and then wrap back to
    // Monday.
    std::vector<Case> cases = {
        { "2016-02-29 12:00:00", "星期一" },
        { "2016-03-01 12:00:00", "星期二" },
        { "2016-03-02 12:00:00", "星期三" },
        { "2016-03-03 12:00:00", "星期四" },
        { "2016-03-04 12:00:00", "星期五" },
        { "2016-03-05 12:00:00", "星期六" },
        { "2016-03-06 12:00:00", "星期天" },
        // Just after midnight local time is already the next day, though UTC
        // is still on the previous one.
        { "2016-03-07 00:30:00", "星期一" },
    };
    for (auto& c : cases)
        EXPECT_EQ(YM::Current_WeekDay(localTime(c.day)), c.name) << c.day;
}

TEST_F(UtilitiesTest, ColourFromHexText)
{
    // 0x00, 0xAF and 0xDC are 0, 175 and 220, so each six-digit spelling of the same value must
    // give this colour.
    auto theme = Color::rgb(0, 175, 220);
    struct Case {
        const char* text;
        Color color;
    };
    // Only six hex digits are read, after an optional # or 0x and surrounding whitespace. Three or
    // eight digits and empty text give a clear colour. Non-hex digits still give an opaque colour
    // whose channels are zero.
    std::vector<Case> cases = {
        { "#00AFDC", theme },
        { "0x00afdc", theme },
        { "0X00AFDC", theme },
        { "  00afdc\n", theme },
        { "#0AF", Color::clear() },
        { "00AFDC00", Color::clear() },
        { "", Color::clear() },
        { "GG0000", Color { 0, 0, 0, 1 } },
    };
    for (auto& c : cases) {
        auto color = Hex::colorWithHexString(c.text);
        EXPECT_NEAR(color.red, c.color.red, 1e-9) << c.text;
        EXPECT_NEAR(color.green, c.color.green, 1e-9) << c.text;
        EXPECT_NEAR(color.blue, c.color.blue, 1e-9) << c.text;
        // Alpha is compared exactly, since it comes from an argument and not from arithmetic on
        // the text.
        EXPECT_EQ(color.alpha, c.color.alpha) << c.text;
    }
    // The second argument becomes the alpha of the parsed colour.
    EXPECT_EQ(Hex::colorWithHexString("#00AFDC", 0.5).alpha, 0.5);
}

}
