#pragma once
// Text: the value of every record field. A field either has no value or holds
// a UTF-8 string, possibly empty. It reads as "" when it has no value, but the
// two differ where it matters: a request leaves out fields without a value and
// sends empty ones, and SQLite binds NULL for them.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Text {
public:
    Text() = default;
    Text(std::nullopt_t) { }
    Text(const char* s)
    {
        if (s)
            value_ = s;
    }
    Text(std::string s)
        : value_(std::move(s))
    {
    }
    Text(std::string_view s)
        : value_(std::string(s))
    {
    }

    bool hasValue() const { return value_.has_value(); }
    // The text, "" when there is no value.
    const std::string& str() const { return value_ ? *value_ : emptyString(); }
    const char* c_str() const { return str().c_str(); }
    operator const std::string&() const { return str(); }
    // True for no value and for "".
    bool empty() const { return str().empty(); }
    // Number of Unicode characters (not bytes).
    std::size_t length() const;

    // Strict: no value differs from "".
    bool operator==(const Text& other) const = default;
    // Against plain text: no value reads as "".
    bool operator==(const char* other) const { return str() == (other ? other : ""); }
    bool operator==(const std::string& other) const { return str() == other; }

private:
    static const std::string& emptyString()
    {
        static const std::string empty;
        return empty;
    }
    std::optional<std::string> value_;
};

// UTF-8 helpers: a "character" is a Unicode code point, never a byte.
std::size_t utf8Length(std::string_view s);
// The characters `start` to `start + count` (clamped to the text).
std::string utf8Substring(std::string_view s, std::size_t start, std::size_t count = std::string::npos);
// The code point at character index `index`, or 0 past the end.
char32_t utf8CodePointAt(std::string_view s, std::size_t index);
// Whether `s` is well-formed UTF-8: no stray continuation byte, no overlong
// form, no surrogate, nothing past U+10FFFF.
bool isUtf8(std::string_view s);
// `c` (at most U+10FFFF) appended to `out` as UTF-8.
void appendUtf8(std::string& out, char32_t c);
// True for a CJK unified ideograph (U+4E00..U+9FA5, as in [一-龥]).
bool isChineseCharacter(char32_t c);

// The integer value of leading digits (after blanks and an optional sign);
// text without digits gives 0.
long long integerValue(std::string_view s);

}
