#pragma once
// What the payment tests share: a merchant RSA key made at test time (never
// stored in the source), signature checks with its public half, and the
// WeChat Pay MD5 signature computed independently of the app's code.

#include <map>
#include <string>

namespace paytest {

struct TestKey {
    std::string pkcs8Base64; // one line, as the merchant configuration holds it
    std::string publicPem;
};

// A fresh RSA key of `bits` bits.
TestKey makeRsaKey(int bits = 2048);
// Whether `base64Signature` is a SHA-1 RSA signature of `message` by the key.
bool verifySha1Signature(const std::string& publicPem, const std::string& message, const std::string& base64Signature);
std::string percentDecode(const std::string& text);
// key1=value1&...&key=<apiKey>, sorted keys, empty values, "sign" and "key" left out, MD5 upper-case.
std::string weChatSign(const std::map<std::string, std::string>& fields, const std::string& apiKey);
// A unified-order reply carrying `fields` and, unless told otherwise, their valid signature.
std::string unifiedOrderReply(std::map<std::string, std::string> fields, const std::string& apiKey, bool signIt = true);

}
