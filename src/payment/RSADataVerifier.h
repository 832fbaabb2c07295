#pragma once
// Checks texts signed by Alipay with its RSA public key: SHA-1 digest,
// PKCS #1 v1.5 signature in Base64. The key text (Base64 of the public key,
// on one line or several) is written as a PEM file "AlixPay-RSAPublicKey" in
// the documents folder before every check, and read back from that file.
// A key that cannot be read makes every check fail.

#include "payment/DataVerifier.h"

#include <cstddef>
#include <filesystem>
#include <string>

class RSADataVerifier : public DataVerifier {
public:
    static constexpr const char* kKeyFileName = "AlixPay-RSAPublicKey";

    explicit RSADataVerifier(std::string publicKey)
        : publicKey_(std::move(publicKey))
    {
    }

    std::string algorithmName() const override { return "RSA"; }
    bool verifyString(const std::string& string, const std::string& signString) override;

    const std::string& publicKey() const { return publicKey_; }

    // The PEM text of the key file: 76 characters a line between the
    // markers (line breaks only between lines), a newline after the last.
    static std::string formatPublicKey(const std::string& publicKey);
    static std::filesystem::path keyFilePath();

private:
    std::string publicKey_;
};

// Whether `signature` (Base64) is a SHA-1 RSA signature of all the text's
// bytes by the key in the PEM file at `keyPath`.
bool VerifySignedText(const std::string& text, const std::string& signature, const std::string& keyPath);
// 1 when the signature is valid for the SHA-1 digest of the message and the
// key in the PEM file at `keyPath`; 0 otherwise, and when no key is read.
int VerifyMessageWithKeyFile(const unsigned char* message, std::size_t length, const unsigned char* signature,
    std::size_t signatureLength, const std::string& keyPath);
// Block decoding of standard Base64 (no line breaks), one byte fewer for
// each "=" that ends the text; empty for text that is not such Base64.
std::string DecodeBase64Text(const std::string& text);
