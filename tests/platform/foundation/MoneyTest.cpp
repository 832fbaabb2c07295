/*
 * Tests Money, an exact amount counted in whole fen as a 64-bit integer, and Discount, a decimal
 * factor applied to it. Parsing must be exact for decimals with no binary form and round half away
 * from zero past the second place. It must refuse anything but plain decimal text within ±kMaxFen,
 * while parseLeading reads whatever number a text begins with. Formatting shows two places and
 * whole yuan drop the fraction. A formatted amount must parse back to the same value, which the
 * last test checks across random amounts.
 */
#include "platform/foundation/Money.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

using platform::Discount;
using platform::Money;

TEST(MoneyTest, ParsesDecimalTextsExactly)
{
    struct Case {
        const char* text;
        std::int64_t fen;
    };
    // A fen is a hundredth, so "180.5" reads as 18050; the last rows sit exactly at kMaxFen, which
    // the test expects to be 10^12 yuan.
    const Case cases[] = {
        { "180", 18000 },
        { "180.5", 18050 },
        { "180.50", 18050 },
        { " 180.50 ", 18050 },
        { "\t180.50\n", 18050 },
        { "0", 0 },
        { "0.00", 0 },
        { "-0", 0 },
        { "+12.3", 1230 },
        { "-12.30", -1230 },
        { "007.07", 707 },
        { "0.01", 1 },
        { "0.1", 10 },
        // Values that have no exact binary form.
        { "222.70", 22270 },
        { "0.29", 29 },
        { "131072.01", 13107201 },
        { "200000.01", 20000001 },
        { "2147483647", 214748364700 },
        { "1000000000000", Money::kMaxFen },
        { "1000000000000.00", Money::kMaxFen },
        { "-1000000000000", -Money::kMaxFen },
    };
    for (const auto& c : cases) {
        auto money = Money::parse(c.text);
        ASSERT_TRUE(money.has_value()) << c.text;
        EXPECT_EQ(money->fen(), c.fen) << c.text;
    }
}

TEST(MoneyTest, RoundsPastTheFenHalfUp)
{
    struct Case {
        const char* text;
        std::int64_t fen;
    };
    // Only the first dropped digit decides: 189.295 becomes 18930 while 189.2949999 stays 18929;
    // -0.005 becomes -1, so rounding goes away from zero, and a long tail must not overflow.
    const Case cases[] = {
        { "189.295", 18930 },
        { "189.2949999", 18929 },
        { "0.005", 1 },
        { "0.004999", 0 },
        { "1.999", 200 },
        { "99.995", 10000 },
        { "-0.005", -1 },
        { "-1.994", -199 },
        { "1.23456789012345678901234567890", 123 },
    };
    for (const auto& c : cases) {
        auto money = Money::parse(c.text);
        ASSERT_TRUE(money.has_value()) << c.text;
        EXPECT_EQ(money->fen(), c.fen) << c.text;
    }
}

TEST(MoneyTest, RefusesWhatIsNotADecimalAmount)
{
    // Refused: exponents, hex, digit grouping, a missing digit on either side of the point,
    // full-width digits, non-finite words, and anything past ±10^12 yuan by even one fen.
    for (const char* text : { "", "   ", "abc", "12abc", "150元", "1e9", "1E2", "NaN", "nan", "inf", "-inf", "0x10",
             "1,000", "1 000", ".5", "5.", "-", "+", "1.2.3", "--1", "１２" /* full-width digits */,
             "1000000000000.01", "1000000000001", "-1000000000000.01", "99999999999999999999999" })
        EXPECT_FALSE(Money::parse(text).has_value()) << text;
    // parseOrZero turns a refused text into zero fen.
    EXPECT_EQ(Money::parseOrZero("abc"), Money());
    EXPECT_EQ(Money::parseOrZero("12.5"), Money::fromFen(1250));
}

// A fine or an order amount written with words after it counts what its
// number says, exactly, and never more.
TEST(MoneyTest, LeadingReadTakesTheNumberATextBeginsWith)
{
    struct Case {
        const char* text;
        std::int64_t fen;
    };
    // Reading stops at the first character that cannot continue a number: "1e3" gives 1, "1,000"
    // gives 1, "1.2.3" gives 1.2, and "0.125元" rounds half up to 13 fen. A bare sign or point, or
    // an out-of-range number, gives 0.
    const Case cases[] = {
        { "200", 20000 }, { "200元", 20000 }, { "12abc", 1200 }, { "abc", 0 }, { "", 0 }, { "元200", 0 },
        { "200.5", 20050 }, { "200.5元", 20050 }, { "15.05 yuan", 1505 }, { "1e3", 100 }, { "1E2", 100 },
        { "  80 ", 8000 }, { "5.", 500 }, { ".5", 50 }, { "1,000", 100 }, { "1.2.3", 120 }, { "0.125元", 13 },
        { "-20元", -2000 }, { "-", 0 }, { "+", 0 }, { ".", 0 }, { "１２" /* full-width digits */, 0 },
        { "99999999999999999999999元", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::parseLeading(c.text).fen(), c.fen) << c.text;
}

TEST(MoneyTest, FormatsLikeTwoDecimals)
{
    struct Case {
        std::int64_t fen;
        const char* text;
        const char* whole;
    };
    // format always shows two places and a sign when negative; formatWholeYuan cuts toward zero,
    // so -5 fen shows "0" without a sign, and the int64 minimum formats without overflow.
    const Case cases[] = {
        { 18930, "189.30", "189" },
        { 0, "0.00", "0" },
        { 1, "0.01", "0" },
        { 5, "0.05", "0" },
        { 25050, "250.50", "250" },
        { -150, "-1.50", "-1" },
        { -5, "-0.05", "0" },
        { 429496729400, "4294967294.00", "4294967294" },
        { Money::kMaxFen, "1000000000000.00", "1000000000000" },
        { std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08", "-92233720368547758" },
    };
    for (const auto& c : cases) {
        auto money = Money::fromFen(c.fen);
        EXPECT_EQ(money.format(), c.text) << c.fen;
        EXPECT_EQ(money.formatWholeYuan(), c.whole) << c.fen;
        // Only amounts within the bound parse back; the int64 minimum lies outside it.
        if (c.fen >= -Money::kMaxFen) {
            EXPECT_EQ(Money::parse(c.text), money) << c.text;
        }
    }
    // roundedYuan rounds half away from zero: 250.50 gives 251, 250.49 gives 250, and -250.50
    // gives -251.
    EXPECT_EQ(Money::fromFen(25050).roundedYuan(), 251);
    EXPECT_EQ(Money::fromFen(25049).roundedYuan(), 250);
    EXPECT_EQ(Money::fromFen(-25050).roundedYuan(), -251);
}

TEST(MoneyTest, SumsAndDifferencesStayExact)
{
    // In single precision each of these loses or gains a fen.
    EXPECT_EQ((Money::parseOrZero("180.90") + Money::parseOrZero("40.20")).format(), "221.10");
    EXPECT_EQ((Money::parseOrZero("200000.01") - Money::parseOrZero("1")).format(), "199999.01");
    auto big = Money::parseOrZero("2147483647");
    // Twice 2147483647 yuan passes the 32-bit range yet stays exact in fen.
    EXPECT_EQ((big + big).format(), "4294967294.00");
    EXPECT_LT(Money::parseOrZero("99.99"), Money::parseOrZero("100"));
    EXPECT_EQ(Money::parseOrZero("100.00"), Money::parseOrZero("100"));
}

TEST(MoneyTest, DiscountAppliesOnceWithHalfUpRounding)
{
    struct Case {
        const char* amount;
        const char* factor;
        const char* product;
    };
    // Each product is rounded once, half up at the fen, from the exact value in the trailing
    // comments: 222.70 × 0.85 = 189.295, which becomes 189.30; -2.50 × 0.85 = -2.125, which
    // becomes -2.13.
    const Case cases[] = {
        { "222.70", "0.85", "189.30" }, // 189.295
        { "221.10", "0.85", "187.94" }, // 187.935
        { "2.50", "0.85", "2.13" }, // 2.125
        { "1.05", "0.9", "0.95" }, // 0.945
        { "150", "0.9", "135.00" },
        { "200.5", "0.9", "180.45" },
        { "0.01", "0.5", "0.01" }, // half a fen rounds up
        { "0.01", "0.49", "0.00" },
        { "100", "1", "100.00" },
        { "100", "1.000", "100.00" },
        { "33.33", "0.333333", "11.11" },
        { "-2.50", "0.85", "-2.13" },
        { "4294967294", "0.85", "3650722199.90" },
        { "1000000000000", "100", "100000000000000.00" },
    };
    for (const auto& c : cases) {
        auto factor = Discount::parse(c.factor);
        ASSERT_TRUE(factor.has_value()) << c.factor;
        EXPECT_EQ((Money::parseOrZero(c.amount) * *factor).format(), c.product) << c.amount << " x " << c.factor;
    }
}

TEST(MoneyTest, DiscountReadsOnlyPositiveDecimals)
{
    // A factor must be a positive plain decimal with at most six places and no more than 100:
    // "0.1234567" has seven places and "100.01" is over the limit.
    for (const char* text : { "", "abc", "0", "0.0", "-0.9", "1e-1", "NaN", ".9", "0.1234567", "101", "100.01", "0.9折" })
        EXPECT_FALSE(Discount::parse(text).has_value()) << text;
    // Trailing zeros do not count towards the places.
    EXPECT_EQ(Discount::parse("0.9000000"), Discount::parse("0.9"));
}

// A factor left out is no discount; one given is read by parse() or not at
// all, never replaced by another.
TEST(MoneyTest, AFactorThatMayBeLeftOutIsReadOnlyWhenGiven)
{
    // Empty or blank text means no discount, the default factor.
    for (const char* none : { "", "  " })
        EXPECT_EQ(Discount::parseIfGiven(none), Discount()) << "'" << none << "'";
    EXPECT_EQ(Discount::parseIfGiven(" 0.8555 "), Discount::parse("0.8555"));
    // 163 × 0.8555 = 139.4465, which rounds to 139.45.
    EXPECT_EQ((Money::parseOrZero("163") * *Discount::parseIfGiven("0.8555")).format(), "139.45");
    // Text that is given but unreadable is refused, not taken as no discount; factors above 1 are
    // refused here although parse accepts "2" below.
    for (const char* unreadable : { "0", "九折", "0.8555551", "-0.9", "101", "1.5", "1.000001" })
        EXPECT_FALSE(Discount::parseIfGiven(unreadable).has_value()) << unreadable;
    EXPECT_EQ(Discount::parseIfGiven("1.000"), Discount::parse("1"));
}

TEST(MoneyTest, DiscountShowsTenfoldWithOneDecimal)
{
    struct Case {
        const char* factor;
        const char* text;
    };
    // The factor times ten to one place, half up: 0.875 gives 8.75 and then 8.8, while 0.8749
    // gives 8.7.
    const Case cases[] = {
        { "0.85", "8.5" },
        { "0.9", "9.0" },
        { "1", "10.0" },
        { "0.875", "8.8" },
        { "0.8749", "8.7" },
        { "0.05", "0.5" },
        { "2", "20.0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Discount::parse(c.factor).value().tenfoldText(), c.text) << c.factor;
    // The default factor is 1, shown as 10.0.
    EXPECT_EQ(Discount().tenfoldText(), "10.0");
}

// Every amount the type can hold within its bound reads back as written,
// and a third decimal rounds the way a person rounds it on paper.
TEST(MoneyTest, FormattedAmountsReadBackAcrossTheRange)
{
    // Xorshift state must be nonzero or it stays zero forever; a fixed seed keeps runs repeatable.
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 20000; ++i) {
        // Taking the modulus of 2 × kMaxFen + 1 and then shifting gives a value in [-kMaxFen,
        // kMaxFen].
        auto fen = static_cast<std::int64_t>(next() % (2 * Money::kMaxFen + 1)) - Money::kMaxFen;
        auto money = Money::fromFen(fen);
        ASSERT_EQ(Money::parse(money.format()), money) << fen;
        // One more digit: 0 to 4 keep the fen, 5 to 9 add one away from zero.
        if (std::abs(fen) == Money::kMaxFen)
            continue;
        int digit = static_cast<int>(next() % 10);
        // Appending a digit adds a third decimal place: "-12.34" with 7 reads as -12.347, which
        // becomes -1235 fen.
        auto longer = Money::parse(money.format() + static_cast<char>('0' + digit));
        ASSERT_TRUE(longer.has_value()) << fen;
        std::int64_t away = fen < 0 ? -1 : 1;
        ASSERT_EQ(longer->fen(), digit >= 5 ? fen + away : fen) << money.format() << digit;
    }
}
