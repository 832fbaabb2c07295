#pragma once
// What a screen may take from a reply's Result. A refusal's Result is the
// server's message for the user, an order creation's Result the order
// number; a Result that is missing, empty or of another type is neither, and
// the screen shows its own failure text instead of an empty message or a
// payment for no order.

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

class PKReplyText {
public:
    // Longest order number taken; real ones are a few dozen characters.
    static constexpr std::size_t kMaxOrderNumberBytes = 64;

    // Result when it is a text with something to read in it, else `fallback`.
    static std::string refusalText(const platform::Json& result, const std::string& fallback);
    // Result when it is a text that can be an order number: not blank, no
    // control characters, at most kMaxOrderNumberBytes; nothing otherwise.
    static std::optional<std::string> orderNumberOf(const platform::Json& result);
};
