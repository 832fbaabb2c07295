#include "payment/WXUtil.h"

#include "platform/net/HttpClient.h"

#include <openssl/evp.h>

#include <cstdio>

std::string WXUtil::md5(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", digest[i]);
        hex += byte;
    }
    return hex;
}

std::optional<std::string> WXUtil::httpSend(const std::string& url, const std::string& method, const std::string& data)
{
    platform::HttpRequest request;
    request.url = url;
    request.method = method;
    request.body = data;
    // FIXME: the client offers no further headers, so the "charset: UTF-8"
    // header the service accepts is not sent; the body is UTF-8 regardless.
    request.contentType = "text/xml";
    request.timeoutSeconds = kTimeoutSeconds;
    auto response = platform::HttpClient::sendSynchronously(request, kTimeoutSeconds);
    if (!response)
        return std::nullopt;
    return response->body;
}
