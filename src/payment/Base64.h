#pragma once
// Strict Base64 decoding (the alphabet of RFC 4648). Line feeds and
// carriage-return line-feed pairs are skipped; any other character outside
// the alphabet, a third "=", an alphabet character after "=", or a group
// that cannot end the data makes the text invalid. Invalid or empty text
// gives empty data.

#include <string>

class Base64 {
public:
    // The decoded bytes.
    static std::string decodeString(const std::string& text);
};
