/*
 * Helpers for WeChat Pay requests: hex digests, the key=value text that gets signed, a synchronous
 * request with an XML body, and a random nonce. signedFields orders keys with keyLess, which
 * compares runs of digits by number, and the digests share hexDigest, md5 giving uppercase hex and
 * sha1 lowercase.
 */
#include "payment/WXUtil.h"

#include "payment/XMLHelper.h"
#include "platform/net/HttpClient.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace {

std::string hexDigest(const std::string& text, const EVP_MD* type, const char* byteFormat)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, type, nullptr);
    std::string hex;
    // Two hex digits and the zero snprintf ends them with.
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, byteFormat, digest[i]);
        hex += byte;
    }
    return hex;
}

}

std::string WXUtil::md5(const std::string& text) { return hexDigest(text, EVP_md5(), "%02X"); }

std::string WXUtil::sha1(const std::string& text) { return hexDigest(text, EVP_sha1(), "%02x"); }

// Compares byte by byte, except that where both keys are at a digit, the whole digit runs compare
// by value: "a2" precedes "a10".
bool WXUtil::keyLess(const std::string& a, const std::string& b)
{
    std::size_t i = 0, j = 0;
    auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t endA = i, endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            // Compare the runs by value: drop leading zeros, then length, then digits.
            auto trim = [&](const std::string& s, std::size_t from, std::size_t to) {
                // from + 1 < to keeps at least one digit, so "000" trims to "0".
                while (from + 1 < to && s[from] == '0')
                    ++from;
                return s.substr(from, to - from);
            };
            auto runA = trim(a, i, endA), runB = trim(b, j, endB);
            // Without leading zeros, a shorter run is a smaller number; equal lengths compare
            // digit by digit as text.
            if (runA.size() != runB.size())
                return runA.size() < runB.size();
            if (runA != runB)
                return runA < runB;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // When one key runs out, fewer characters left means smaller: a prefix sorts first, and equal
    // keys give false.
    return a.size() - i < b.size() - j;
}

std::string WXUtil::signedFields(const std::map<std::string, std::string>& fields)
{
    std::vector<const std::pair<const std::string, std::string>*> entries;
    for (const auto& entry : fields)
        entries.push_back(&entry);
    // Keys keyLess deems equal, such as "k7" and "k07", keep their map order.
    std::stable_sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return keyLess(a->first, b->first); });
    std::string text;
    for (const auto* entry : entries) {
        const auto& [key, value] = *entry;
        // Empty values and the sign and key fields are left out; every kept pair ends with '&',
        // the last included.
        if (value.empty() || key == "sign" || key == "key")
            continue;
        text += key + "=" + value + "&";
    }
    return text;
}

std::optional<std::string> WXUtil::httpSend(const std::string& url, const std::string& method, const std::string& data)
{
    platform::HttpRequest request;
    request.url = url;
    request.method = method;
    request.body = data;
    request.contentType = "text/xml";
    // The service reads the body's character set from a header of its own.
    request.headers = { { "charset", "UTF-8" } };
    request.timeoutSeconds = kTimeoutSeconds;
    request.maxResponseBytes = XMLHelper::kMaxReplyBytes;
    auto response = platform::HttpClient::sendSynchronously(request, kTimeoutSeconds);
    // No response gives nothing; otherwise its body is returned as it came.
    if (!response)
        return std::nullopt;
    return response->body;
}

std::optional<std::string> WXUtil::randomNonce()
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return std::nullopt;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string nonce;
    // Sixteen random bytes become 32 lowercase hex characters, high half of each byte first.
    for (unsigned char byte : bytes) {
        nonce += kDigits[byte >> 4];
        nonce += kDigits[byte & 0xF];
    }
    return nonce;
}
