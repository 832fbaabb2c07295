/*
 * Turns hexadecimal code text into an emoji character. hexValue reads the number, emojiWithCode
 * packs it as a four-byte UTF-8 sequence, and characterForCode falls back to the low 16 bits when
 * those bytes are not valid text.
 */
#include "compose/Emoji.h"

#include "compose/EmojiEmoticons.h"
#include "platform/foundation/Text.h"

#include <cctype>
#include <cstdint>

namespace {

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
        // Each digit shifts in four more bits, so "0x1F604" builds 0x1F604.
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
    // For 0x1F604 the four bytes come out as F0 9F 98 84.
    bytes += static_cast<char>(0x80 + ((value >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 + ((value >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 + (value & 0x3F));
    return bytes;
}

std::string Emoji::characterForCode(const std::string& codeText)
{
    auto value = hexValue(codeText);
    // Only bits 0-17 reach the byte packing.
    auto bytes = emojiWithCode(static_cast<int>(value & 0x3FFFF));
    if (platform::isUtf8(bytes))
        return bytes;
    // For "263A" the four packed bytes are not valid text, so the character is built from 0x263A
    // itself.
    char32_t low = value & 0xFFFF;
    if (low == 0 || (low >= 0xD800 && low <= 0xDFFF))
        return {};
    std::string text;
    platform::appendUtf8(text, low);
    return text;
}

std::vector<std::string> Emoji::allEmoji()
{
    std::vector<std::string> all;
    for (auto& emoji : EmojiEmoticons::allEmoticons())
        all.push_back(emoji);
    return all;
}
