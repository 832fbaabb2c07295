/*
 * Plays the WeChat Pay side of the app's payment. unifiedOrder parses the posted XML into a
 * name-sorted field map and checks the merchant, the MD5 signature, the required fields, and the
 * order's state and amount. It then records a prepay id in the state and answers with a signed
 * reply. takeNotice checks a payment notice's HMAC-SHA256 signature with the state's notice key
 * before it checks the merchant and the result, then hands the payment to PaymentNotices.
 * hasPrepay lets the rest of the server confirm that an order was sent here for a given amount.
 */
#include "server/WeChatPayService.h"

#include "server/HandlerChecks.h"
#include "server/Hex.h"
#include "server/Orders.h"
#include "server/PaymentApps.h"
#include "server/PaymentNotices.h"

#include <openssl/evp.h>
#include <pugixml.hpp>

#include <charconv>

namespace server::WeChatPayService {

namespace {

// Bodies larger than 64 KiB are refused before any parsing.
constexpr std::size_t kMostReplyBody = 64 * 1024;

std::string md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    // Upper-case hex; the signature checks compare strings exactly, so a lower-case signature
    // fails.
    return hexOf(digest, length, HexDigits::Upper);
}

std::string signedReply(Fields fields)
{
    fields["appid"] = kAppId;
    fields["mch_id"] = kMerchantId;
    fields["nonce_str"] = randomHex(16, "a nonce");
    // The sign is computed last, after appid, mch_id and nonce_str are set, so it covers them;
    // signedText skips the sign field itself.
    fields["sign"] = signatureOf(fields);
    return xmlOf(fields);
}

std::string failure(const std::string& message)
{
    // return_code FAIL marks a request that could not be taken at all; this reply carries no
    // signature.
    return xmlOf({ { "return_code", "FAIL" }, { "return_msg", message } });
}

std::string refusal(const std::string& code, const std::string& description)
{
    // return_code SUCCESS with result_code FAIL: the request was well formed but the order cannot
    // be paid, and the reply is signed like a success.
    return signedReply({ { "return_code", "SUCCESS" }, { "return_msg", "OK" }, { "result_code", "FAIL" }, { "err_code", code },
        { "err_code_des", description } });
}

}

std::string valueOf(const Fields& fields, const char* key)
{
    auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

std::optional<std::int64_t> feeOf(const std::string& text)
{
    std::int64_t fen = 0;
    // Only digits, with an optional leading minus, are read; a point, a plus sign, spaces or an
    // overflow leave an error or stop short of the end, and zero or a negative is refused, so
    // "1250" is 1250 fen while "12.50" and "-5" give nothing.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fen);
    if (error != std::errc() || end != text.data() + text.size() || fen <= 0)
        return std::nullopt;
    return fen;
}

std::string signedText(const Fields& fields, const std::string& key)
{
    std::string text;
    // Fields is a std::map, so names come out sorted: with {b:"2", a:"1", c:""} and key K the text
    // is "a=1&b=2&key=K".
    for (const auto& [name, value] : fields) {
        if (value.empty() || name == "sign" || name == "key")
            continue;
        text += name + "=" + value + "&";
    }
    return text + "key=" + key;
}

std::string signatureOf(const Fields& fields, const std::string& key)
{
    return md5Hex(signedText(fields, key));
}

std::optional<Fields> fieldsOf(const std::string& xml)
{
    if (xml.size() > kMostReplyBody)
        return std::nullopt;
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size()))
        return std::nullopt;
    auto root = document.child("xml");
    if (!root)
        return std::nullopt;
    Fields fields;
    for (auto child : root.children()) {
        // Only element children count, so comments and stray text are dropped, and a repeated name
        // keeps its last value.
        if (child.type() == pugi::node_element)
            fields[child.name()] = child.text().get();
    }
    return fields;
}

std::string xmlOf(const Fields& fields)
{
    // Values only appear as element text, so quotes need no escaping.
    auto escaped = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '&')
                out += "&amp;";
            else if (c == '<')
                out += "&lt;";
            else if (c == '>')
                out += "&gt;";
            else
                out += c;
        }
        return out;
    };
    // A line feed before the closing tag: a reader that keeps the text last
    // seen must not take anything for a field named "xml".
    std::string xml = "<xml>\n";
    for (const auto& [name, value] : fields)
        xml += "<" + name + ">" + escaped(value) + "</" + name + ">\n";
    return xml + "</xml>";
}

std::string unifiedOrder(ScenarioState& state, const std::string& body)
{
    auto fields = fieldsOf(body);
    if (!fields)
        return failure("XML格式错误");
    if (valueOf(*fields, "appid") != kAppId || valueOf(*fields, "mch_id") != kMerchantId)
        return failure("appid和mch_id不匹配");
    // Checked with the default key, the merchant's API key; the received sign is left out of what
    // is hashed.
    if (valueOf(*fields, "sign") != signatureOf(*fields))
        return failure("签名错误");
    for (const char* required : { "nonce_str", "body", "out_trade_no", "total_fee", "spbill_create_ip", "notify_url", "trade_type" }) {
        if (valueOf(*fields, required).empty())
            return failure(std::string("缺少参数") + required);
    }
    if (valueOf(*fields, "trade_type") != "APP")
        return failure("trade_type错误");
    auto fee = feeOf(valueOf(*fields, "total_fee"));
    if (!fee)
        return failure("total_fee错误");

    auto orderNo = valueOf(*fields, "out_trade_no");
    auto found = Orders::findByNumber(state, orderNo);
    if (!found.order)
        return refusal("ORDERNOTEXIST", "订单不存在");
    if (!Orders::isPayable(*found.kind, *found.order))
        return refusal(found.order->value(found.kind->statusKey, "") == Orders::kPaid ? "ORDERPAID" : "ORDERCLOSED", "订单不能支付");
    // total_fee must equal the order's own amount in fen exactly: an order of 12.50 yuan must post
    // 1250.
    if (Orders::amountInFen(*found.kind, *found.order) != *fee)
        return refusal("PARAM_ERROR", "订单金额不符");
    if (auto tooMuch = PaymentNotices::roomRefusal(state, found); !tooMuch.empty())
        return refusal("PARAM_ERROR", tooMuch);

    auto prepayID = "wx" + state.nextNumber("prepay", 201600000000);
    // The fee is kept as decimal text, the same form hasPrepay compares against.
    state.records(Collection::WechatPrepays).append({ { "out_trade_no", orderNo }, { "prepay_id", prepayID }, { "total_fee", std::to_string(*fee) } });
    return signedReply({ { "return_code", "SUCCESS" }, { "return_msg", "OK" }, { "result_code", "SUCCESS" }, { "trade_type", "APP" },
        { "prepay_id", prepayID } });
}

std::string takeNotice(ScenarioState& state, const std::string& body)
{
    auto fields = fieldsOf(body);
    if (!fields)
        return failure("XML格式错误");
    // Signed by the WeChat Pay stand-in's own key, which the app never holds:
    // the merchant key ships in every copy of the app and proves nothing.
    if (state.wechatNoticeKey.empty() || valueOf(*fields, "sign_type") != "HMAC-SHA256" || valueOf(*fields, "sign").empty()
        || valueOf(*fields, "sign") != PaymentApps::weChatNoticeSignature(*fields, state.wechatNoticeKey))
        return failure("签名错误");
    // The merchant is checked only after the signature, so an unsigned notice learns nothing more.
    if (valueOf(*fields, "appid") != kAppId || valueOf(*fields, "mch_id") != kMerchantId)
        return failure("appid和mch_id不匹配");
    if (valueOf(*fields, "return_code") != "SUCCESS" || valueOf(*fields, "result_code") != "SUCCESS")
        return failure("支付未成功");
    auto fee = feeOf(valueOf(*fields, "total_fee"));
    if (!fee)
        return failure("total_fee错误");
    // An empty string means PaymentNotices took the payment; any reason it gives is passed back as
    // a FAIL reply.
    auto refusal = PaymentNotices::accept(state, PaymentNotices::kWeChat, valueOf(*fields, "transaction_id"), valueOf(*fields, "out_trade_no"), *fee);
    if (!refusal.empty())
        return failure(refusal);
    return xmlOf({ { "return_code", "SUCCESS" }, { "return_msg", "OK" } });
}

bool hasPrepay(ScenarioState& state, const std::string& orderNo, std::int64_t fen)
{
    // Any prepay recorded for this order number with exactly that fee will do, even when the order
    // has several.
    for (const auto& prepay : state.records(Collection::WechatPrepays).ownedBy(orderNo)) {
        if (prepay->value("total_fee", "") == std::to_string(fen))
            return true;
    }
    return false;
}

}
