#pragma once
// Colours from hexadecimal text ("#00AFDC", "0x00afdc").

#include "platform/foundation/Geometry.h"

#include <string>

struct Hex {
    // Six hexadecimal digits after an optional "0X" or "#" (blanks trimmed,
    // case ignored); a pair that is not hexadecimal reads as 0. Anything else
    // gives the clear colour.
    static platform::Color colorWithHexString(const std::string& text, double alpha);
    static platform::Color colorWithHexString(const std::string& text);
};
