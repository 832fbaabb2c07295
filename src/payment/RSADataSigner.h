#pragma once
// Signs Alipay order strings with the merchant's RSA private key: SHA-1
// digest, PKCS #1 v1.5 signature, Base64, URL escapes. The key text (PKCS #8,
// Base64, on one line or several) is written as a PEM file
// "AlixPay-RSAPrivateKey" in the documents folder before every signing, and
// the key is read back from that file.

#include "payment/DataSigner.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class RSADataSigner : public DataSigner {
public:
    static constexpr const char* kKeyFileName = "AlixPay-RSAPrivateKey";

    explicit RSADataSigner(std::string privateKey)
        : privateKey_(std::move(privateKey))
    {
    }

    std::string algorithmName() const override { return "RSA"; }
    std::optional<std::string> signString(const std::string& string) override;

    const std::string& privateKey() const { return privateKey_; }

    // The PEM text of the key file: 79 characters a line between the
    // markers (line breaks only between lines), no newline after the last
    // marker.
    static std::string formatPrivateKey(const std::string& privateKey);
    // Percent escapes for everything that may not stand in a URL and for
    // each of !*'();:@&=+$,/?%#[].
    static std::string urlEncodedString(const std::string& text);
    static std::filesystem::path keyFilePath();

private:
    std::string privateKey_;
};

std::shared_ptr<DataSigner> newRSADataSigner(const std::string& privateKey);

// Signs the SHA-1 digest of the message with the RSA key in the PEM file at
// `keyPath`. 1 with `signature` holding the signature (as long as the key's
// modulus, whatever the key's size), else 0.
int SignMessageWithKeyFile(const unsigned char* message, std::size_t length, std::vector<unsigned char>& signature,
    const std::string& keyPath);
// Standard Base64 without line breaks.
std::string EncodeBase64Text(const unsigned char* bytes, std::size_t length);
