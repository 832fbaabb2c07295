#pragma once
// What the payment tests share: a merchant RSA key made at test time (never
// stored in the source), signature checks with its public half, the WeChat
// Pay MD5 signature computed independently of the app's code, and the
// choice of a method on the payment screen.

#include "support/app/AppTester.h"

#include <filesystem>
#include <map>
#include <string>

class KMGoToPayVC;

namespace paytest {

struct TestKey {
    std::string pkcs8Base64; // one line, as the merchant configuration holds it
    std::string publicPem;
};

// A fresh RSA key of `bits` bits.
TestKey makeRsaKey(int bits = 2048);
// The merchant key of the payment screens' tests: one 2048-bit key, made on
// first use and kept for the test program, since making one takes a while.
const TestKey& merchantKey();
// Whether `base64Signature` is a SHA-1 RSA signature of `message` by the key.
bool verifySha1Signature(const std::string& publicPem, const std::string& message, const std::string& base64Signature);
// Standard Base64 decoding (OpenSSL's block decoder); empty for invalid text.
std::string decodeBase64(const std::string& text);
// key1=value1&...&key=<apiKey>, sorted keys, empty values, "sign" and "key" left out, MD5 upper-case.
std::string weChatSign(const std::map<std::string, std::string>& fields, const std::string& apiKey);
// A unified-order reply carrying `fields` and, unless told otherwise, their valid signature.
std::string unifiedOrderReply(std::map<std::string, std::string> fields, const std::string& apiKey, bool signIt = true);

// Taps the radio button in the payment screen's row of method `row`, found
// by the row's name and the picture the button shows, as a user does.
void chooseMethod(AppTester& tester, KMGoToPayVC& pay, int row);

// The openssl command line in a temporary folder of its own: keys,
// signatures and checks made by another implementation than the app's.
class OpensslCli {
public:
    OpensslCli();
    ~OpensslCli();
    OpensslCli(const OpensslCli&) = delete;
    OpensslCli& operator=(const OpensslCli&) = delete;

    // A new RSA private key (`openssl genpkey`), PKCS #8 PEM; its path.
    std::filesystem::path newRsaKey(int bits);
    // The key's public half as PEM (`openssl pkey -pubout`); its path.
    std::filesystem::path publicKeyOf(const std::filesystem::path& privateKey);
    // The raw SHA-1 RSA signature of `message` (`openssl dgst -sha1 -sign`).
    std::string sign(const std::filesystem::path& privateKey, const std::string& message);
    // Whether `openssl dgst -sha1 -verify` says "Verified OK".
    bool verify(const std::filesystem::path& publicKey, const std::string& message, const std::string& signature);

    std::filesystem::path write(const std::string& name, const std::string& bytes);
    static std::string read(const std::filesystem::path& file);
    // The Base64 between a PEM file's marker lines, on one line.
    static std::string pemBody(const std::string& pem);

private:
    bool run(const std::string& command);
    std::filesystem::path folder_;
    int files_ = 0;
};

}
