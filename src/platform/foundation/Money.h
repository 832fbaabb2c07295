#pragma once
// Money: an amount of yuan held as a signed 64-bit count of fen, so that
// sums, differences, comparisons and discounts are exact to the fen.
//
// Amounts arrive as decimal texts ("180", "180.5", " 180.50 ", the text of a
// JSON number). parse() reads them exactly: more than two decimals round
// half-up (away from zero) to the fen, and anything that is not a plain
// decimal amount, or lies beyond kMaxYuan, is refused. parseLeading() reads
// the number a text begins with, for amounts written with words after them
// ("200元"). Nothing here passes an amount through a float or a double.
//
// Discount is a price factor such as "0.85", held as an exact decimal and
// applied to an amount with one half-up rounding to the fen.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Discount;

class Money {
public:
    static constexpr std::int64_t kFenPerYuan = 100;
    // The largest amount parse() accepts, either sign: far beyond any price,
    // fine or balance, and small enough that sums of such amounts and their
    // products with a factor stay well inside 64 bits.
    static constexpr std::int64_t kMaxYuan = 1'000'000'000'000;
    static constexpr std::int64_t kMaxFen = kMaxYuan * kFenPerYuan;

    constexpr Money() = default;
    static constexpr Money fromFen(std::int64_t fen) { return Money(fen); }
    static constexpr Money fromYuan(std::int64_t yuan) { return Money(yuan * kFenPerYuan); }

    // The exact amount of a decimal text, or nothing for a text that is not
    // one: surrounding blanks are allowed, then an optional sign, digits, and
    // optionally a point followed by digits. No exponents, no "NaN", no
    // thousands separators.
    static std::optional<Money> parse(std::string_view text);
    // parse(), with 0 for a text that is not an amount (a missing price
    // counts as none yet).
    static Money parseOrZero(std::string_view text) { return parse(text).value_or(Money()); }
    // The decimal a text begins with, exactly: leading blanks, an optional
    // sign, digits, and optionally a point and digits; whatever follows is
    // not read, so "200元" is 200, "200.5 yuan" 200.50 and "1e3" 1. 0 when
    // the text does not begin with a number, or with one beyond kMaxYuan.
    // For amounts written by people or other services (fines, order
    // amounts); the operator's own prices and balances are read with parse().
    static Money parseLeading(std::string_view text);

    constexpr std::int64_t fen() const { return fen_; }
    // The whole yuan, the fen dropped (towards zero): 250.50 gives 250.
    constexpr std::int64_t wholeYuan() const { return fen_ / kFenPerYuan; }
    // The whole yuan rounded half-up: 250.50 gives 251.
    std::int64_t roundedYuan() const;

    constexpr bool isPositive() const { return fen_ > 0; }
    constexpr bool isZero() const { return fen_ == 0; }

    // Two decimals, as "%.2f" writes an amount: "189.30", "0.00", "-1.50".
    std::string format() const;
    // Whole yuan, as "%d" writes them: the fen dropped.
    std::string formatWholeYuan() const { return std::to_string(wholeYuan()); }

    constexpr Money operator+(Money other) const { return Money(fen_ + other.fen_); }
    constexpr Money operator-(Money other) const { return Money(fen_ - other.fen_); }
    constexpr Money& operator+=(Money other)
    {
        fen_ += other.fen_;
        return *this;
    }
    constexpr Money& operator-=(Money other)
    {
        fen_ -= other.fen_;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

    // The amount scaled by the factor, rounded half-up to the fen once.
    Money operator*(const Discount& factor) const;

private:
    constexpr explicit Money(std::int64_t fen)
        : fen_(fen)
    {
    }
    std::int64_t fen_ = 0;
};

class Discount {
public:
    // Digits kept after the point; a factor with more is not accepted.
    static constexpr int kMaxDecimals = 6;
    // The largest factor accepted.
    static constexpr std::int64_t kMaxFactor = 100;

    // The factor 1: no discount.
    constexpr Discount() = default;

    // The exact factor of a decimal text ("0.85", "0.9", "1"), or nothing for
    // a text that is not a positive decimal up to kMaxFactor with at most
    // kMaxDecimals places (trailing zeros do not count).
    static std::optional<Discount> parse(std::string_view text);
    // A factor that may be left out, as a member level gives it: no text (or
    // only blanks) is no discount; any other text is parse(), and nothing
    // when parse() cannot read it or reads a factor above 1. What is there and cannot be read is not
    // taken for another factor: a price made with it is refused instead.
    // The one reading of a member's factor, wherever a price is made with it.
    static std::optional<Discount> parseIfGiven(std::string_view text);

    // "%.1f" of ten times the factor, rounded half-up: 0.85 gives "8.5",
    // 0.9 gives "9.0", 1 gives "10.0".
    std::string tenfoldText() const;

    bool operator==(const Discount&) const = default;

private:
    friend class Money;
    constexpr Discount(std::int64_t units, std::int64_t scale)
        : units_(units)
        , scale_(scale)
    {
    }
    // The factor is units_ / scale_, scale_ a power of ten.
    std::int64_t units_ = 1;
    std::int64_t scale_ = 1;
};

}
