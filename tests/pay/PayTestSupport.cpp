#include "PayTestSupport.h"

#include "payment/KMGoToPayVC.h"

#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

#include <unistd.h>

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

const TestKey& merchantKey()
{
    static const TestKey key = makeRsaKey();
    return key;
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

std::string decodeBase64(const std::string& text)
{
    auto bytes = unbase64(text);
    return std::string(bytes.begin(), bytes.end());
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

void chooseMethod(AppTester& tester, KMGoToPayVC& pay, int row)
{
    ASSERT_LT(static_cast<std::size_t>(row), pay.arrStyle().size());
    // The radio shows "add_01" when on, "add_02" when off.
    std::string radio = pay.selectedRow() == row ? "@add_01" : "@add_02";
    ASSERT_TRUE(tester.tap(radio, AppTester::in(pay.arrStyle()[static_cast<std::size_t>(row)])));
}

OpensslCli::OpensslCli()
{
    static std::atomic<int> counter { 0 };
    folder_ = std::filesystem::temp_directory_path()
        / ("carapp-openssl-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
}

OpensslCli::~OpensslCli()
{
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
}

bool OpensslCli::run(const std::string& command)
{
    return std::system((command + " 2>/dev/null >/dev/null").c_str()) == 0;
}

std::filesystem::path OpensslCli::write(const std::string& name, const std::string& bytes)
{
    auto file = folder_ / name;
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    return file;
}

std::string OpensslCli::read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string OpensslCli::pemBody(const std::string& pem)
{
    std::istringstream lines(pem);
    std::string body;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("-----", 0) != 0)
            body += line;
    }
    return body;
}

std::filesystem::path OpensslCli::newRsaKey(int bits)
{
    auto file = folder_ / ("key" + std::to_string(files_++) + ".pem");
    run("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:" + std::to_string(bits) + " -out '" + file.string() + "'");
    return file;
}

std::filesystem::path OpensslCli::publicKeyOf(const std::filesystem::path& privateKey)
{
    auto file = folder_ / ("public" + std::to_string(files_++) + ".pem");
    run("openssl pkey -in '" + privateKey.string() + "' -pubout -out '" + file.string() + "'");
    return file;
}

std::string OpensslCli::sign(const std::filesystem::path& privateKey, const std::string& message)
{
    auto input = write("message" + std::to_string(files_++), message);
    auto output = folder_ / ("signature" + std::to_string(files_++));
    run("openssl dgst -sha1 -sign '" + privateKey.string() + "' -out '" + output.string() + "' '" + input.string() + "'");
    return read(output);
}

bool OpensslCli::verify(const std::filesystem::path& publicKey, const std::string& message, const std::string& signature)
{
    auto input = write("message" + std::to_string(files_++), message);
    auto signatureFile = write("signature" + std::to_string(files_++), signature);
    auto answer = folder_ / ("answer" + std::to_string(files_++));
    std::system(("openssl dgst -sha1 -verify '" + publicKey.string() + "' -signature '" + signatureFile.string() + "' '"
        + input.string() + "' >'" + answer.string() + "' 2>/dev/null")
            .c_str());
    return read(answer).find("Verified OK") != std::string::npos;
}

}
