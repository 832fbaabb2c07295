#pragma once
// What the wallet screens accept as typed into their number fields.

#include <string>

namespace wallet_amounts {

// Whether `text` holds decimal digits only (the empty text does).
bool isDigits(const std::string& text);

}
