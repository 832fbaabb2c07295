#pragma once
// Bytes as hexadecimal text, the way the server writes its digests,
// signatures, salts, nonces and keys.

#include <cstddef>
#include <string>

namespace server {

enum class HexDigits { Lower, Upper };

// Each byte as two hexadecimal digits.
std::string hexOf(const unsigned char* bytes, std::size_t length, HexDigits digits = HexDigits::Lower);
// `count` random bytes from the system's generator, as lower-case digits.
// Throws std::runtime_error("cannot make " + what) when it has none to give.
std::string randomHex(std::size_t count, const std::string& what);

}
