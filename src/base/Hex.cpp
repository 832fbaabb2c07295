/*
 * Turns hexadecimal colour text into a Color: the text is trimmed and upper-cased, its prefix is
 * stripped, and each two-digit pair becomes a channel divided by 255.
 */
#include "base/Hex.h"

#include <cctype>

using platform::Color;

namespace {
// Reads one pair as 0 to 255, e.g. "AF" gives 10*16+15 = 175; any non-hexadecimal character makes
// the whole pair 0.
int hexPair(const std::string& pair)
{
    int value = 0;
    for (char c : pair) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return 0;
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10);
    }
    return value;
}

std::string trimmedUpper(const std::string& text)
{
    auto begin = text.find_first_not_of(" \t\r\n\v\f");
    if (begin == std::string::npos)
        return {};
    auto end = text.find_last_not_of(" \t\r\n\v\f");
    std::string out = text.substr(begin, end - begin + 1);
    for (auto& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}
}

Color Hex::colorWithHexString(const std::string& text, double alpha)
{
    auto s = trimmedUpper(text);
    if (s.size() < 6)
        return Color::clear();
    // "0X" is stripped before "#", so "0X#00AFDC" still leaves six digits; texts under six
    // characters after trimming were already refused.
    if (s.rfind("0X", 0) == 0)
        s = s.substr(2);
    if (s.rfind("#", 0) == 0)
        s = s.substr(1);
    if (s.size() != 6)
        return Color::clear();
    return Color { hexPair(s.substr(0, 2)) / 255.0, hexPair(s.substr(2, 2)) / 255.0, hexPair(s.substr(4, 2)) / 255.0, alpha };
}

Color Hex::colorWithHexString(const std::string& text)
{
    return colorWithHexString(text, 1);
}
