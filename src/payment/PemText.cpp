/*
 * Wraps Base64 key characters between PEM markers in lines of a fixed length, dropping line feeds
 * and carriage returns, with an optional newline at the end.
 */
#include "payment/PemText.h"

std::string pemText(const std::string& label, const std::string& base64Key, std::size_t lineLength, PemEnding ending)
{
    std::string text = "-----BEGIN " + label + "-----\n";
    std::size_t onLine = 0;
    for (char c : base64Key) {
        if (c == '\n' || c == '\r')
            continue;
        if (onLine == lineLength) {
            text += '\n';
            onLine = 0;
        }
        text += c;
        ++onLine;
    }
    text += "\n-----END " + label + "-----";
    if (ending == PemEnding::Newline)
        text += '\n';
    return text;
}
