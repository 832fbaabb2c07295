#pragma once
// Text utilities shared by the screens: random digits, the image codes under
// which photos are sent, and regular-expression validators.

#include "platform/foundation/Geometry.h"
#include "platform/ui/Font.h"

#include <set>
#include <string>

struct PKExtension {
    // `count` random decimal digits; empty for 0 or less.
    static std::string randomWithCount(int count);

    // True when the pattern (no options) matches somewhere in the text; a
    // pattern that does not compile gives false.
    static bool match(const std::string& text, const std::string& pattern);

    static bool isWeiXin(const std::string& text);
    // A whole plate: its province character, then the plate's body in capitals.
    static bool isPlateNumber(const std::string& text);
    // The plate after its province character, its letters in either case.
    static bool isPlateBody(const std::string& text);
    static bool isIdCard(const std::string& text);
    static bool isPhoneNumber(const std::string& text);
    static bool isEmail(const std::string& text);

    // The width and height the text takes in `font`, wrapped within
    // maxSize's width (a width or height of 0 or less is unlimited).
    static platform::Size sizeWithFont(const std::string& text, platform::Font font, platform::Size maxSize);
};

// The name of one photo on the server: the local time as "yyyyMMddHHmmss"
// followed by three random digits (17 digits in all).
std::string PKImageCode();

// Image codes for the photos of one request. Codes made in the same second
// share their first 14 digits, so the random digits are drawn again until the
// code differs from every code this batch has already given.
class PKImageCodeBatch {
public:
    std::string next();

private:
    std::set<std::string> given_;
};
