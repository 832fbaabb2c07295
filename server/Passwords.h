#pragma once
// How the local operator server keeps passwords: never in clear, but as a
// salted PBKDF2-HMAC-SHA256 hash, "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in hexadecimal). A clear password found in a seed file or in
// the state of an older server is hashed when it is read.

#include <string>

namespace server::Passwords {

// Enough to make guessing slow, few enough that a login answers at once.
constexpr int kIterations = 20000;

// The stored form of `clear`, with a fresh random salt.
std::string hashed(const std::string& clear);
// Whether `stored` is the stored form of some password, not a clear one.
bool isHashed(const std::string& stored);
// Whether `clear` is the password `stored` keeps; a clear `stored` (from an
// older state) is compared as it is.
bool matches(const std::string& stored, const std::string& clear);

}
