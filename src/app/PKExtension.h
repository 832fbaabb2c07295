#pragma once
// Text utilities shared by the screens: random digits, the image codes under
// which photos are sent, and regular-expression validators.

#include <set>
#include <string>

struct PKExtension {
    // `count` random decimal digits; empty for 0 or less.
    static std::string randomWithCount(int count);

    // True when the pattern (no options) matches somewhere in the text; a
    // pattern that does not compile gives false.
    static bool match(const std::string& text, const std::string& pattern);

    static bool isWeiXin(const std::string& text);
    static bool isPlateNumber(const std::string& text);
    static bool isIdCard(const std::string& text);
    static bool isPhoneNumber(const std::string& text);
    static bool isEmail(const std::string& text);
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
