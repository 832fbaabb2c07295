#pragma once
// A piece of a text: its characters, where it lies, and whether it is
// special (a link, a mention) or an emotion.

#include "platform/ui/Keyboard.h"

#include <string>

struct HWTextPart {
    std::string text;
    platform::TextRange range;
    bool special = false;
    bool emotion = false;

    bool isSpecical() const { return special; }
    bool isEmotion() const { return emotion; }
    // "text - {location, length}".
    std::string description() const;

    bool operator==(const HWTextPart&) const = default;
};
