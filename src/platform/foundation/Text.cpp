/*
 * Implements Text::length and UTF-8 helpers over byte strings. sequenceLength reads the length a
 * lead byte announces, and byteOffsetOf uses it to turn a character index into a byte offset. The
 * length, substring and code-point functions build on those two, while isUtf8 checks
 * well-formedness on its own, strictly.
 */
#include "platform/foundation/Text.h"

#include <cctype>
#include <string>

namespace platform {

namespace {
// Length of the UTF-8 sequence that starts with `lead`; 1 for stray bytes so
// that broken text still advances.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // 110xxxxx leads 2 bytes, 1110xxxx 3 and 11110xxx 4; continuation bytes and 0xF8..0xFF count
    // as one.
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    return 1;
}

std::size_t byteOffsetOf(std::string_view s, std::size_t index)
{
    std::size_t offset = 0;
    while (index > 0 && offset < s.size()) {
        offset += sequenceLength(static_cast<unsigned char>(s[offset]));
        --index;
    }
    // A sequence cut off at the end can step past the last byte, hence the clamp.
    return std::min(offset, s.size());
}
}

std::size_t Text::length() const
{
    return utf8Length(str());
}

std::size_t utf8Length(std::string_view s)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); i += sequenceLength(static_cast<unsigned char>(s[i])))
        ++count;
    return count;
}

std::string utf8Substring(std::string_view s, std::size_t start, std::size_t count)
{
    auto begin = byteOffsetOf(s, start);
    if (count == std::string::npos)
        return std::string(s.substr(begin));
    // For "aéb" (61 C3 A9 62), start 1 and count 1 give begin 1, end 3 and the substring "é".
    auto end = begin + byteOffsetOf(s.substr(begin), count);
    return std::string(s.substr(begin, end - begin));
}

char32_t utf8CodePointAt(std::string_view s, std::size_t index)
{
    auto offset = byteOffsetOf(s, index);
    if (offset >= s.size())
        return 0;
    auto lead = static_cast<unsigned char>(s[offset]);
    auto length = sequenceLength(lead);
    // A sequence running past the end yields U+FFFD instead of reading beyond the text.
    if (offset + length > s.size())
        return 0xFFFD;
    if (length == 1)
        return lead;
    // Keeps the lead byte's payload bits (0x1F, 0x0F or 0x07); e.g. C3 A9 gives (0x03 << 6) | 0x29
    // = 0xE9.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (static_cast<unsigned char>(s[offset + i]) & 0x3F);
    return c;
}

bool isUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        auto lead = static_cast<unsigned char>(s[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 could only start overlong forms and F5 up lie past U+10FFFF, so they, like
        // stray continuation bytes, give 0 and fail.
        int length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (length == 0 || s.size() - i < static_cast<std::size_t>(length))
            return false;
        // The second byte's range rules out the overlong forms, the
        // surrogates and what lies past U+10FFFF.
        auto second = static_cast<unsigned char>(s[i + 1]);
        unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (second < low || second > high)
            return false;
        // The second byte already had its narrower range checked; the rest need only be
        // continuation bytes.
        for (int k = 2; k < length; ++k) {
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80)
                return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // E.g. U+1F600 gives F0 9F 98 80.
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isChineseCharacter(char32_t c)
{
    return c >= 0x4E00 && c <= 0x9FA5;
}

long long integerValue(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        // Stops before value * 10 + 9 could overflow, so a very long number gives only its leading
        // digits.
        if (value > (__LONG_LONG_MAX__ - 9) / 10)
            break;
        value = value * 10 + (s[i] - '0');
    }
    return negative ? -value : value;
}

}
