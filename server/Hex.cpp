/*
 * Writes bytes as hexadecimal text, high half first, and builds random hex strings from OpenSSL's
 * generator.
 */
#include "server/Hex.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace server {

std::string hexOf(const unsigned char* bytes, std::size_t length, HexDigits digits)
{
    const char* alphabet = digits == HexDigits::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (std::size_t i = 0; i < length; ++i) {
        // The high four bits come first: byte 0x3C gives "3c", or "3C" with Upper.
        hex += alphabet[bytes[i] >> 4];
        hex += alphabet[bytes[i] & 0xF];
    }
    return hex;
}

std::string randomHex(std::size_t count, const std::string& what)
{
    std::vector<unsigned char> bytes(count);
    // Any result but 1 means the bytes were not filled, so no text is made from them.
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("cannot make " + what);
    return hexOf(bytes.data(), count);
}

}
