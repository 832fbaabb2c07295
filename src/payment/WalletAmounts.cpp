#include "payment/WalletAmounts.h"

#include <cctype>
#include <cstdlib>

namespace wallet_amounts {

float floatValue(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    std::size_t end = start;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;
    bool point = false;
    bool digit = false;
    for (; end < text.size(); ++end) {
        char c = text[end];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digit)
        return 0;
    return std::strtof(text.substr(start, end - start).c_str(), nullptr);
}

bool isDigits(const std::string& text)
{
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}
