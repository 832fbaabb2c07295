#pragma once
// Small tools of the WeChat Pay unified order: the digests and the signed
// text of its MD5 signatures, and the synchronous request to the
// unified-order service.

#include <map>
#include <optional>
#include <string>

class WXUtil {
public:
    static constexpr double kTimeoutSeconds = 5.0;

    // MD5 of the UTF-8 bytes as 32 upper-case hexadecimal digits.
    static std::string md5(const std::string& text);
    // SHA-1 of the UTF-8 bytes as 40 lower-case hexadecimal digits.
    static std::string sha1(const std::string& text);

    // The text an MD5 signature covers, without its key: "k=v&" for each
    // entry in keyLess order, leaving out empty values and the keys "sign"
    // and "key". The signed text is this followed by "key=" and the key.
    static std::string signedFields(const std::map<std::string, std::string>& fields);
    // Ascending, case-sensitive, runs of digits compared by their value.
    static bool keyLess(const std::string& a, const std::string& b);

    // 32 lower-case hexadecimal digits of OpenSSL's random generator, for
    // the nonces of the unified order and of the app pay request; nothing
    // when the generator fails.
    static std::optional<std::string> randomNonce();

    // Sends `data` as text/xml in UTF-8, synchronously on the calling
    // thread, waiting at most kTimeoutSeconds. The reply body whatever its
    // status; nothing on a failure or time-out, or for a reply longer than
    // the XML reader takes (XMLHelper::kMaxReplyBytes), which is stopped as
    // soon as it passes that size.
    static std::optional<std::string> httpSend(const std::string& url, const std::string& method, const std::string& data);
};
