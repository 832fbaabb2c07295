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
    if (offset + length > s.size())
        return 0xFFFD;
    if (length == 1)
        return lead;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (static_cast<unsigned char>(s[offset + i]) & 0x3F);
    return c;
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
        if (value > (__LONG_LONG_MAX__ - 9) / 10)
            break;
        value = value * 10 + (s[i] - '0');
    }
    return negative ? -value : value;
}

}
