// Paying with Alipay: the order string the bridge receives, its signature
// with the merchant key (checked with the key's public half), that the key
// is never left on disk, and what the user sees for each result.

#include "PayTestSupport.h"
#include "support/app/AppTester.h"
#include "support/app/SeedData.h"

#include "base/KLAccountTool.h"
#include "payment/KMGoToPayVC.h"
#include "payment/KMPayment.h"
#include "payment/Order.h"
#include "payment/PaymentHandOver.h"
#include "payment/RSADataSigner.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/URL.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/ui/NavigationController.h"
#include "server/AlipayKeys.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <optional>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// The value of `key="value"` in an order string.
std::string field(const std::string& orderString, const std::string& key)
{
    auto start = orderString.find(key + "=\"");
    if (start == std::string::npos)
        return "<absent>";
    start += key.size() + 2;
    return orderString.substr(start, orderString.find('"', start) - start);
}

class AlipayPayment : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        KMPayment::setAlipayMerchant({ "2088307153180362", "pay@quelvo.com", paytest::merchantKey().pkcs8Base64 });
        seed::storeWalletUser("0");
        server.reply("PayProcess.ashx", Reply::envelope(1, ""));
    }
    std::shared_ptr<KMGoToPayVC> payFor(const std::string& price, const std::string& orderNo = "T88")
    {
        auto pay = std::make_shared<KMGoToPayVC>();
        pay->setAllPrice(Money::parseOrZero(price));
        pay->setOrderNo(orderNo);
        pay->setCategoryID("1");
        // One payment screen at a time: every live one confirms its own
        // order on a success.
        if (navigation_)
            navigation_->popToRootViewController(false);
        navigation_ = show(std::make_shared<PKViewController>());
        navigation_->pushViewController(pay, true);
        settle();
        tap("立即支付");
        settle();
        return pay;
    }

    void returnFromAlipay(const std::string& status)
    {
        AlipayBridge::processOrderWithPaymentResult(AlipayBridge::resultURL(status, KMPayment::kAlipayScheme), {});
        settle();
    }

    std::shared_ptr<NavigationController> navigation_;
};

TEST_F(AlipayPayment, HandsTheBridgeAnOrderSignedWithTheMerchantKey)
{
    payFor("15");
    ASSERT_EQ(AlipayBridge::orders().size(), 1u);
    const auto& order = AlipayBridge::orders().front();
    EXPECT_EQ(order.scheme, "zudozizaraVI");
    const auto& text = order.orderString;

    auto signAt = text.find("&sign=\"");
    ASSERT_NE(signAt, std::string::npos);
    std::string unsignedPart = text.substr(0, signAt);
    EXPECT_EQ(unsignedPart,
        "partner=\"2088307153180362\"&seller_id=\"pay@quelvo.com\"&out_trade_no=\"T88\"&subject=\"Quelvo订单\""
        "&body=\"Quelvo订单\"&total_fee=\"15.00\"&notify_url=\""
            + server.baseURL()
            + "AlipayReturnURL.ashx\"&service=\"mobile.securitypay.pay\"&payment_type=\"1\""
              "&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"");
    EXPECT_EQ(text.substr(text.size() - 16), "&sign_type=\"RSA\"");

    auto sign = field(text, "sign");
    EXPECT_EQ(sign.find_first_of("+/="), std::string::npos) << sign;
    EXPECT_TRUE(paytest::verifySha1Signature(paytest::merchantKey().publicPem, unsignedPart, platform::URL::percentDecode(sign)));
}

TEST_F(AlipayPayment, AmountsCarryTwoPlaces)
{
    const std::pair<const char*, const char*> cases[] = {
        { "0.1", "0.10" },
        { "15", "15.00" },
        { "99.999", "100.00" },
        { "189.295", "189.30" },
        // Above 131072 yuan single precision has no room left for the fen.
        { "131072.01", "131072.01" },
        { "200000.01", "200000.01" },
    };
    for (auto [price, expected] : cases) {
        AlipayBridge::reset();
        payFor(price);
        ASSERT_EQ(AlipayBridge::orders().size(), 1u);
        EXPECT_EQ(field(AlipayBridge::orders().front().orderString, "total_fee"), expected);
    }
}

TEST_F(AlipayPayment, ResultsShowTheirMessagesAndOnlySuccessConfirms)
{
    struct Case {
        const char* status;
        HUDKind kind;
        const char* message;
    };
    const Case cases[] = {
        { "6001", HUDKind::Error, "支付已取消" },
        { "8000", HUDKind::Error, "正在处理中，结果请查询支付宝订单状态" },
        { "4000", HUDKind::Error, "支付失败" },
        { "", HUDKind::Error, "支付失败" },
        { "9000", HUDKind::Success, "支付成功" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server.clear();
        AlipayBridge::reset();
        payFor("2");
        returnFromAlipay(c.status);
        EXPECT_EQ(hud().kind, c.kind);
        EXPECT_EQ(hud().text, c.message);
        bool success = std::string(c.status) == "9000";
        EXPECT_EQ(server.count("PayProcess.ashx"), success ? 1u : 0u);
        EXPECT_EQ(topScreenIs<KMGoToPayVC>(), !success);
    }
    auto sent = server.last("PayProcess.ashx");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("PayMethod"), "1");
    EXPECT_EQ(sent->field("OrderNo"), "T88");
}

TEST_F(AlipayPayment, MissingMerchantDataIsToldAndNothingIsHandedOver)
{
    KMPayment::setAlipayMerchant({ "2088307153180362", "pay@quelvo.com", "" });
    payFor("5");
    EXPECT_EQ(alert().title, "提示");
    EXPECT_EQ(alert().message, "缺少partner或者seller或者私钥。");
    EXPECT_EQ(alert().buttons, std::vector<std::string> { "确定" });
    EXPECT_TRUE(AlipayBridge::orders().empty());
}

// A full disk, as far as this process can tell: while it lives, no file the
// process writes may grow past `bytes` (the kernel's file-size limit, with
// its signal ignored, so that a write fails as on a disk without room).
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limit { bytes, before_.rlim_max };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit before_ {};
    void (*signal_)(int) = nullptr;
};

// carapp makes its development key at the first Alipay payment and keeps it
// in its server's folder; a disk without room for it stops the payment with
// the true cause, and the next payment, with room again, goes through.
TEST_F(AlipayPayment, AKeyThatCannotBeKeptOnAFullDiskIsToldAndNothingIsPaidOrLeftBehind)
{
    KMPayment::setAlipayMerchant({ "2088307153180362", "pay@quelvo.com", "" });
    const auto keyFolder = dataDirectory / "sandbox";
    bool diskFull = true;
    struct SourceReset {
        ~SourceReset() { KMPayment::setAlipayKeySource({}); }
    } reset;
    KMPayment::setAlipayKeySource([&]() -> KMPayment::AlipayKey {
        std::optional<FullDisk> full;
        if (diskFull)
            full.emplace(64);
        try {
            return { server::AlipayKeys::loadOrCreate(keyFolder).privateKey };
        } catch (const server::AlipayKeys::NotKept& error) {
            return { {}, error.storageFull() };
        }
    });

    payFor("5");
    EXPECT_EQ(alert().title, "提示");
    EXPECT_EQ(alert().message, KMPayment::kKeyNotKeptText);
    EXPECT_TRUE(AlipayBridge::orders().empty());
    EXPECT_TRUE(PaymentHandOver::waiting().empty());
    EXPECT_FALSE(std::filesystem::exists(PaymentHandOver::filePath()));
    EXPECT_EQ(server.count("PayProcess.ashx"), 0u);
    // Neither the key nor a piece of it: the folder holds no file.
    EXPECT_TRUE(!std::filesystem::exists(keyFolder) || std::filesystem::is_empty(keyFolder));
    ASSERT_TRUE(answerAlert("确定"));

    diskFull = false;
    payFor("5");
    ASSERT_EQ(AlipayBridge::orders().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(keyFolder / server::AlipayKeys::kDevelopmentKeyFile));
    EXPECT_EQ(PaymentHandOver::waiting().size(), 1u);
}

TEST_F(AlipayPayment, UnusableKeysFailTheSigning)
{
    struct Case {
        const char* name;
        std::string key;
    };
    const Case cases[] = {
        { "not a key", "bm90IGEga2V5" },
        { "a truncated key", paytest::merchantKey().pkcs8Base64.substr(0, 600) },
        { "a public key", paytest::OpensslCli::pemBody(paytest::merchantKey().publicPem) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlipayBridge::reset();
        HUD::reset();
        KMPayment::setAlipayMerchant({ "2088307153180362", "pay@quelvo.com", c.key });
        payFor("5");
        EXPECT_EQ(hud().text, "支付宝支付失败");
        EXPECT_TRUE(AlipayBridge::orders().empty());
    }
}

TEST_F(AlipayPayment, AQuoteInTheOrderNumberCannotAddFieldsToTheSignedOrder)
{
    payFor("100", "T1\"&total_fee=\"0.01");
    EXPECT_EQ(hud().text, "支付宝支付失败");
    EXPECT_TRUE(AlipayBridge::orders().empty());
}

TEST_F(AlipayPayment, NoFileUnderTheDataFolderHoldsThePrivateKeyAfterAPayment)
{
    payFor("1");
    ASSERT_EQ(AlipayBridge::orders().size(), 1u);
    returnFromAlipay("9000");
    ASSERT_EQ(server.count("PayProcess.ashx"), 1u);
    // Any 40 characters of the key would give a part of it away.
    const auto& key = paytest::merchantKey().pkcs8Base64;
    const std::string pieces[] = { key.substr(0, 40), key.substr(key.size() / 2, 40), key.substr(key.size() - 40) };
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDirectory)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        auto bytes = Files::readFile(entry.path(), 64 * 1024 * 1024).value_or("");
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(bytes.find("PRIVATE KEY"), std::string::npos);
        for (const auto& piece : pieces)
            EXPECT_EQ(bytes.find(piece), std::string::npos);
    }
    EXPECT_GT(files, 0) << "the walk saw the data folder's files";
}

TEST_F(AlipayPayment, KeysOfAnySizeSignWhatOpensslVerifies)
{
    struct Case {
        int bits;
        bool fullLinesOnly; // the key's Base64 fills its last line of 79
    };
    // A 1160-bit key nearly always comes out at 948 Base64 characters:
    // twelve full lines.
    const Case cases[] = { { 1024, false }, { 1160, true }, { 2048, false }, { 4096, false } };
    const std::string message = "partner=\"2088307153180362\"&subject=\"临时牌照\"&total_fee=\"15.00\"";
    paytest::OpensslCli openssl;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        std::filesystem::path keyFile;
        std::string key;
        for (int attempt = 0; attempt < 8 && (key.empty() || (c.fullLinesOnly && key.size() % 79 != 0)); ++attempt) {
            keyFile = openssl.newRsaKey(c.bits);
            key = paytest::OpensslCli::pemBody(paytest::OpensslCli::read(keyFile));
        }
        ASSERT_FALSE(key.empty());
        if (c.fullLinesOnly) {
            ASSERT_EQ(key.size() % 79, 0u) << key.size();
            EXPECT_EQ(RSADataSigner::formatPrivateKey(key).find("\n\n"), std::string::npos);
        }
        auto sign = newRSADataSigner(key)->signString(message);
        ASSERT_TRUE(sign);
        auto signature = paytest::decodeBase64(platform::URL::percentDecode(*sign));
        EXPECT_EQ(signature.size(), static_cast<std::size_t>(c.bits + 7) / 8);
        EXPECT_TRUE(openssl.verify(openssl.publicKeyOf(keyFile), message, signature));
        EXPECT_FALSE(openssl.verify(openssl.publicKeyOf(keyFile), message + " ", signature));
    }
}

TEST(AlipayKeyFile, BreaksTheKeyEvery79CharactersWhateverItsOwnLineBreaks)
{
    std::string key(844, 'A');
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<char>('A' + i % 26);
    std::string pem = RSADataSigner::formatPrivateKey(key);
    EXPECT_EQ(pem.rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u);
    EXPECT_EQ(pem.substr(pem.size() - 26), "\n-----END PRIVATE KEY-----");
    std::vector<std::size_t> lengths;
    std::size_t start = pem.find('\n') + 1;
    for (std::size_t end; (end = pem.find('\n', start)) != std::string::npos; start = end + 1)
        lengths.push_back(end - start);
    std::vector<std::size_t> expected(10, 79);
    expected.push_back(54);
    EXPECT_EQ(lengths, expected);

    std::string broken = key.substr(0, 64) + "\r\n" + key.substr(64, 300) + "\n" + key.substr(364);
    EXPECT_EQ(RSADataSigner::formatPrivateKey(broken), pem);
}

TEST(AlipayKeyFile, AKeyOfWholeLinesEndsRightBeforeTheEndMarker)
{
    std::string key(2 * 79, 'Q');
    EXPECT_EQ(RSADataSigner::formatPrivateKey(key),
        "-----BEGIN PRIVATE KEY-----\n" + key.substr(0, 79) + "\n" + key.substr(79) + "\n-----END PRIVATE KEY-----");
}

TEST(AlipayOrderString, LeavesUnsetFieldsOutAndValuesUnescaped)
{
    Order order;
    order.seller = "s@x.cn";
    order.productName = "临时牌照 & more";
    order.appID = "A1";
    EXPECT_EQ(order.description(), "&seller_id=\"s@x.cn\"&subject=\"临时牌照 & more\"&app_id=\"A1\"");
    order.partner = "2088";
    EXPECT_EQ(order.description().rfind("partner=\"2088\"&seller_id=", 0), 0u);
}

TEST(AlipayEscaping, EscapesReservedCharactersAndKeepsLettersAndDigits)
{
    EXPECT_EQ(RSADataSigner::urlEncodedString("aZ09+/="), "aZ09%2B%2F%3D");
    EXPECT_EQ(RSADataSigner::urlEncodedString("!*'();:@&$,?%#[] "), "%21%2A%27%28%29%3B%3A%40%26%24%2C%3F%25%23%5B%5D%20");
}

}
