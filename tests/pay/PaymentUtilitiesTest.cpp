// The payment utilities that no screen calls: digests, the two Base64
// codecs, the empty MD5 signer, the WeChat Pay parameter signer and second
// client, the Alipay signature verifier and the Wi-Fi address. Expected
// values come from other implementations (Python's hashlib and base64, the
// openssl command line), never from the code under test.

#include "PayTestSupport.h"
#include "support/app/AppFixture.h"

#include "app/AppDelegate.h"
#include "payment/Base64.h"
#include "payment/DataMD5.h"
#include "payment/MD5DataSigner.h"
#include "payment/NSDataBase64Additions.h"
#include "payment/RSADataVerifier.h"
#include "payment/WXUtil.h"
#include "payment/WechatPayManager.h"
#include "payment/getIPhoneIP.h"
#include "payment/payRequsestHandler.h"
#include "platform/device/NetworkInterfaces.h"
#include "platform/foundation/Files.h"
#include "platform/pay/WeChatBridge.h"

#include <gtest/gtest.h>

#include <random>

using namespace platform;
using Reply = FakeServer::Reply;
using Fields = std::map<std::string, std::string>;

namespace {

// "车主服务：临时牌照、代验车、违章处理。", 57 bytes of UTF-8.
const std::string kChinese = "车主服务：临时牌照、代验车、违章处理。";
// One-line encoding of kChinese; the line-length cases below cut this same text into lines.
const std::string kChineseBase64 = "6L2m5Li75pyN5Yqh77ya5Li05pe254mM54Wn44CB5Luj6aqM6L2m44CB6L+d56ug5aSE55CG44CC";

// Four helpers are checked against one table: WXUtil::sha1 gives lowercase hex, while all three
// MD5 helpers must give uppercase hex, for the empty text and for UTF-8 input alike.
TEST(PaymentDigests, MatchPythonsHashlib)
{
    struct Case {
        std::string text, sha1, md5;
    };
    const Case cases[] = {
        { "", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "D41D8CD98F00B204E9800998ECF8427E" },
        { "abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "900150983CD24FB0D6963F7D28E17F72" },
        { "微信支付测试", "6dffbf5096b58da44d2b1989a5315766db7d45e7", "7562FE68B5C4DACF0FF5DF7A4636D716" },
        { "Quelvo订单支付", "8abaaaa76abedea922b7adc3d38aeddf28406892", "4B88B350D18C3D898316920EAEADCC37" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WXUtil::sha1(c.text), c.sha1);
        EXPECT_EQ(WXUtil::md5(c.text), c.md5);
        EXPECT_EQ(DataMD5::md5(c.text), c.md5);
        EXPECT_EQ(WechatPayManager::md5(c.text), c.md5);
    }
}

// Whatever the text, signString returns an engaged optional holding an empty string, so an empty
// signature here is a result and not a missing one.
TEST(MD5DataSigner, SignsEveryTextWithTheEmptyText)
{
    MD5DataSigner signer;
    EXPECT_EQ(signer.algorithmName(), "MD5");
    for (const std::string text : { "", "partner=\"2088\"", "临时牌照" })
        EXPECT_EQ(signer.signString(text), std::optional<std::string>(""));
}

// A line length of 0 means one unbroken line, and only then is base64Encoding held to the same
// output; one to four bytes show the padding: two '=', one, none, then two again once a fourth
// byte starts a new group.
TEST(Base64Encoding, MatchesPythonsBase64InOneLineOrInLines)
{
    struct Case {
        std::string data;
        std::size_t lineLength;
        std::string expected;
    };
    // 48 bytes encode to exactly 64 characters, one full line at length 64, and the expected text
    // then ends in a line feed; the 57-byte text, whose last line is short, ends without one.
    std::string bytes48;
    for (int i = 0; i < 48; ++i)
        bytes48 += static_cast<char>(i);
    const Case cases[] = {
        { "", 0, "" },
        { "\xfa", 0, "+g==" },
        { "\xfa\xfb", 0, "+vs=" },
        { "\xfa\xfb\xfc", 0, "+vv8" },
        { "\xfa\xfb\xfc\xfd", 0, "+vv8/Q==" },
        { kChinese, 0, kChineseBase64 },
        { kChinese, 64, "6L2m5Li75pyN5Yqh77ya5Li05pe254mM54Wn44CB5Luj6aqM6L2m44CB6L+d56ug\n5aSE55CG44CC" },
        // Ten is not a multiple of four: each line runs to the group that passes it.
        { kChinese, 10, "6L2m5Li75pyN\n5Yqh77ya5Li0\n5pe254mM54Wn\n44CB5Luj6aqM\n6L2m44CB6L+d\n56ug5aSE55CG\n44CC" },
        { bytes48, 64, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(NSDataBase64Additions::base64EncodingWithLineLength(c.data, c.lineLength), c.expected);
        if (c.lineLength == 0) {
            EXPECT_EQ(NSDataBase64Additions::base64Encoding(c.data), c.expected);
        }
    }
}

// decodeString returns empty for anything outside the alphabet other than LF and CRLF, and for
// surplus or misplaced padding. dataWithBase64EncodedString skips foreign characters, stops at the
// first '=' and drops a lone leftover character. Both accept a last group without padding.
TEST(Base64Decoding, StrictAndLenientReadersDifferOnlyWhereTheyShould)
{
    struct Case {
        const char* name;
        std::string text;
        std::string strict; // Base64::decodeString
        std::string lenient; // dataWithBase64EncodedString
    };
    const Case cases[] = {
        { "Chinese text", kChineseBase64, kChinese, kChinese },
        { "padding", "+vs=", "\xfa\xfb", "\xfa\xfb" },
        { "line feeds and CRLF", "6L2m\n5Li7\r\n5pyN", "车主服", "车主服" },
        { "unpadded last group", "+vs", "\xfa\xfb", "\xfa\xfb" },
        { "a star", "6L2m*5Li7", "", "车主" },
        { "a lone carriage return", "6L2m\r5Li7", "", "车主" },
        { "a blank", "6L2m 5Li7", "", "车主" },
        { "a third =", "+g===", "", "\xfa" },
        { "letters after =", "+g==6L2m", "", "\xfa" },
        { "one character left over", "6L2m5", "", "车" },
        { "padding that fills no group", "+vs==", "", "\xfa\xfb" },
        { "empty", "", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Base64::decodeString(c.text), c.strict);
        EXPECT_EQ(NSDataBase64Additions::dataWithBase64EncodedString(c.text), c.lenient);
    }
}

// The fixed seed 7 makes the data the same on every run; sizes 0 to 69 cover every remainder of
// three and outputs of one to several lines, and length 10 is not a multiple of four.
TEST(Base64Decoding, EveryEncodingReadsBack)
{
    std::mt19937 engine(7);
    for (std::size_t size = 0; size < 70; ++size) {
        std::string data(size, '\0');
        for (auto& byte : data)
            byte = static_cast<char>(engine() & 0xFF);
        for (std::size_t lineLength : { 0u, 10u, 64u, 76u }) {
            auto text = NSDataBase64Additions::base64EncodingWithLineLength(data, lineLength);
            EXPECT_EQ(Base64::decodeString(text), data) << size << " " << lineLength;
            EXPECT_EQ(NSDataBase64Additions::dataWithBase64EncodedString(text), data) << size << " " << lineLength;
        }
        // DecodeBase64Text gets only the one-line encoding, since the next test shows it refuses
        // line feeds.
        EXPECT_EQ(DecodeBase64Text(NSDataBase64Additions::base64Encoding(data)), data) << size;
    }
}

// DecodeBase64Text is stricter than decodeString: it also refuses a last group without padding and
// any line feed, returning empty.
TEST(Base64Decoding, BlockDecoderRefusesWhatIsNotBlockBase64)
{
    EXPECT_EQ(DecodeBase64Text("+vs="), "\xfa\xfb");
    EXPECT_EQ(DecodeBase64Text("+g=="), "\xfa");
    for (const std::string text : { "+vs", "6L2m*Li7", "6L2m\n5Li7" })
        EXPECT_EQ(DecodeBase64Text(text), "") << text;
}

// The constructor takes app id, merchant id, nonce, signing key, body, trade number, fee, client
// IP, notify URL and trade type; getSignForMD5 must match the paytest rule over those nine fields,
// keyed by the fourth argument, the empty trade number included.
TEST(DataMD5, SignsTheOrderAndThePayRequestByTheUnifiedOrderRule)
{
    DataMD5 data(AppDelegate::kWeChatAppId, "8450617293", "1804289383", "Zq4HwN8pLr2TkV6mXc9BsD3fGj7YtK5e",
        "Quelvo订单支付", "", "1500", "196.168.1.1", "http://pay.example/pub_v2/pay/notify.v2.php", "APP");
    Fields order { { "appid", AppDelegate::kWeChatAppId }, { "mch_id", "8450617293" }, { "nonce_str", "1804289383" },
        { "body", "Quelvo订单支付" }, { "out_trade_no", "" }, { "total_fee", "1500" },
        { "spbill_create_ip", "196.168.1.1" }, { "notify_url", "http://pay.example/pub_v2/pay/notify.v2.php" },
        { "trade_type", "APP" } };
    EXPECT_EQ(data.getSignForMD5(), paytest::weChatSign(order, "Zq4HwN8pLr2TkV6mXc9BsD3fGj7YtK5e"));
    // createMd5Sign takes any map, so stray sign and key entries are added to check that it and
    // the reference rule treat them alike.
    order["sign"] = "ANY";
    order["key"] = "ANY";
    EXPECT_EQ(data.createMd5Sign(order), paytest::weChatSign(order, "Zq4HwN8pLr2TkV6mXc9BsD3fGj7YtK5e"));

    Fields request { { "appid", "wxapp" }, { "noncestr", "N1" }, { "package", "Sign=WXPay" }, { "partnerid", "8450617293" },
        { "prepayid", "wx1" }, { "timestamp", "4000000000" } };
    // This sign uses the fixed key handed to weChatSign, not the constructor's key; 4000000000
    // lies above the signed 32-bit range, so the timestamp must be carried unsigned and printed in
    // full.
    EXPECT_EQ(data.createMD5SingForPay("wxapp", "8450617293", "wx1", "Sign=WXPay", "N1", 4000000000u),
        paytest::weChatSign(request, "fuqlrvem"));
}

// A Wi-Fi address as the machine lists its interfaces.
class WiFiAddress : public ::testing::Test {
protected:
    // Both overrides are reset so that one case's interface list and Wi-Fi setting cannot reach
    // later tests.
    void TearDown() override
    {
        NetworkInterfaces::setSource({});
        NetworkInterfaces::setWiFiInterface("");
    }
};

TEST_F(WiFiAddress, IsTheLastIPv4AddressOfTheWiFiInterfaceOrError)
{
    using Family = InterfaceAddress::Family;
    const std::vector<InterfaceAddress> machine {
        { "lo", Family::IPv4, "127.0.0.1", true },
        { "eth0", Family::Other, "", false },
        { "eth0", Family::IPv6, "fe80::1", false },
        { "eth0", Family::IPv4, "10.0.0.5", false },
        { "eth0", Family::IPv4, "10.0.0.6", false },
        { "wlan0", Family::IPv4, "192.168.1.9", false },
        { "wlan1", Family::IPv6, "fe80::2", false },
    };
    struct Case {
        const char* name;
        std::optional<std::vector<InterfaceAddress>> listed;
        std::string setting;
        std::string expected;
    };
    const Case cases[] = {
        { "first interface past loopback, its last address", machine, "", "10.0.0.6" },
        { "the interface the setting names", machine, "wlan0", "192.168.1.9" },
        { "set to one without IPv4", machine, "wlan1", "error" },
        { "set to one that is not there", machine, "en1", "error" },
        { "loopback only", std::vector<InterfaceAddress> { machine[0] }, "", "error" },
        { "no interfaces", std::vector<InterfaceAddress> {}, "", "error" },
        { "list unreadable", std::nullopt, "", "error" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The source captures c by reference, which holds because it is read within this same
        // iteration.
        NetworkInterfaces::setSource([&] { return c.listed; });
        NetworkInterfaces::setWiFiInterface(c.setting);
        EXPECT_EQ(getIPhoneIP::getIPAddress(), c.expected);
    }
}

// The expected value is worked out from the machine's own list: the last IPv4 address of the
// interface wiFiInterface() names, else "error".
TEST_F(WiFiAddress, OnThisMachineIsAnAddressOfItsWiFiInterface)
{
    auto system = NetworkInterfaces::systemAddresses();
    ASSERT_TRUE(system);
    auto wiFi = NetworkInterfaces::wiFiInterface();
    std::string expected = "error";
    for (const auto& entry : *system) {
        if (entry.name == wiFi && entry.family == InterfaceAddress::Family::IPv4)
            expected = entry.address;
    }
    EXPECT_EQ(getIPhoneIP::getIPAddress(), expected);
}

// The verifier against keys and signatures of the openssl command line.
class AlipayVerifier : public AppFixture {
protected:
    // The openssl command line makes a fresh 2048-bit key for each test; publicKey_ is the PEM
    // body alone, and the assertion stops the test if openssl gave nothing.
    void SetUp() override
    {
        AppFixture::SetUp();
        keyFile_ = openssl_.newRsaKey(2048);
        publicKey_ = paytest::OpensslCli::pemBody(paytest::OpensslCli::read(openssl_.publicKeyOf(keyFile_)));
        ASSERT_FALSE(publicKey_.empty());
    }

    // openssl returns raw signature bytes; the verifier takes them as one-line Base64.
    std::string signedByOpenssl(const std::string& text)
    {
        return NSDataBase64Additions::base64Encoding(openssl_.sign(keyFile_, text));
    }

    paytest::OpensslCli openssl_;
    std::filesystem::path keyFile_;
    std::string publicKey_;
};

TEST_F(AlipayVerifier, AcceptsOnlyTheSignedTextWithItsSignature)
{
    const std::string text = "out_trade_no=\"T88\"&subject=\"临时牌照\"&total_fee=\"15.00\"&success=\"true\"";
    auto sign = signedByOpenssl(text);
    RSADataVerifier verifier(publicKey_);
    EXPECT_EQ(verifier.algorithmName(), "RSA");
    EXPECT_TRUE(verifier.verifyString(text, sign));

    auto changedText = text;
    // The amount's first character becomes '9', a one-byte change the signature must catch.
    changedText[changedText.find("15.00")] = '9';
    EXPECT_FALSE(verifier.verifyString(changedText, sign));
    // The last byte of a Chinese character: the whole UTF-8 text is signed.
    auto changedByte = text;
    // The character is three bytes in UTF-8, so +2 is its last byte; flipping its low bit keeps
    // the text the same length.
    changedByte[text.find("照") + 2] ^= 1;
    EXPECT_FALSE(verifier.verifyString(changedByte, sign));

    auto signature = paytest::decodeBase64(sign);
    // A single bit is flipped at the first, middle and last byte of the raw signature, and each
    // result is encoded again.
    for (std::size_t at : { std::size_t { 0 }, signature.size() / 2, signature.size() - 1 }) {
        auto changed = signature;
        changed[at] ^= 0x01;
        EXPECT_FALSE(verifier.verifyString(text, NSDataBase64Additions::base64Encoding(changed))) << at;
    }
    EXPECT_FALSE(verifier.verifyString(text, ""));
    EXPECT_FALSE(verifier.verifyString(text, "not base64!"));

    // The key's own line breaks do not matter.
    auto brokenIntoLines = publicKey_.substr(0, 64) + "\r\n" + publicKey_.substr(64, 64) + "\n" + publicKey_.substr(128);
    EXPECT_TRUE(RSADataVerifier(brokenIntoLines).verifyString(text, sign));
}

TEST_F(AlipayVerifier, UnusableKeysVerifyNothingAndCrashNothing)
{
    const std::string text = "success=\"true\"";
    auto sign = signedByOpenssl(text);
    // A 1024-bit key of its own: a valid key, but not the one that signed.
    auto otherKey = paytest::OpensslCli::pemBody(paytest::OpensslCli::read(openssl_.publicKeyOf(openssl_.newRsaKey(1024))));
    auto privateKey = paytest::OpensslCli::pemBody(paytest::OpensslCli::read(keyFile_));
    struct Case {
        const char* name;
        std::string key;
    };
    // Position 40 gets 'B' if it holds 'A' and 'A' otherwise, so the key always changes; the
    // private key's body is a well-formed key of the wrong kind.
    const Case cases[] = {
        { "another key", otherKey },
        { "empty", "" },
        { "not Base64", "****" },
        { "truncated", publicKey_.substr(0, publicKey_.size() / 2) },
        { "one character changed", std::string(publicKey_).replace(40, 1, publicKey_[40] == 'A' ? "B" : "A") },
        { "the private key", privateKey },
        { "garbage of a key's length", std::string(publicKey_.size(), 'Q') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(RSADataVerifier(c.key).verifyString(text, sign));
    }
    // VerifyMessageWithKeyFile takes byte pointers with lengths and returns 0 when the key file
    // does not exist.
    EXPECT_EQ(VerifyMessageWithKeyFile(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                  reinterpret_cast<const unsigned char*>(sign.data()), sign.size(), (dataDirectory / "no such file").string()),
        0);
}

// verifyString leaves the key on disk as AlixPay-RSAPublicKey in the documents directory, in the
// same text that formatPublicKey builds.
TEST_F(AlipayVerifier, WritesTheKeyFileInLinesOf76)
{
    RSADataVerifier(publicKey_).verifyString("x", signedByOpenssl("x"));
    auto written = Files::readFile(Files::documentsDirectory() / "AlixPay-RSAPublicKey", 64 * 1024);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, RSADataVerifier::formatPublicKey(publicKey_));

    // formatPublicKey puts the body between the BEGIN and END lines in lines of 76, each ending in
    // a line feed: 216 characters make lines of 76, 76 and 64.
    std::string key216(216, 'k');
    EXPECT_EQ(RSADataVerifier::formatPublicKey(key216), "-----BEGIN PUBLIC KEY-----\n" + std::string(76, 'k') + "\n"
            + std::string(76, 'k') + "\n" + std::string(64, 'k') + "\n-----END PUBLIC KEY-----\n");
    // Whole lines leave no blank line before the END marker.
    std::string key152(152, 'k');
    EXPECT_EQ(RSADataVerifier::formatPublicKey(key152),
        "-----BEGIN PUBLIC KEY-----\n" + std::string(76, 'k') + "\n" + std::string(76, 'k') + "\n-----END PUBLIC KEY-----\n");
}

// The second WeChat Pay client against the fake server.
class WechatPayManagerTest : public AppFixture {
protected:
    // The app is registered and WeChat reported as installed, the unified-order address points at
    // the test server, and local time is fixed so the request's timestamp can be computed.
    void SetUp() override
    {
        AppFixture::SetUp();
        WeChatBridge::registerApp(AppDelegate::kWeChatAppId, "test");
        WeChatBridge::setInstalled(true);
        payRequsestHandler::setUnifiedOrderURL(server.baseURL() + "unifiedorder");
        setLocalTime("2026-12-12 10:00:00");
    }

    // Holds the fields the success path reads; the failure cases each change or drop one of them.
    static Fields goodReply()
    {
        return { { "return_code", "SUCCESS" }, { "result_code", "SUCCESS" }, { "prepay_id", "wx2016" },
            { "mch_id", "8450617293" }, { "nonce_str", "n0nce" } };
    }
};

TEST_F(WechatPayManagerTest, PostsTheBodyUnchangedAndHandsASuccessToWeChat)
{
    server.reply("unifiedorder", Reply::raw(paytest::unifiedOrderReply(goodReply(), "any key"), "text/xml"));
    // The & and the unclosed tag show the body is posted byte for byte, neither escaped nor
    // parsed.
    const std::string body = "<xml><appid>wx</appid><body>Quelvo订单支付 & <more></body></xml>";
    WechatPayManager().http(body);
    settle();

    auto sent = server.last("unifiedorder");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->body, body);
    // The request goes as text/xml with a SOAPAction header that repeats the URL, and the raw
    // reply is logged.
    EXPECT_EQ(sent->contentType, "text/xml; charset=utf-8");
    EXPECT_EQ(sent->header("SOAPAction"), server.baseURL() + "unifiedorder");
    EXPECT_TRUE(log->contains("responseString is <xml>"));

    // A good reply becomes exactly one request to WeChat: partner id, prepay id and nonce come
    // from the reply, the package is fixed, and the timestamp is the fixed local time in seconds.
    ASSERT_EQ(WeChatBridge::sentRequests().size(), 1u);
    const auto& request = WeChatBridge::sentRequests().front();
    EXPECT_EQ(request.partnerId, "8450617293");
    EXPECT_EQ(request.prepayId, "wx2016");
    EXPECT_EQ(request.nonceStr, "n0nce");
    EXPECT_EQ(request.package, "Sign=WXPay");
    EXPECT_EQ(request.timeStamp, static_cast<unsigned>(localTime("2026-12-12 10:00:00")));
    // The request is signed over these six fields, with the appid value written here rather than
    // kWeChatAppId and with the fixed pay-request key.
    Fields signedPart { { "appid", "此处填入appID" }, { "noncestr", "n0nce" }, { "package", "Sign=WXPay" },
        { "partnerid", "8450617293" }, { "prepayid", "wx2016" }, { "timestamp", std::to_string(request.timeStamp) } };
    EXPECT_EQ(request.sign, paytest::weChatSign(signedPart, "fuqlrvem"));
    EXPECT_FALSE(log->contains("参数不正确，请检查参数"));
}

TEST_F(WechatPayManagerTest, AnyOtherReplyIsLoggedAndReachesNoClient)
{
    auto with = [](const char* key, const char* value) {
        auto fields = goodReply();
        fields[key] = value;
        return paytest::unifiedOrderReply(fields, "any key");
    };
    auto without = [](const char* key) {
        auto fields = goodReply();
        fields.erase(key);
        return paytest::unifiedOrderReply(fields, "any key");
    };
    struct Case {
        const char* name;
        Reply reply;
    };
    // Both codes must be SUCCESS and prepay_id present and non-empty, all as direct children of
    // the root; a nested copy, a non-XML body and an HTTP 500 also fail.
    const Case cases[] = {
        { "return_code FAIL", Reply::raw(with("return_code", "FAIL"), "text/xml") },
        { "result_code FAIL", Reply::raw(with("result_code", "FAIL"), "text/xml") },
        { "no result_code", Reply::raw(without("result_code"), "text/xml") },
        { "no prepay_id", Reply::raw(without("prepay_id"), "text/xml") },
        { "empty prepay_id", Reply::raw(with("prepay_id", ""), "text/xml") },
        { "nested SUCCESS only", Reply::raw("<xml><a><return_code>SUCCESS</return_code><result_code>SUCCESS</result_code>"
                                            "<prepay_id>p</prepay_id></a></xml>",
                                      "text/xml") },
        { "not XML", Reply::raw("<html>busy", "text/html") },
        { "server error", Reply::withStatus(500) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log and the bridge are cleared each time so that the message and any sent request
        // belong to this reply.
        log->clear();
        WeChatBridge::reset();
        server.reply("unifiedorder", c.reply);
        WechatPayManager().http("<xml/>");
        settle();
        EXPECT_TRUE(log->contains("参数不正确，请检查参数"));
        EXPECT_TRUE(WeChatBridge::sentRequests().empty());
    }
}

TEST_F(WechatPayManagerTest, ATransportFailureIsLogged)
{
    // Port 1 on the loopback address refuses the connection, so the request fails before any reply
    // exists.
    payRequsestHandler::setUnifiedOrderURL("http://127.0.0.1:1/pay/unifiedorder");
    WechatPayManager().http("<xml/>");
    settle();
    // A transport failure is logged after "error is ", not with the message a bad reply gets.
    EXPECT_TRUE(log->contains("error is "));
    EXPECT_FALSE(log->contains("参数不正确，请检查参数"));
    EXPECT_TRUE(WeChatBridge::sentRequests().empty());
}

TEST_F(WechatPayManagerTest, TradeNumbersAreFifteenCharactersOfTheirAlphabet)
{
    // The alphabet is the ten digits and the letters A to T, thirty characters; SetUp fixes the
    // clock, so both calls see the same second.
    auto first = WechatPayManager::generateTradeNO();
    EXPECT_EQ(first.size(), 15u);
    EXPECT_EQ(first.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRST"), std::string::npos) << first;
    // Nothing of the clock makes it: the same second gives another number.
    EXPECT_NE(WechatPayManager::generateTradeNO(), first);
}

}
