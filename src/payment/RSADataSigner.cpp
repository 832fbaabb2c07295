/*
 * Signs in memory in a fixed chain: signString wraps the stored key as PEM text,
 * SignMessageWithKey reads it from an OpenSSL memory buffer and signs the SHA-1 digest, and
 * EncodeBase64Text and urlEncodedString turn the bytes into URL text. Any failure along the chain
 * gives no signature at all.
 */
#include "payment/RSADataSigner.h"

#include "payment/OpenSslHandles.h"
#include "payment/PemText.h"
#include "platform/foundation/URL.h"
#include "platform/runtime/Log.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr std::size_t kSignerKeyLineLength = 79;

}

std::shared_ptr<DataSigner> newRSADataSigner(const std::string& privateKey)
{
    return std::make_shared<RSADataSigner>(privateKey);
}

std::string RSADataSigner::formatPrivateKey(const std::string& privateKey)
{
    return pemText("PRIVATE KEY", privateKey, kSignerKeyLineLength, PemEnding::NoNewline);
}

std::string RSADataSigner::urlEncodedString(const std::string& text)
{
    return platform::URL::percentEncode(text);
}

std::optional<std::string> RSADataSigner::signString(const std::string& string)
{
    // The key goes from memory to OpenSSL: it is never written anywhere.
    auto pem = formatPrivateKey(privateKey_);
    // The message ends at its first zero byte.
    std::size_t length = std::strlen(string.c_str());
    std::vector<unsigned char> signature;
    int signedOk = SignMessageWithKey(reinterpret_cast<const unsigned char*>(string.data()), length, signature, pem);
    // The PEM copy is wiped before the result is checked, so the failure return leaves no key text
    // behind either.
    OPENSSL_cleanse(pem.data(), pem.size());
    if (signedOk != 1)
        return std::nullopt;
    return urlEncodedString(EncodeBase64Text(signature.data(), signature.size()));
}

int SignMessageWithKey(const unsigned char* message, std::size_t length, std::vector<unsigned char>& signature,
    const std::string& keyPem)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(message, length, digest);

    // BIO_new_mem_buf takes an int length, so longer text is refused rather than cut.
    if (keyPem.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return 0;
    BioHandle reader(BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size())));
    if (!reader) {
        platform::Log::write("rsa_private read error : private key is NULL");
        return 0;
    }
    // With no callback OpenSSL uses this empty passphrase instead of prompting, so an encrypted
    // key fails to read.
    char passphrase[] = "";
    KeyHandle key(PEM_read_bio_PrivateKey(reader.get(), nullptr, nullptr, passphrase));
    // Another key type is refused: the RSA padding set below applies to RSA keys only.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
        platform::Log::write("rsa_private read error : private key is NULL");
        return 0;
    }
    KeyContextHandle context(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!context || EVP_PKEY_check(context.get()) != 1)
        return 0;
    if (EVP_PKEY_sign_init(context.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1
        || EVP_PKEY_CTX_set_signature_md(context.get(), EVP_sha1()) != 1)
        return 0;
    // The signature is as long as the key's modulus.
    std::size_t written = 0;
    // The first call, without a buffer, only reports how many bytes to allocate; the second writes
    // them and may lower written, hence the resize.
    if (EVP_PKEY_sign(context.get(), nullptr, &written, digest, sizeof digest) != 1)
        return 0;
    signature.assign(written, 0);
    if (EVP_PKEY_sign(context.get(), signature.data(), &written, digest, sizeof digest) != 1)
        return 0;
    signature.resize(written);
    return 1;
}

std::string EncodeBase64Text(const unsigned char* bytes, std::size_t length)
{
    // Four characters for each 3 bytes, rounded up, plus EVP_EncodeBlock's terminating zero: 20
    // bytes take 4*7+1 = 29; the count returned leaves the zero out.
    std::vector<unsigned char> text(4 * ((length + 2) / 3) + 1);
    int written = EVP_EncodeBlock(text.data(), bytes, static_cast<int>(length));
    return std::string(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(written));
}
