#pragma once
// Small tools of the WeChat Pay unified order: the MD5 text of its
// signatures and the synchronous request to the unified-order service.

#include <optional>
#include <string>

class WXUtil {
public:
    static constexpr double kTimeoutSeconds = 5.0;

    // MD5 of the UTF-8 bytes as 32 upper-case hexadecimal digits.
    static std::string md5(const std::string& text);
    // Sends `data` as text/xml, synchronously on the calling thread, waiting
    // at most kTimeoutSeconds. The reply body whatever its status; nothing
    // on a failure or time-out.
    static std::optional<std::string> httpSend(const std::string& url, const std::string& method, const std::string& data);
};
