/*
 * Builds, sends and checks the WeChat Pay unified order, then signs the app pay request.
 * sendPay_demo drives the flow: it makes the parameters, sendPrepay signs them through genPackage
 * and createMd5Sign, posts the XML synchronously and verifies the reply, and a second
 * createMd5Sign signs the pay request. Each step appends to debugInfo_, which getDebugifo hands
 * out and clears. init has to come first, because it fixes the URL and ids the order uses; the key
 * is read at each signing, so setKey must precede it.
 */
#include "payment/payRequsestHandler.h"

#include "payment/WXUtil.h"
#include "payment/XMLHelper.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ProcessState.h"

#include <cstdlib>
#include <ctime>

namespace {

std::string& configuredURL()
{
    // A single process-wide address, set to the default on first use. Handlers copy it in init, so
    // a later change reaches a handler only at its next init.
    static platform::Global<std::string> url("unified-order address", [] { return std::string(payRequsestHandler::kDefaultUnifiedOrderURL); });
    return *url;
}

long long nowSeconds()
{
    return static_cast<long long>(platform::Clock::current().wallTime());
}

std::string valueOr(const payRequsestHandler::Dictionary& dictionary, const std::string& key)
{
    auto found = dictionary.find(key);
    return found == dictionary.end() ? std::string() : found->second;
}

std::string describe(const payRequsestHandler::Dictionary& dictionary)
{
    std::string text = "{\n";
    for (const auto& [key, value] : dictionary)
        text += "    " + key + " = " + value + ";\n";
    return text + "}";
}

}

const std::string& payRequsestHandler::unifiedOrderURL() { return configuredURL(); }
void payRequsestHandler::setUnifiedOrderURL(std::string url) { configuredURL() = std::move(url); }

bool payRequsestHandler::init(const std::string& appId, const std::string& mchId)
{
    payUrl_ = unifiedOrderURL();
    debugInfo_.clear();
    appid_ = appId;
    mchid_ = mchId;
    // Nothing is checked here, so the result is always true.
    return true;
}

std::string payRequsestHandler::getDebugifo()
{
    // Hands out the account and empties it, so each call returns only what was added since the
    // previous call.
    std::string info = debugInfo_;
    debugInfo_.clear();
    return info;
}

std::string payRequsestHandler::escapeXML(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        // Only the three characters that can break element text are replaced; quotes stay as they
        // are, which element content allows.
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string payRequsestHandler::createMd5Sign(const Dictionary& dictionary)
{
    // For example, {"body":"", "total_fee":"1"} gives fields "total_fee=1&" (the empty body is
    // left out), and the digest covers "total_fee=1&key=" followed by the merchant key.
    auto fields = WXUtil::signedFields(dictionary);
    auto sign = WXUtil::md5(fields + "key=" + spkey_);
    // The log keeps the signed text's shape but never the merchant key.
    auto shown = fields + "key=***";
    platform::Log::write("---" + shown + "\n------" + sign);
    debugInfo_ += "MD5签名字符串：\n" + shown + "\n\n";
    return sign;
}

std::string payRequsestHandler::genPackage(const Dictionary& parameters)
{
    auto sign = createMd5Sign(parameters);
    std::string xml = "<xml>\n";
    // The signature covers the values as they are; the service reads them
    // back unescaped, so an order number holding "<" or "&" cannot add or
    // end elements of the request.
    for (const auto& [key, value] : parameters)
        xml += "<" + key + ">" + escapeXML(value) + "</" + key + ">\n";
    // The sign element is appended after all parameters. Because std::map iterates in ascending
    // key order, the element order is fixed for a given set of keys.
    xml += "<sign>" + sign + "</sign>\n</xml>";
    return xml;
}

std::optional<std::string> payRequsestHandler::sendPrepay(const Dictionary& parameters)
{
    auto body = genPackage(parameters);
    debugInfo_ += "API链接:" + payUrl_ + "\n";
    debugInfo_ += "发送的xml:" + body + "\n";
    // Blocks the calling thread for up to WXUtil::kTimeoutSeconds.
    auto reply = WXUtil::httpSend(payUrl_, "POST", body);
    debugInfo_ += "服务器返回：\n" + reply.value_or("(null)") + "\n\n";

    XMLHelper helper;
    // A failed, empty or overlong reply parses to an empty dictionary, which then fails the
    // return_code check below.
    helper.startParse(reply.value_or(""));
    auto answer = helper.getDict();
    if (valueOr(answer, "return_code") != "SUCCESS") {
        debugInfo_ += "接口返回错误！！！\n";
        return std::nullopt;
    }
    // Verification recomputes the signature over the reply itself. signedFields skips the reply's
    // own sign entry, so leaving that entry in the dictionary changes nothing.
    auto computed = createMd5Sign(answer);
    auto received = valueOr(answer, "sign");
    if (computed != received) {
        debugInfo_ += "gen_sign=" + computed + "\n   _sign=" + received + "\n";
        debugInfo_ += "服务器返回签名验证错误！！！\n";
        return std::nullopt;
    }
    // The checks run in order: transport status, signature, business result, then prepay id. Only
    // the first two leave a reason in debugInfo_.
    if (valueOr(answer, "result_code") != "SUCCESS")
        return std::nullopt;
    // Without a prepay id there is nothing the WeChat app could pay.
    auto prepayId = valueOr(answer, "prepay_id");
    if (prepayId.empty())
        return std::nullopt;
    debugInfo_ += "获取预支付交易标示成功！\n";
    return prepayId;
}

std::optional<payRequsestHandler::Dictionary> payRequsestHandler::sendPay_demo()
{
    // A nonce nobody can foresee; without one the order is not made.
    auto nonce = WXUtil::randomNonce();
    // Two independent nonces: one for the order and one for the app pay request.
    auto requestNonce = WXUtil::randomNonce();
    if (!nonce || !requestNonce) {
        debugInfo_ += "随机数生成失败！\n";
        return std::nullopt;
    }
    Dictionary parameters {
        { "appid", appid_ },
        { "mch_id", mchid_ },
        { "device_info", kDeviceInfo },
        { "nonce_str", *nonce },
        { "trade_type", kTradeType },
        { "body", kBody },
        { "notify_url", kNotifyURL },
        { "out_trade_no", orderNo_ },
        { "spbill_create_ip", kClientIP },
        { "total_fee", money_ },
    };
    auto prepayId = sendPrepay(parameters);
    // Logged after sending; the parameters never hold the merchant key.
    platform::Log::write(describe(parameters));
    if (!prepayId) {
        debugInfo_ += "获取prepayid失败！\n";
        return std::nullopt;
    }
    auto timestamp = std::to_string(nowSeconds());
    Dictionary request {
        { "appid", appid_ },
        { "noncestr", *requestNonce },
        { "package", "Sign=WXPay" },
        { "partnerid", mchid_ },
        { "timestamp", timestamp },
        { "prepayid", *prepayId },
    };
    // Signed over the six entries; adding sign afterwards gives the seven entries the header
    // promises.
    auto sign = createMd5Sign(request);
    request["sign"] = sign;
    debugInfo_ += "第二步签名成功，sign＝" + sign + "\n";
    return request;
}
