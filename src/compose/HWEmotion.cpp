/*
 * Maps the record keys "chs", "png" and "code" onto the emotion's fields, and turns `code` into
 * its emoji character through Emoji.
 */
#include "compose/HWEmotion.h"

#include "compose/Emoji.h"

using namespace platform;

const FieldTable<HWEmotion>& HWEmotion::fieldTable()
{
    static const FieldTable<HWEmotion> table("HWEmotion",
        {
            field("chs", &HWEmotion::chs),
            field("png", &HWEmotion::png),
            field("code", &HWEmotion::code),
        });
    return table;
}

std::string HWEmotion::emojiText() const
{
    // Empty code text means no emoji, without any parsing.
    if (code.empty())
        return {};
    return Emoji::characterForCode(code.str());
}
