#pragma once
// Signs Alipay order strings with the merchant's RSA private key: SHA-1
// digest, PKCS #1 v1.5 signature, Base64, URL escapes. The key text (PKCS #8,
// Base64, on one line or several) is made into PEM text and read by OpenSSL
// from memory: a private key is never written to a file.

#include "payment/DataSigner.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class RSADataSigner : public DataSigner {
public:
    explicit RSADataSigner(std::string privateKey)
        : privateKey_(std::move(privateKey))
    {
    }

    std::string algorithmName() const override { return "RSA"; }
    std::optional<std::string> signString(const std::string& string) override;

    const std::string& privateKey() const { return privateKey_; }

    // The key's PEM text: 79 characters a line between the
    // markers (line breaks only between lines), no newline after the last
    // marker.
    static std::string formatPrivateKey(const std::string& privateKey);
    // Percent escapes for everything that may not stand in a URL and for
    // each of !*'();:@&=+$,/?%#[].
    static std::string urlEncodedString(const std::string& text);

private:
    std::string privateKey_;
};

std::shared_ptr<DataSigner> newRSADataSigner(const std::string& privateKey);

// Signs the SHA-1 digest of the message with the RSA key of the PEM text
// `keyPem`. 1 with `signature` holding the signature (as long as the key's
// modulus, whatever the key's size), else 0.
int SignMessageWithKey(const unsigned char* message, std::size_t length, std::vector<unsigned char>& signature,
    const std::string& keyPem);
// Standard Base64 without line breaks.
std::string EncodeBase64Text(const unsigned char* bytes, std::size_t length);
