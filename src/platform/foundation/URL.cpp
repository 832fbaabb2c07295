#include "platform/foundation/URL.h"

#include <cctype>

namespace platform {

URL::URL(std::string text)
    : text_(std::move(text))
{
    auto colon = text_.find(':');
    if (colon == std::string::npos || colon == 0)
        return;
    for (std::size_t i = 0; i < colon; ++i) {
        char c = text_[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return;
    }
    scheme_ = text_.substr(0, colon);
    std::string rest = text_.substr(colon + 1);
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
    std::size_t start = 0;
    while (start <= encoded.size()) {
        auto end = encoded.find('&', start);
        if (end == std::string::npos)
            end = encoded.size();
        std::string pair = encoded.substr(start, end - start);
        if (!pair.empty()) {
            auto equals = pair.find('=');
            std::string name = percentDecode(pair.substr(0, equals));
            std::string value = equals == std::string::npos ? "" : percentDecode(pair.substr(equals + 1));
            items[name] = value;
        }
        start = end + 1;
    }
    return items;
}

std::string URL::percentDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size() + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (c == '+') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string URL::percentEncode(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}
