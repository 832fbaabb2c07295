/*
 * Verifies in two halves joined by a file: verifyString writes the stored public key as PEM text
 * to the documents folder, and VerifyMessageWithKeyFile reads that file back, parses it from
 * memory and checks the SHA-1 digest of the text against the signature DecodeBase64Text recovered.
 */
#include "payment/RSADataVerifier.h"

#include "payment/OpenSslHandles.h"
#include "payment/PemText.h"
#include "platform/foundation/Files.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kVerifierKeyLineLength = 76;
// A PEM public key is a few hundred bytes, a few thousand for the largest
// keys: a file past this holds none.
constexpr std::uintmax_t kMostKeyFileBytes = 64 * 1024;

}

std::filesystem::path RSADataVerifier::keyFilePath()
{
    return platform::Files::documentsDirectory() / kKeyFileName;
}

std::string RSADataVerifier::formatPublicKey(const std::string& publicKey)
{
    return pemText("PUBLIC KEY", publicKey, kVerifierKeyLineLength, PemEnding::Newline);
}

bool RSADataVerifier::verifyString(const std::string& string, const std::string& signString)
{
    auto path = keyFilePath();
    // A failed write shows as a key that cannot be read.
    platform::Files::writeFileAtomically(path, formatPublicKey(publicKey_));
    return VerifySignedText(string, signString, path.string());
}

bool VerifySignedText(const std::string& text, const std::string& signature, const std::string& keyPath)
{
    auto decoded = DecodeBase64Text(signature);
    return VerifyMessageWithKeyFile(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
               reinterpret_cast<const unsigned char*>(decoded.data()), decoded.size(), keyPath)
        == 1;
}

int VerifyMessageWithKeyFile(const unsigned char* message, std::size_t length, const unsigned char* signature,
    std::size_t signatureLength, const std::string& keyPath)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(message, length, digest);

    // Read as every file of the data folder is, never by the library itself.
    auto pem = platform::Files::readFile(keyPath, kMostKeyFileBytes);
    // A file that readFile cannot give within kMostKeyFileBytes makes the check fail.
    if (!pem)
        return 0;
    BioHandle reader(BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())));
    if (!reader)
        return 0;
    KeyHandle key(PEM_read_bio_PUBKEY(reader.get(), nullptr, nullptr, nullptr));
    // Only an RSA key passes, as the padding set below is an RSA setting.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return 0;
    KeyContextHandle context(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!context || EVP_PKEY_verify_init(context.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1
        || EVP_PKEY_CTX_set_signature_md(context.get(), EVP_sha1()) != 1)
        return 0;
    // EVP_PKEY_verify answers 1 for a match, 0 for a mismatch and a negative number on error; the
    // last two both become 0.
    return EVP_PKEY_verify(context.get(), signature, signatureLength, digest, sizeof digest) == 1 ? 1 : 0;
}

std::string DecodeBase64Text(const std::string& text)
{
    // EVP_DecodeBlock takes an int length, so longer text decodes to nothing.
    if (text.size() > INT_MAX)
        return {};
    // Each 4 characters give at most 3 bytes, so this leaves room to spare.
    std::vector<unsigned char> bytes(text.size() / 4 * 3 + 3);
    int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0)
        return {};
    // EVP_DecodeBlock counts padding as zero bytes, so one byte per trailing '=' is cut: 8
    // characters ending in "==" decode to 6 bytes, of which 4 remain.
    std::size_t padding = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it)
        ++padding;
    auto length = static_cast<std::size_t>(written);
    bytes.resize(padding < length ? length - padding : 0);
    return std::string(bytes.begin(), bytes.end());
}
