#include "server/AlipayKeys.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/URL.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace server::AlipayKeys {

namespace {

constexpr const char* kBegin = "-----BEGIN PRIVATE KEY-----";
constexpr const char* kEnd = "-----END PRIVATE KEY-----";
constexpr std::size_t kMostSignature = 1024;

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free_all(bio); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

std::string bioText(BIO* bio)
{
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    return length > 0 ? std::string(data, static_cast<std::size_t>(length)) : std::string();
}

std::string pemOfPrivateKey(EVP_PKEY* key)
{
    Bio out(BIO_new(BIO_s_mem()));
    if (!out || PEM_write_bio_PKCS8PrivateKey(out.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw std::runtime_error("cannot write the Alipay development key");
    return bioText(out.get());
}

// The Base64 body of a PEM text, on one line.
std::string bodyOf(const std::string& pem)
{
    auto begin = pem.find(kBegin);
    auto end = pem.find(kEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return {};
    std::string body;
    for (char c : pem.substr(begin + std::char_traits<char>::length(kBegin), end - begin - std::char_traits<char>::length(kBegin))) {
        if (c != '\n' && c != '\r')
            body += c;
    }
    return body;
}

Key privateKeyOf(const std::string& base64)
{
    std::string pem = std::string(kBegin) + "\n";
    for (std::size_t i = 0; i < base64.size(); i += 64)
        pem += base64.substr(i, 64) + "\n";
    pem += std::string(kEnd) + "\n";
    Bio in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!in)
        return nullptr;
    Key key(PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, const_cast<char*>("")));
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return nullptr;
    return key;
}

std::optional<std::string> base64Decoded(const std::string& text)
{
    if (text.empty() || text.size() % 4 != 0 || text.size() > 4 * kMostSignature)
        return std::nullopt;
    std::vector<unsigned char> bytes(text.size() / 4 * 3 + 1);
    int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t padding = text.size() - text.find_last_not_of('=') - 1;
    if (padding > 2)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(written) - padding);
}

}

DevelopmentKey makeKey()
{
    Key key(EVP_RSA_gen(2048));
    if (!key)
        throw std::runtime_error("cannot make an Alipay key");
    return { bodyOf(pemOfPrivateKey(key.get())) };
}

DevelopmentKey loadOrCreate(const std::filesystem::path& folder, const char* fileName, platform::Files::Links links)
{
    using Found = platform::Files::Found;
    auto path = folder / fileName;
    auto reading = platform::Files::read(path, kMostKeyFileBytes, links);
    // In a folder of ours, a link or a pipe at the name is no key and makes
    // way for one; a file a person named is never replaced.
    bool free = reading.found == Found::Nothing || (reading.found == Found::NotAFile && links == platform::Files::Links::Refused);
    if (!free) {
        auto body = bodyOf(reading.bytes);
        if (body.empty() || !privateKeyOf(body))
            throw std::runtime_error(path.string() + " holds no RSA private key (remove it to make a new one)");
        return { body };
    }
    Key key(EVP_RSA_gen(2048));
    if (!key)
        throw std::runtime_error("cannot make an Alipay development key");
    auto pem = pemOfPrivateKey(key.get());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!platform::Files::writeFileAtomically(path, pem)) {
        const int why = errno;
        throw NotKept("cannot write " + path.string() + ": " + std::strerror(why), why == ENOSPC || why == EDQUOT || why == EFBIG);
    }
    return { bodyOf(pem) };
}

std::optional<std::string> publicKeyOf(const std::string& privateKey)
{
    Key key = privateKeyOf(privateKey);
    if (!key)
        return std::nullopt;
    Bio out(BIO_new(BIO_s_mem()));
    if (!out || PEM_write_bio_PUBKEY(out.get(), key.get()) != 1)
        return std::nullopt;
    return bioText(out.get());
}

namespace {

bool verifies(const std::string& message, const std::string& signature, const std::string& publicKeyPem)
{
    Bio in(BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())));
    Key key(in ? PEM_read_bio_PUBKEY(in.get(), nullptr, nullptr, nullptr) : nullptr);
    std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
               reinterpret_cast<const unsigned char*>(message.data()), message.size())
        == 1;
}

}

std::string noticeContent(const Fields& notice)
{
    std::string content;
    for (const auto& [name, value] : notice) {
        if (value.empty() || name == "sign" || name == "sign_type")
            continue;
        if (!content.empty())
            content += '&';
        content += name + "=" + value;
    }
    return content;
}

Fields signedNotice(Fields notice, const std::string& privateKey)
{
    Key key = privateKeyOf(privateKey);
    std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
    auto content = noticeContent(notice);
    std::size_t length = 0;
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(content.data()), content.size()) != 1)
        throw std::runtime_error("cannot sign an Alipay notice");
    std::vector<unsigned char> signature(length);
    if (EVP_DigestSign(context.get(), signature.data(), &length, reinterpret_cast<const unsigned char*>(content.data()), content.size()) != 1)
        throw std::runtime_error("cannot sign an Alipay notice");
    std::vector<unsigned char> base64(4 * ((length + 2) / 3) + 1);
    int written = EVP_EncodeBlock(base64.data(), signature.data(), static_cast<int>(length));
    notice["sign"] = std::string(reinterpret_cast<const char*>(base64.data()), static_cast<std::size_t>(written));
    notice["sign_type"] = "RSA";
    return notice;
}

bool isNoticeSignedBy(const Fields& notice, const std::string& publicKeyPem)
{
    auto type = notice.find("sign_type");
    auto sign = notice.find("sign");
    if (type == notice.end() || type->second != "RSA" || sign == notice.end())
        return false;
    auto signature = base64Decoded(sign->second);
    return signature && verifies(noticeContent(notice), *signature, publicKeyPem);
}

bool isSignedBy(const std::string& orderString, const std::string& publicKeyPem)
{
    static const std::string signMark = "&sign=\"";
    static const std::string typeMark = "\"&sign_type=\"RSA\"";
    auto start = orderString.rfind(signMark);
    if (start == std::string::npos || orderString.size() < typeMark.size()
        || orderString.compare(orderString.size() - typeMark.size(), typeMark.size(), typeMark) != 0)
        return false;
    auto signatureStart = start + signMark.size();
    if (signatureStart > orderString.size() - typeMark.size())
        return false;
    auto escaped = orderString.substr(signatureStart, orderString.size() - typeMark.size() - signatureStart);
    // A signature escapes "+", "/" and "=": a bare one is not the app's.
    if (escaped.find_first_of("+/=\"") != std::string::npos)
        return false;
    auto signature = base64Decoded(platform::URL::percentDecode(escaped));
    if (!signature)
        return false;

    return verifies(orderString.substr(0, start), *signature, publicKeyPem);
}

std::map<std::string, std::string> fieldsOf(const std::string& orderString)
{
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    while (start < orderString.size()) {
        auto equals = orderString.find("=\"", start);
        if (equals == std::string::npos)
            break;
        auto close = orderString.find('"', equals + 2);
        if (close == std::string::npos)
            break;
        fields[orderString.substr(start, equals - start)] = orderString.substr(equals + 2, close - equals - 2);
        start = close + 1;
        if (start < orderString.size() && orderString[start] == '&')
            ++start;
    }
    return fields;
}

}
