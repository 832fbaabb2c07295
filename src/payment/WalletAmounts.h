#pragma once
// Reading amounts the way the wallet screens compare them: the leading
// decimal number of a text, single precision; a text that does not begin
// with a number reads 0.

#include <string>

namespace wallet_amounts {

float floatValue(const std::string& text);

// Whether `text` holds decimal digits only (the empty text does).
bool isDigits(const std::string& text);

}
