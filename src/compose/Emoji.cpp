#include "compose/Emoji.h"

#include "compose/EmojiEmoticons.h"

#include <cctype>
#include <cstdint>

namespace {

bool isValidUTF8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t value = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        if (byte >= 0xC2 && byte <= 0xDF) {
            extra = 1;
            value = byte & 0x1F;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            extra = 2;
            value = byte & 0x0F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            extra = 3;
            value = byte & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are no text.
        static constexpr char32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (value < smallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string encode(char32_t c)
{
    std::string out;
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
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The hexadecimal number at the start of `text` (after blanks and an
// optional "0x"); 0 without digits. Digits past 32 bits are dropped, as the
// emoji bytes use only the low 18 bits anyway.
std::uint32_t hexValue(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    std::uint32_t value = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        value = (value << 4) | static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return value;
}

}

std::string Emoji::emojiWithCode(int code)
{
    auto value = static_cast<std::uint32_t>(code);
    std::string bytes;
    bytes += static_cast<char>(0xF0);
    bytes += static_cast<char>(0x80 + ((value >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 + ((value >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 + (value & 0x3F));
    return bytes;
}

std::string Emoji::characterForCode(const std::string& codeText)
{
    auto value = hexValue(codeText);
    auto bytes = emojiWithCode(static_cast<int>(value & 0x3FFFF));
    if (isValidUTF8(bytes))
        return bytes;
    char32_t low = value & 0xFFFF;
    if (low == 0 || (low >= 0xD800 && low <= 0xDFFF))
        return {};
    return encode(low);
}

std::vector<std::string> Emoji::allEmoji()
{
    std::vector<std::string> all;
    for (auto& emoji : EmojiEmoticons::allEmoticons())
        all.push_back(emoji);
    return all;
}
