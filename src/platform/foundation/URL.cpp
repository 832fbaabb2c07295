/*
 * Splits a URL string into scheme, host, path and query, and handles form encoding. The
 * constructor drops the fragment and cuts off the query before looking for an authority. formPairs
 * splits on '&' and '=' and decodes both sides, and formFields and queryItems keep the last value
 * per name.
 */
#include "platform/foundation/URL.h"

#include <cctype>

namespace platform {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// RFC 3986's unreserved characters, the only ones kept as they are. Spelled
// out rather than asked of the locale, so every locale encodes alike.
bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_'
        || c == '~';
}

}

URL::URL(const std::string& text)
{
    auto colon = text.find(':');
    // No colon, a leading colon, or a scheme character other than a letter, digit, '+', '-' or '.'
    // leaves every part empty.
    if (colon == std::string::npos || colon == 0)
        return;
    for (std::size_t i = 0; i < colon; ++i) {
        char c = text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return;
    }
    scheme_ = text.substr(0, colon);
    std::string rest = text.substr(colon + 1);
    if (auto hash = rest.find('#'); hash != std::string::npos)
        rest.erase(hash);
    if (auto question = rest.find('?'); question != std::string::npos) {
        query_ = rest.substr(question + 1);
        rest.erase(question);
    }
    if (rest.rfind("//", 0) == 0) {
        rest.erase(0, 2);
        auto slash = rest.find('/');
        host_ = rest.substr(0, slash);
        if (auto at = host_.rfind('@'); at != std::string::npos)
            host_.erase(0, at + 1);
        if (auto port = host_.find(':'); port != std::string::npos)
            host_.erase(port);
        path_ = slash == std::string::npos ? "" : rest.substr(slash);
    } else {
        // Without "//" everything after the scheme is the path: "mailto:x" has path "x".
        path_ = rest;
    }
}

std::map<std::string, std::string> URL::queryItems() const
{
    return formFields(query_);
}

std::map<std::string, std::string> URL::formFields(const std::string& encoded)
{
    std::map<std::string, std::string> items;
    for (auto& [name, value] : formPairs(encoded))
        items[name] = std::move(value);
    return items;
}

std::vector<std::pair<std::string, std::string>> URL::formPairs(const std::string& encoded)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    // The <= reads the piece after the last '&'; empty pieces, as in "a=1&&b" or a trailing '&',
    // are skipped, and a name without '=' gets "".
    while (start <= encoded.size()) {
        auto end = encoded.find('&', start);
        if (end == std::string::npos)
            end = encoded.size();
        std::string pair = encoded.substr(start, end - start);
        if (!pair.empty()) {
            auto equals = pair.find('=');
            std::string value = equals == std::string::npos ? "" : percentDecode(pair.substr(equals + 1));
            pairs.emplace_back(percentDecode(pair.substr(0, equals)), std::move(value));
        }
        start = end + 1;
    }
    return pairs;
}

std::string URL::percentDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Only '%' with two hex digits decodes; "%4" or "%zz" stay as written, and '+' becomes a
        // space.
        int high = c == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c == '+' ? ' ' : c;
        }
    }
    return out;
}

std::string URL::percentEncode(const std::string& text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // Every other byte becomes upper-case %XX: a space gives "%20", é (C3 A9) gives
            // "%C3%A9".
            out += digits[c >> 4];
            out += digits[c & 0x0F];
        }
    }
    return out;
}

}
