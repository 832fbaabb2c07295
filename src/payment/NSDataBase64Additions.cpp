/*
 * Decodes Base64 by packing six-bit character values into 24-bit groups, and encodes through the
 * signer's EncodeBase64Text, which gives one line; the line-length variant then regroups that text
 * four characters at a time. Decoding keeps no state between calls.
 */
#include "payment/NSDataBase64Additions.h"

#include "payment/RSADataSigner.h"

namespace NSDataBase64Additions {

int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

std::string dataWithBase64EncodedString(const std::string& text)
{
    std::string data;
    unsigned int group = 0;
    int inGroup = 0;
    for (char c : text) {
        if (c == '=')
            break;
        int value = valueOf(c);
        if (value < 0)
            continue;
        // Each character adds six bits, so four fill 24 bits, which go out as three bytes, highest
        // first.
        group = (group << 6) | static_cast<unsigned int>(value);
        if (++inGroup == 4) {
            data += static_cast<char>((group >> 16) & 0xFF);
            data += static_cast<char>((group >> 8) & 0xFF);
            data += static_cast<char>(group & 0xFF);
            group = 0;
            inGroup = 0;
        }
    }
    // Two leftover characters hold 12 bits, whose top 8 make one byte; three hold 18 bits, shifted
    // by 10 and by 2 for two bytes; one lone character gives nothing.
    if (inGroup == 2) {
        data += static_cast<char>((group >> 4) & 0xFF);
    } else if (inGroup == 3) {
        data += static_cast<char>((group >> 10) & 0xFF);
        data += static_cast<char>((group >> 2) & 0xFF);
    }
    return data;
}

std::string base64Encoding(const std::string& data) { return base64EncodingWithLineLength(data, 0); }

std::string base64EncodingWithLineLength(const std::string& data, std::size_t lineLength)
{
    auto oneLine = EncodeBase64Text(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    if (lineLength == 0)
        return oneLine;
    std::string text;
    std::size_t onLine = 0;
    for (std::size_t i = 0; i < oneLine.size(); i += 4) {
        // Taking four at a time keeps a break from splitting a group.
        text.append(oneLine, i, 4);
        onLine += 4;
        if (onLine >= lineLength) {
            text += '\n';
            onLine = 0;
        }
    }
    return text;
}

}
