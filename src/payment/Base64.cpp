/*
 * Checks Base64 text one character at a time: alphabet symbols are collected, line breaks are
 * skipped, and "=" is counted. The collected symbols then go to NSDataBase64Additions for
 * decoding, and any broken rule returns an empty string.
 */
#include "payment/Base64.h"

#include "payment/NSDataBase64Additions.h"

std::string Base64::decodeString(const std::string& text)
{
    std::string symbols;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n')
            continue;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (c == '=') {
            if (++padding > 2)
                return {};
            continue;
        }
        // This rejects both a character outside the alphabet and any symbol that comes after an
        // "=".
        if (NSDataBase64Additions::valueOf(c) < 0 || padding > 0)
            return {};
        symbols += c;
    }
    // A last group of one character holds no byte; padding fills a group to four.
    if (symbols.size() % 4 == 1 || (padding > 0 && (symbols.size() + padding) % 4 != 0))
        return {};
    // Only the symbols reach the decoder: padding and line breaks have already been dropped.
    return NSDataBase64Additions::dataWithBase64EncodedString(symbols);
}
