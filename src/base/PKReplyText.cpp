/*
 * Checks a reply's Result before a screen uses it as a message or an order number, and falls back
 * or gives nothing when it is unfit.
 */
#include "base/PKReplyText.h"

namespace {

bool isBlank(const std::string& text)
{
    // Text made only of spaces, tabs and line breaks counts as blank, and so does the empty
    // string.
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}

std::string PKReplyText::refusalText(const platform::Json& result, const std::string& fallback)
{
    if (!result.is_string())
        return fallback;
    const auto& text = result.get_ref<const std::string&>();
    return isBlank(text) ? fallback : text;
}

std::optional<std::string> PKReplyText::orderNumberOf(const platform::Json& result)
{
    if (!result.is_string())
        return std::nullopt;
    const auto& text = result.get_ref<const std::string&>();
    if (isBlank(text) || text.size() > kMaxOrderNumberBytes)
        return std::nullopt;
    // Bytes 0x00–0x1F and 0x7F are refused; bytes above 0x7F pass, so UTF-8 text is kept.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return std::nullopt;
    return text;
}
