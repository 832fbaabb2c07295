// Paying with WeChat Pay: the signed unified order the service receives, the
// checks on its reply, and the app pay request handed to the WeChat client.
// The unified-order service is answered by the fake server.

#include "PayTestSupport.h"
#include "support/app/AppTester.h"
#include "support/app/SeedData.h"

#include "app/AppDelegate.h"
#include "base/KLAccountTool.h"
#include "payment/KMGoToPayVC.h"
#include "payment/KMPayment.h"
#include "payment/XMLHelper.h"
#include "payment/payRequsestHandler.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <openssl/evp.h>
#include <pugixml.hpp>

#include <cstdio>

#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;
using Fields = std::map<std::string, std::string>;

namespace {

// Drives WeChat Pay end to end against the fake server. Each fixture case shows a pay screen for a
// price and order number, chooses the WeChat row and taps the pay button. It then reads the
// unified-order XML the server recorded and the pay requests the WeChat bridge captured.
// Signatures are recomputed with paytest::weChatSign and kApiKey, so a case passes only when the
// app signs exactly the fields it sends. The server, the bridge's sent requests and the HUD carry
// over between calls, so looping cases clear or reset them each time. Two plain tests drive the
// MD5 signer and the reply parser directly.
const std::string kApiKey = KMPayment::kWeChatApiKey;

// The request's elements, as the service reads them.
Fields elementsOf(const std::string& xml)
{
    // Only direct children of the root element "xml" become entries, keyed by name, so a repeated
    // element keeps its last text. A parse failure is recorded through EXPECT_TRUE, but the empty
    // map is still returned, so the calling test fails on its own comparisons instead of stopping
    // here.
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
    Fields fields;
    for (auto element : document.child("xml").children())
        fields[element.name()] = element.text().get();
    return fields;
}

Fields goodReply()
{
    // A reply that passes every check the app makes: both codes SUCCESS, a prepay id, and the
    // app's own appid and merchant id. It carries no sign; paytest::unifiedOrderReply adds one
    // unless told not to. Failing cases copy this map and change a single field.
    return { { "return_code", "SUCCESS" }, { "result_code", "SUCCESS" }, { "prepay_id", "wx201612121" },
        { "appid", AppDelegate::kWeChatAppId }, { "mch_id", "8450617293" } };
}

class WeChatPayment : public AppTester {
protected:
    void SetUp() override
    {
        // The base setup runs first so the server, window and log exist before the bridge and the
        // order URL are pointed at them.
        AppTester::SetUp();
        WeChatBridge::registerApp(AppDelegate::kWeChatAppId, "test");
        // With the client marked installed, a successful order goes on to the bridge, where
        // sentRequests can see it.
        WeChatBridge::setInstalled(true);
        payRequsestHandler::setUnifiedOrderURL(server.baseURL() + "unifiedorder");
        seed::storeWalletUser("0");
        // The fixed clock makes the client request's timeStamp predictable: the first test
        // compares it with localTime of this same string.
        setLocalTime("2026-12-12 10:00:00");
    }

    // Every unifiedorder request gets this same body as text/xml until another reply is set.
    void replyWith(const std::string& body) { server.reply("unifiedorder", Reply::raw(body, "text/xml")); }

    // Walks the screen as a user would and returns it. The first settle lets the push finish so
    // the WeChat row can be chosen. The second lets the order request and its reply complete
    // before the caller inspects the server or the bridge.
    std::shared_ptr<KMGoToPayVC> payFor(const std::string& price, const std::string& orderNo = "V77")
    {
        auto pay = std::make_shared<KMGoToPayVC>(Image::named("login_09"));
        pay->setAllPrice(Money::parseOrZero(price));
        pay->setOrderNo(orderNo);
        pay->setCategoryID("1");
        show(std::make_shared<PKViewController>())->pushViewController(pay, true);
        settle();
        paytest::chooseMethod(*this, *pay, KMGoToPayVC::WeChatRow);
        tap("立即支付");
        settle();
        return pay;
    }
};

TEST_F(WeChatPayment, SendsASignedUnifiedOrderAndHandsTheClientASignedPayRequest)
{
    replyWith(paytest::unifiedOrderReply(goodReply(), kApiKey));
    payFor("15");

    auto sent = server.last("unifiedorder");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->contentType, "text/xml");
    EXPECT_EQ(sent->header("charset"), "UTF-8");
    auto order = elementsOf(sent->body);
    EXPECT_EQ(order["appid"], AppDelegate::kWeChatAppId);
    EXPECT_EQ(order["mch_id"], "8450617293");
    EXPECT_EQ(order["device_info"], "APP-001");
    EXPECT_EQ(order["trade_type"], "APP");
    EXPECT_EQ(order["body"], "Quelvo订单支付");
    // Only the last 25 characters, the path, are pinned, so the host in notify_url can be
    // anything.
    EXPECT_EQ(order["notify_url"].substr(order["notify_url"].size() - 25), "/pub_v2/pay/notify.v2.php");
    EXPECT_EQ(order["out_trade_no"], "V77");
    // total_fee is in fen: 15 yuan times 100 gives 1500.
    EXPECT_EQ(order["total_fee"], "1500");
    EXPECT_FALSE(order["nonce_str"].empty());
    // The received map includes sign itself. This still matches because the signer leaves the sign
    // entry out, as WeChatSignature checks further down.
    EXPECT_EQ(order["sign"], paytest::weChatSign(order, kApiKey));

    ASSERT_EQ(WeChatBridge::sentRequests().size(), 1u);
    const auto& request = WeChatBridge::sentRequests().front();
    // The application id the request was signed with travels with it.
    EXPECT_EQ(request.appId, AppDelegate::kWeChatAppId);
    EXPECT_EQ(request.partnerId, "8450617293");
    EXPECT_EQ(request.prepayId, "wx201612121");
    EXPECT_EQ(request.package, "Sign=WXPay");
    EXPECT_EQ(request.timeStamp, static_cast<unsigned>(localTime("2026-12-12 10:00:00")));
    // The six fields the client request is signed over, with the lower-case keys used in the
    // signed text rather than the request's member names.
    Fields signedPart { { "appid", AppDelegate::kWeChatAppId }, { "noncestr", request.nonceStr }, { "package", "Sign=WXPay" },
        { "partnerid", "8450617293" }, { "prepayid", "wx201612121" }, { "timestamp", std::to_string(request.timeStamp) } };
    EXPECT_EQ(request.sign, paytest::weChatSign(signedPart, kApiKey));
    EXPECT_EQ(request.nonceStr.size(), 32u);
    // Handing the request to the client hides the HUD, and the pay screen stays on top.
    EXPECT_FALSE(hud().visible);
    // Success comes later, through the application delegate.
    EXPECT_TRUE(topScreenIs<KMGoToPayVC>());
}

TEST_F(WeChatPayment, AmountsBecomeWholeFen)
{
    replyWith(paytest::unifiedOrderReply(goodReply(), kApiKey));
    // Each expected value is exactly the price times 100 with nothing lost to rounding: "0.29"
    // gives 29 and "0.01" gives 1. "4294967294" gives 429496729400, which no longer fits in 32
    // bits.
    const std::pair<const char*, const char*> cases[] = {
        { "15", "1500" },
        { "0.29", "29" },
        { "0.01", "1" },
        { "189.30", "18930" },
        // Above 131072 yuan single precision has no room left for the fen.
        { "131072.01", "13107201" },
        { "200000.01", "20000001" },
        { "4294967294", "429496729400" },
    };
    for (auto [price, fen] : cases) {
        // Clearing makes server.last return this iteration's request, not one left from an earlier
        // price.
        server.clear();
        payFor(price);
        auto sent = server.last("unifiedorder");
        ASSERT_TRUE(sent);
        EXPECT_EQ(elementsOf(sent->body)["total_fee"], fen) << price;
    }
}

TEST_F(WeChatPayment, BadRepliesShowPaymentErrorAndReachNoClient)
{
    struct Case {
        const char* name;
        Reply reply;
    };
    auto failing = goodReply();
    failing["result_code"] = "FAIL";
    auto noReturnCode = goodReply();
    noReturnCode.erase("return_code");
    auto returnFail = goodReply();
    returnFail["return_code"] = "FAIL";
    auto noPrepayId = goodReply();
    noPrepayId.erase("prepay_id");
    auto emptyPrepayId = goodReply();
    emptyPrepayId["prepay_id"] = "";
    // Each case breaks one thing on its own: a code, the prepay id, the signature, the XML, or the
    // HTTP status. Any one of them must stop the payment.
    const Case cases[] = {
        { "return_code FAIL", Reply::raw(paytest::unifiedOrderReply(returnFail, kApiKey), "text/xml") },
        { "no return_code", Reply::raw(paytest::unifiedOrderReply(noReturnCode, kApiKey), "text/xml") },
        { "result_code FAIL", Reply::raw(paytest::unifiedOrderReply(failing, kApiKey), "text/xml") },
        { "SUCCESS without prepay_id", Reply::raw(paytest::unifiedOrderReply(noPrepayId, kApiKey), "text/xml") },
        { "SUCCESS with an empty prepay_id", Reply::raw(paytest::unifiedOrderReply(emptyPrepayId, kApiKey), "text/xml") },
        { "unsigned", Reply::raw(paytest::unifiedOrderReply(goodReply(), kApiKey, false), "text/xml") },
        { "signed with another key", Reply::raw(paytest::unifiedOrderReply(goodReply(), "another"), "text/xml") },
        { "not XML", Reply::raw("<html>busy", "text/html") },
        { "empty server error", Reply::withStatus(502) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bridge and HUD keep their state across payFor calls, so both are reset before each
        // case.
        WeChatBridge::reset();
        HUD::reset();
        server.reply("unifiedorder", c.reply);
        payFor("3");
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, "支付错误");
        EXPECT_TRUE(WeChatBridge::sentRequests().empty());
        // PayProcess.ashx must get no request either.
        EXPECT_EQ(server.count("PayProcess.ashx"), 0u);
    }
}

TEST_F(WeChatPayment, AReplyOnOneLineIsAccepted)
{
    // Builds the same signed fields as the other cases but writes them on one line with no
    // whitespace. std::map puts the elements in key order, and the sign is computed before the
    // sign entry is added.
    auto fields = goodReply();
    fields["sign"] = paytest::weChatSign(fields, kApiKey);
    std::string xml = "<xml>";
    for (const auto& [key, value] : fields)
        xml += "<" + key + ">" + value + "</" + key + ">";
    replyWith(xml + "</xml>");
    payFor("15");
    ASSERT_EQ(WeChatBridge::sentRequests().size(), 1u);
    EXPECT_EQ(WeChatBridge::sentRequests().front().prepayId, "wx201612121");
}

TEST_F(WeChatPayment, TheLogNeverShowsTheMerchantKey)
{
    auto failing = goodReply();
    failing["result_code"] = "FAIL";
    // The first payment succeeds and the second fails, so the log holds a full exchange of each
    // kind.
    server.replySequence("unifiedorder", { Reply::raw(paytest::unifiedOrderReply(goodReply(), kApiKey), "text/xml"),
                                     Reply::raw(paytest::unifiedOrderReply(failing, kApiKey), "text/xml") });
    payFor("15");
    payFor("15"); // a failure writes the whole account of the exchange
    bool maskedSignedText = false;
    for (const auto& line : log->lines()) {
        EXPECT_EQ(line.find(kApiKey), std::string::npos) << line;
        // The masked signed text must appear: a line that starts with "---appid=" and contains
        // "&key=***", a newline and dashes.
        maskedSignedText = maskedSignedText || (line.rfind("---appid=", 0) == 0 && line.find("&key=***\n------") != std::string::npos);
    }
    EXPECT_TRUE(maskedSignedText);
    EXPECT_TRUE(log->contains("MD5签名字符串：\nappid="));
}

TEST_F(WeChatPayment, UnreachableServiceShowsPaymentError)
{
    // Nothing answers at port 1 on the loopback address, so the request fails without any reply
    // and the same payment error is expected.
    payRequsestHandler::setUnifiedOrderURL("http://127.0.0.1:1/pay/unifiedorder");
    payFor("3");
    EXPECT_EQ(hud().text, "支付错误");
    EXPECT_TRUE(WeChatBridge::sentRequests().empty());
}

TEST_F(WeChatPayment, OrderNumberCannotRewriteTheRequestsElements)
{
    replyWith(paytest::unifiedOrderReply(goodReply(), kApiKey));
    // The order number carries markup that would close out_trade_no and add a total_fee of 1. The
    // parsed request must still have 1500 and hold the whole string as text.
    payFor("15", "V1</out_trade_no><total_fee>1</total_fee><x>");
    auto sent = server.last("unifiedorder");
    ASSERT_TRUE(sent);
    auto order = elementsOf(sent->body);
    EXPECT_EQ(order["total_fee"], "1500");
    EXPECT_EQ(order["out_trade_no"], "V1</out_trade_no><total_fee>1</total_fee><x>");
    // The sign still matches over the values as the service reads them after parsing.
    EXPECT_EQ(order["sign"], paytest::weChatSign(order, kApiKey));
}

TEST_F(WeChatPayment, AnOrderWithoutANumberIsNotPaid)
{
    replyWith(paytest::unifiedOrderReply(goodReply(), kApiKey));
    // An empty order number fails before any request, with "支付失败" rather than the "支付错误" shown
    // when the service exchange goes wrong.
    payFor("1", "");
    EXPECT_EQ(server.count("unifiedorder"), 0u);
    EXPECT_TRUE(WeChatBridge::sentRequests().empty());
    EXPECT_EQ(hud().kind, HUDKind::Error);
    EXPECT_EQ(hud().text, "支付失败");
}

TEST_F(WeChatPayment, EveryNonceIsFreshEvenWithinOneSecond)
{
    // The clock stands still: nothing derived from it may make the nonces.
    replyWith(paytest::unifiedOrderReply(goodReply(), kApiKey));
    payFor("1");
    payFor("2");
    auto sent = server.requestsFor("unifiedorder");
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(WeChatBridge::sentRequests().size(), 2u);
    // Four nonces, two in the sent orders and two in the client requests, made while the SetUp
    // clock stands still. Each must be 32 lower-case hex digits, and the inner loop checks all six
    // pairs for distinctness.
    const std::string nonces[] = { elementsOf(sent[0].body)["nonce_str"], elementsOf(sent[1].body)["nonce_str"],
        WeChatBridge::sentRequests()[0].nonceStr, WeChatBridge::sentRequests()[1].nonceStr };
    for (std::size_t i = 0; i < std::size(nonces); ++i) {
        EXPECT_EQ(nonces[i].size(), 32u) << nonces[i];
        EXPECT_EQ(nonces[i].find_first_not_of("0123456789abcdef"), std::string::npos) << nonces[i];
        for (std::size_t j = i + 1; j < std::size(nonces); ++j)
            EXPECT_NE(nonces[i], nonces[j]);
    }
}

TEST(WeChatSignature, SortsKeysNumericallyAndSkipsEmptySignAndKey)
{
    payRequsestHandler handler;
    handler.init("wx", "m");
    handler.setKey("K");
    payRequsestHandler::Dictionary fields { { "b", "2" }, { "a10", "x" }, { "a9", "y" }, { "A", "z" }, { "empty", "" },
        { "sign", "S" }, { "key", "k" }, { "package", "Sign=WXPay" } };
    // The order shows the rule. "A" (65) sorts before every lower-case key. a9 comes before a10
    // because the digit runs compare as numbers, where plain byte order would put "a10" first. The
    // empty value and the sign and key entries are left out, "package" keeps its own "=" and
    // "&key=" plus the handler's key goes last.
    std::string expectedText = "A=z&a9=y&a10=x&b=2&package=Sign=WXPay&key=K";
    unsigned char digest[16];
    unsigned int length = 0;
    EVP_Digest(expectedText.data(), expectedText.size(), digest, &length, EVP_md5(), nullptr);
    // 32 hex digits plus the terminator. Each snprintf of size 3 writes two uppercase digits and a
    // NUL, which the next pair overwrites.
    char hex[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02X", digest[i]);
    EXPECT_EQ(handler.createMd5Sign(fields), std::string(hex));
}

TEST(WeChatReplyParser, ReadsTheDirectChildrenOfTheRootXml)
{
    struct Case {
        const char* name;
        std::string xml;
        Fields expected;
    };
    const Case cases[] = {
        { "lines and CDATA", "<xml>\n<a>1</a>\n<b><![CDATA[two]]></b>\n</xml>", { { "a", "1" }, { "b", "two" } } },
        { "one line: the root is no entry", "<xml><a>1</a><b>2</b></xml>", { { "a", "1" }, { "b", "2" } } },
        { "attributes ignored, empty element empty", "<xml>\n<a x=\"9\">1</a>\n<e/>\n<b>2</b>\n</xml>",
            { { "a", "1" }, { "e", "" }, { "b", "2" } } },
        { "text and CDATA joined", "<xml><a>x<![CDATA[<y>]]>z</a></xml>", { { "a", "x<y>z" } } },
        { "blanks kept", "<xml><a> </a></xml>", { { "a", " " } } },
        { "deeper elements are no entries", "<xml><a>1<c>3</c></a><b><d>4</d></b></xml>", { { "a", "1" }, { "b", "" } } },
        { "a later element replaces", "<xml><a>1</a><a>3</a>\n</xml>", { { "a", "3" } } },
        { "another root", "<root><a>1</a></root>", {} },
        { "not xml", "not xml", {} },
        { "not well-formed", "<xml><a>1</a><b>2</xml>", {} },
        { "past the size bound", "<xml><a>" + std::string(XMLHelper::kMaxReplyBytes, 'x') + "</a></xml>", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XMLHelper helper;
        helper.startParse(c.xml);
        EXPECT_EQ(helper.getDict(), c.expected);
    }
}

TEST(WeChatReplyParser, DeepNestingNeitherCrashesNorCounts)
{
    // Whether each depth stays within kMaxReplyBytes is worked out below from the built string's
    // size. Each level adds 7 bytes, so 5000 levels come to about 35000 bytes and 50000 levels to
    // about 350000.
    for (std::size_t depth : { 50000u, 5000u }) {
        SCOPED_TRACE(depth);
        std::string xml = "<xml><return_code>SUCCESS</return_code><n>";
        for (std::size_t i = 0; i < depth; ++i)
            xml += "<a>";
        for (std::size_t i = 0; i < depth; ++i)
            xml += "</a>";
        xml += "</n></xml>";
        XMLHelper helper;
        helper.startParse(xml);
        Fields expected;
        // Within the size bound the reply is read, the nesting left unread.
        if (xml.size() <= XMLHelper::kMaxReplyBytes)
            expected = { { "return_code", "SUCCESS" }, { "n", "" } };
        EXPECT_EQ(helper.getDict(), expected);
    }
}

}
