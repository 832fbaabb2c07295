#pragma once
// One emotion: a picture of the bundle (`png`) or an emoji (`code`, a code
// point in hexadecimal), and `chs`, the text that stands for it when a
// composed text is turned back into plain text.

#include "platform/foundation/Record.h"

#include <string>

struct HWEmotion {
    platform::Text chs;
    platform::Text png;
    platform::Text code;

    static const platform::FieldTable<HWEmotion>& fieldTable();
    bool operator==(const HWEmotion&) const = default;

    bool isPicture() const { return !png.empty(); }
    // The emoji character of `code` ("" without one); see Emoji.
    std::string emojiText() const;
};
