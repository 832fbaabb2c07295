#pragma once
// The built-in list of 35 face and symbol emoji.

#include <string>
#include <vector>

class EmojiEmoticons {
public:
    // A new list of the 35 emoji, in their fixed order.
    static std::vector<std::string> allEmoticons();
};
