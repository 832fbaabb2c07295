/*
 * Checks typed text one character at a time, so empty text passes.
 */
#include "payment/WalletAmounts.h"

#include <cctype>

namespace wallet_amounts {

bool isDigits(const std::string& text)
{
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}
