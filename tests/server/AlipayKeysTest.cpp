// Alipay on this machine: the development key the local operator server's
// setting makes once, and the stand-in's check of the app's signed order
// strings with its public half. The orders are signed by the app's own
// signer, so a disagreement between the two sides shows here.

#include "payment/RSADataSigner.h"
#include "platform/foundation/Files.h"
#include "server/AlipayKeys.h"
#include "support/DamagedFiles.h"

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

// In the server's own folder, a pipe or a link at the key's name is no key
// and makes way for a new one, leaving what a link points to as it was; a
// key file a person named is read through a link and never replaced. A
// folder, or a file too large to hold a key, is refused either way.
TEST_F(AlipayKeysTest, WhatIsNoKeyFileMakesWayInTheServersFolderOnly)
{
    using Links = platform::Files::Links;
    auto source = AlipayKeys::loadOrCreate(folder / "source");
    auto pem = damaged::contentsOf(folder / "source" / AlipayKeys::kDevelopmentKeyFile);
    auto outside = folder / "elsewhere.pem";
    enum class Outcome { NewKey, TheLinkedKey, Refused };
    struct Case {
        damaged::Damage damage;
        Outcome inTheServersFolder;
        Outcome namedByAPerson;
    };
    const Case cases[] = {
        { damaged::Damage::Pipe, Outcome::NewKey, Outcome::Refused },
        { damaged::Damage::LinkToZero, Outcome::NewKey, Outcome::Refused },
        { damaged::Damage::LinkToFile, Outcome::NewKey, Outcome::TheLinkedKey },
        { damaged::Damage::Folder, Outcome::Refused, Outcome::Refused },
        { damaged::Damage::TooLarge, Outcome::Refused, Outcome::Refused },
    };
    for (auto& c : cases) {
        for (auto links : { Links::Refused, Links::Followed }) {
            SCOPED_TRACE(std::string(damaged::nameOf(c.damage)) + (links == Links::Refused ? " in the server's folder" : " named"));
            auto file = folder / "sandbox" / AlipayKeys::kDevelopmentKeyFile;
            damaged::plant(file, c.damage, AlipayKeys::kMostKeyFileBytes, pem, outside);
            auto expected = links == Links::Refused ? c.inTheServersFolder : c.namedByAPerson;
            if (expected == Outcome::Refused) {
                EXPECT_THROW(AlipayKeys::loadOrCreate(folder / "sandbox", AlipayKeys::kDevelopmentKeyFile, links), std::runtime_error);
                EXPECT_NE(std::filesystem::symlink_status(file).type(), std::filesystem::file_type::not_found);
                continue;
            }
            auto key = AlipayKeys::loadOrCreate(folder / "sandbox", AlipayKeys::kDevelopmentKeyFile, links);
            if (expected == Outcome::TheLinkedKey) {
                EXPECT_EQ(key.privateKey, source.privateKey);
                EXPECT_EQ(std::filesystem::symlink_status(file).type(), std::filesystem::file_type::symlink);
            } else {
                EXPECT_NE(key.privateKey, source.privateKey);
                EXPECT_EQ(std::filesystem::symlink_status(file).type(), std::filesystem::file_type::regular);
            }
            if (c.damage == damaged::Damage::LinkToFile) {
                EXPECT_EQ(damaged::contentsOf(outside), pem);
            }
        }
    }
}

TEST_F(AlipayKeysTest, AnOrderStringsFieldsAreReadAsTheStandInReadsThem)
{
    EXPECT_EQ(AlipayKeys::fieldsOf(orderText)["total_fee"], "200.00");
    EXPECT_EQ(AlipayKeys::fieldsOf(orderText)["subject"], "Quelvo订单");
    EXPECT_EQ(AlipayKeys::fieldsOf(orderText)["out_trade_no"], "YC100001");
}

}
