// Alipay on this machine: the development key the local operator server's
// setting makes once, and the stand-in's check of the app's signed order
// strings with its public half. The orders are signed by the app's own
// signer, so a disagreement between the two sides shows here.

#include "payment/RSADataSigner.h"
#include "platform/foundation/Files.h"
#include "server/AlipayKeys.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

using namespace server;

namespace {

class AlipayKeysTest : public ::testing::Test {
protected:
    AlipayKeysTest()
        : folder(std::filesystem::temp_directory_path() / ("alipay-keys-" + std::to_string(::getpid())))
    {
        platform::Files::setDataDirectory(folder / "app");
    }
    ~AlipayKeysTest() override
    {
        platform::Files::setDataDirectory({});
        std::filesystem::remove_all(folder);
    }

    // The order string as the payment screen hands it to the bridge.
    static std::string signedOrder(const std::string& key, const std::string& orderText)
    {
        auto signature = RSADataSigner(key).signString(orderText);
        EXPECT_TRUE(signature);
        return orderText + "&sign=\"" + signature.value_or("") + "\"&sign_type=\"RSA\"";
    }

    std::filesystem::path folder;
    const std::string orderText = R"(partner="2088307153180362"&seller_id="pay@quelvo.com"&out_trade_no="YC100001"&subject="Quelvo订单"&total_fee="200.00")";
};

TEST_F(AlipayKeysTest, TheKeyIsMadeOncePrivateToItsOwnerAndSignsOrdersTheStandInAccepts)
{
    auto key = AlipayKeys::loadOrCreate(folder / "sandbox");
    EXPECT_EQ(AlipayKeys::loadOrCreate(folder / "sandbox").privateKey, key.privateKey);
    struct stat info {};
    ASSERT_EQ(::stat((folder / "sandbox" / "alipay-development-key.pem").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto publicKey = AlipayKeys::publicKeyOf(key.privateKey);
    ASSERT_TRUE(publicKey);
    auto order = signedOrder(key.privateKey, orderText);
    EXPECT_TRUE(AlipayKeys::isSignedBy(order, *publicKey));

    auto otherKey = AlipayKeys::loadOrCreate(folder / "other").privateKey;
    std::string changedAmount = order;
    changedAmount.replace(changedAmount.find("200.00"), 6, "000.01");
    const std::pair<const char*, std::string> forgeries[] = {
        { "another amount", changedAmount },
        { "another key's signature", signedOrder(otherKey, orderText) },
        { "no signature type", order.substr(0, order.rfind("&sign_type=")) },
        { "no signature", orderText },
        { "an empty signature", orderText + "&sign=\"\"&sign_type=\"RSA\"" },
        { "a signature that is not Base64", orderText + "&sign=\"%%%%\"&sign_type=\"RSA\"" },
    };
    for (const auto& [name, forged] : forgeries)
        EXPECT_FALSE(AlipayKeys::isSignedBy(forged, *publicKey)) << name;
}

TEST_F(AlipayKeysTest, AKeyFileThatHoldsNoKeyIsRefusedNotReplaced)
{
    std::filesystem::create_directories(folder / "sandbox");
    std::ofstream(folder / "sandbox" / "alipay-development-key.pem") << "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n";
    EXPECT_THROW(AlipayKeys::loadOrCreate(folder / "sandbox"), std::runtime_error);
    EXPECT_FALSE(AlipayKeys::publicKeyOf("AAAA"));
}

TEST_F(AlipayKeysTest, AnOrderStringsFieldsAreReadAsTheStandInReadsThem)
{
    EXPECT_EQ(AlipayKeys::fieldsOf(orderText)["total_fee"], "200.00");
    EXPECT_EQ(AlipayKeys::fieldsOf(orderText)["subject"], "Quelvo订单");
    EXPECT_EQ(AlipayKeys::fieldsOf(orderText)["out_trade_no"], "YC100001");
}

}
