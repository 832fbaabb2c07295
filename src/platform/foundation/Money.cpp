#include "platform/foundation/Money.h"

#include <limits>

namespace platform {

namespace {

// Products of an amount and a factor need more than 64 bits on the way.
__extension__ using Wide = __int128;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A decimal text split into its parts: sign, integer digits and fraction
// digits, each run of digits non-empty where the grammar needs it.
struct DecimalParts {
    bool negative = false;
    std::string_view whole;
    std::string_view fraction;
};

std::optional<DecimalParts> splitDecimal(std::string_view text)
{
    text = trimmed(text);
    DecimalParts parts;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        parts.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == 0)
        return std::nullopt;
    parts.whole = text.substr(0, i);
    if (i == text.size())
        return parts;
    if (text[i] != '.')
        return std::nullopt;
    std::size_t start = ++i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == start || i != text.size())
        return std::nullopt;
    parts.fraction = text.substr(start);
    return parts;
}

// The value of a run of digits, or nothing when it exceeds `limit`. Leading
// zeros do not count towards the size.
std::optional<std::int64_t> digitsValue(std::string_view digits, std::int64_t limit)
{
    std::int64_t value = 0;
    for (char c : digits) {
        int digit = c - '0';
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// q / d rounded half-up (away from zero), d > 0.
Wide divideRounded(Wide q, Wide d)
{
    Wide result = q / d;
    Wide rest = q % d;
    if (rest < 0)
        rest = -rest;
    if (2 * rest >= d)
        result += q < 0 ? -1 : 1;
    return result;
}

}

std::optional<Money> Money::parse(std::string_view text)
{
    auto parts = splitDecimal(text);
    if (!parts)
        return std::nullopt;
    auto yuan = digitsValue(parts->whole, kMaxYuan);
    if (!yuan)
        return std::nullopt;
    std::int64_t fen = *yuan * kFenPerYuan;
    auto fraction = parts->fraction;
    if (fraction.size() > 0)
        fen += (fraction[0] - '0') * 10;
    if (fraction.size() > 1)
        fen += fraction[1] - '0';
    if (fraction.size() > 2 && fraction[2] >= '5')
        fen += 1;
    if (fen > kMaxFen)
        return std::nullopt;
    return Money(parts->negative ? -fen : fen);
}

Money Money::parseLeading(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    std::string number;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        number += text.front();
        text.remove_prefix(1);
    }
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    auto whole = text.substr(0, i);
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        std::size_t start = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        fraction = text.substr(start, i - start);
    }
    if (whole.empty() && fraction.empty())
        return Money();
    // ".5" is half a yuan; "200." is 200.
    number += whole.empty() ? std::string_view("0") : whole;
    if (!fraction.empty()) {
        number += '.';
        number += fraction;
    }
    return parse(number).value_or(Money());
}

std::int64_t Money::roundedYuan() const
{
    return static_cast<std::int64_t>(divideRounded(fen_, kFenPerYuan));
}

std::string Money::format() const
{
    // Unsigned, so that the most negative count has a magnitude too.
    std::uint64_t magnitude = fen_ < 0 ? 0 - static_cast<std::uint64_t>(fen_) : static_cast<std::uint64_t>(fen_);
    std::uint64_t cents = magnitude % kFenPerYuan;
    std::string text = fen_ < 0 ? "-" : "";
    text += std::to_string(magnitude / kFenPerYuan);
    text += '.';
    text += static_cast<char>('0' + cents / 10);
    text += static_cast<char>('0' + cents % 10);
    return text;
}

Money Money::operator*(const Discount& factor) const
{
    Wide scaled = divideRounded(static_cast<Wide>(fen_) * factor.units_, factor.scale_);
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    if (scaled > most)
        scaled = most;
    if (scaled < least)
        scaled = least;
    return Money(static_cast<std::int64_t>(scaled));
}

std::optional<Discount> Discount::parse(std::string_view text)
{
    auto parts = splitDecimal(text);
    if (!parts || parts->negative)
        return std::nullopt;
    auto fraction = parts->fraction;
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    if (fraction.size() > static_cast<std::size_t>(kMaxDecimals))
        return std::nullopt;
    auto whole = digitsValue(parts->whole, kMaxFactor);
    if (!whole)
        return std::nullopt;
    std::int64_t scale = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i)
        scale *= 10;
    std::int64_t units = *whole * scale + *digitsValue(fraction, scale);
    if (units <= 0 || units > kMaxFactor * scale)
        return std::nullopt;
    return Discount(units, scale);
}

std::optional<Discount> Discount::parseIfGiven(std::string_view text)
{
    if (trimmed(text).empty())
        return Discount();
    // A member's discount lowers a price; a factor above 1 would raise it,
    // and is no discount the app or its server may bill by.
    auto factor = parse(text);
    if (factor && factor->units_ > factor->scale_)
        return std::nullopt;
    return factor;
}

std::string Discount::tenfoldText() const
{
    // Ten times the factor, in tenths: the factor in hundredths, rounded.
    auto tenths = static_cast<std::int64_t>(divideRounded(static_cast<Wide>(units_) * 100, scale_));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}
