/*
 * Keeps passwords as salted PBKDF2-HMAC-SHA256 hashes in one text field and checks a clear
 * password against that field. `hashed` builds the field from a fresh salt and `kIterations`.
 * `partsOf` splits a stored field back into its iteration count, salt and hash. `matches` compares
 * either a freshly derived hash or, for a field that does not parse, the clear text itself, in
 * time that does not depend on where the bytes differ.
 */
#include "server/Passwords.h"

#include "server/Hex.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace server::Passwords {

namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
// 32 bytes, which are written as 64 hex characters and checked for that length in `partsOf`.
constexpr std::size_t kHashBytes = 32;
// Caps the count read from a stored field, so a stored hash cannot make one check run for an
// unbounded time.
constexpr int kMostIterations = 10'000'000;

// The salt is used as its hex text, not as decoded bytes, so `matches` must pass back the same
// text that `hashed` stored.
std::string derived(const std::string& clear, const std::string& salt, int iterations)
{
    unsigned char hash[kHashBytes];
    if (PKCS5_PBKDF2_HMAC(clear.data(), static_cast<int>(clear.size()), reinterpret_cast<const unsigned char*>(salt.data()),
            static_cast<int>(salt.size()), iterations, EVP_sha256(), sizeof hash, hash)
        != 1)
        throw std::runtime_error("cannot hash a password");
    return hexOf(hash, sizeof hash);
}

struct Parts {
    int iterations = 0;
    std::string salt;
    std::string hash;
};

// The parts of a stored hash, or iterations 0 for anything else.
Parts partsOf(const std::string& stored)
{
    // Splitting on '$': "pbkdf2-sha256$20000$ab12$<64 hex>" gives four fields, while a clear
    // password without '$' gives one field and is rejected below.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        auto end = stored.find('$', start);
        fields.push_back(stored.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (fields.size() != 4 || fields[0] != kScheme || fields[2].empty() || fields[3].size() != 2 * kHashBytes)
        return {};
    int iterations = 0;
    // The whole count must be digits: "20000x" leaves `end` short of the field's end and is
    // refused, as is 0.
    auto [end, error] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), iterations);
    if (error != std::errc() || end != fields[1].data() + fields[1].size() || iterations < 1 || iterations > kMostIterations)
        return {};
    return { iterations, fields[2], fields[3] };
}

}

std::string hashed(const std::string& clear)
{
    auto saltText = randomHex(kSaltBytes, "a password salt");
    return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + saltText + "$" + derived(clear, saltText, kIterations);
}

bool isHashed(const std::string& stored)
{
    return partsOf(stored).iterations > 0;
}

bool matches(const std::string& stored, const std::string& clear)
{
    auto parts = partsOf(stored);
    // A field that is not a stored hash is treated as an older clear password and compared
    // directly.
    std::string expected = parts.iterations > 0 ? parts.hash : stored;
    std::string given = parts.iterations > 0 ? derived(clear, parts.salt, parts.iterations) : clear;
    return expected.size() == given.size() && CRYPTO_memcmp(expected.data(), given.data(), given.size()) == 0;
}

}
