#pragma once
// Emoji characters made from code points, and the built-in list of emoji.

#include <string>
#include <vector>

class Emoji {
public:
    // The four UTF-8 bytes F0, 80 + bits 12-17, 80 + bits 6-11, 80 + bits
    // 0-5 of `code`: the character for U+10000 to U+3FFFF (higher bits are
    // not used). For a smaller code point the bytes are no valid text.
    static std::string emojiWithCode(int code);
    // The character of an emotion's `code` text, read as hexadecimal (a
    // leading "0x" allowed): emojiWithCode when that is valid UTF-8, else the
    // character of the code point's low 16 bits; "" when neither is a
    // character (no digits, a surrogate).
    static std::string characterForCode(const std::string& codeText);
    // A new list of the built-in emoji (those of EmojiEmoticons).
    static std::vector<std::string> allEmoji();
};
