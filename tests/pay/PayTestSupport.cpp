#include "PayTestSupport.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace paytest {

namespace {

std::string bioText(BIO* bio)
{
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

std::string base64(const unsigned char* bytes, std::size_t length)
{
    std::vector<unsigned char> text(4 * ((length + 2) / 3) + 1);
    int written = EVP_EncodeBlock(text.data(), bytes, static_cast<int>(length));
    return std::string(reinterpret_cast<char*>(text.data()), static_cast<std::size_t>(written));
}

std::vector<unsigned char> unbase64(const std::string& text)
{
    std::vector<unsigned char> bytes(text.size());
    int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0)
        return {};
    std::size_t padding = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it)
        ++padding;
    bytes.resize(static_cast<std::size_t>(written) - padding);
    return bytes;
}

}

TestKey makeRsaKey(int bits)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(static_cast<unsigned>(bits)), EVP_PKEY_free);
    TestKey result;
    std::unique_ptr<PKCS8_PRIV_KEY_INFO, decltype(&PKCS8_PRIV_KEY_INFO_free)> info(EVP_PKEY2PKCS8(key.get()), PKCS8_PRIV_KEY_INFO_free);
    unsigned char* der = nullptr;
    int length = i2d_PKCS8_PRIV_KEY_INFO(info.get(), &der);
    result.pkcs8Base64 = base64(der, static_cast<std::size_t>(length));
    OPENSSL_free(der);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PUBKEY(bio.get(), key.get());
    result.publicPem = bioText(bio.get());
    return result;
}

bool verifySha1Signature(const std::string& publicPem, const std::string& message, const std::string& base64Signature)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(publicPem.data(), static_cast<int>(publicPem.size())), BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!key)
        return false;
    auto signature = unbase64(base64Signature);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
               reinterpret_cast<const unsigned char*>(message.data()), message.size())
        == 1;
}

std::string percentDecode(const std::string& text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::string weChatSign(const std::map<std::string, std::string>& fields, const std::string& apiKey)
{
    std::string text;
    for (const auto& [key, value] : fields) {
        if (value.empty() || key == "sign" || key == "key")
            continue;
        text += key + "=" + value + "&";
    }
    text += "key=" + apiKey;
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

std::string unifiedOrderReply(std::map<std::string, std::string> fields, const std::string& apiKey, bool signIt)
{
    if (signIt)
        fields["sign"] = weChatSign(fields, apiKey);
    std::string xml = "<xml>\n";
    for (const auto& [key, value] : fields)
        xml += "<" + key + "><![CDATA[" + value + "]]></" + key + ">\n";
    return xml + "</xml>";
}

}
