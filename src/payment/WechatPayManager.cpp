/*
 * Posts unified-order XML that the caller has already written through the asynchronous HTTP
 * client, then builds and signs the WeChat app pay request from the reply callback. http() only
 * sends. handleReply() runs when the reply comes and does all the checking, so nothing is returned
 * to the caller and both failure paths end in the log. Trade numbers come from OpenSSL's generator
 * by rejection sampling.
 */
#include "payment/WechatPayManager.h"

#include "payment/DataMD5.h"
#include "payment/WXUtil.h"
#include "payment/XMLHelper.h"
#include "payment/payRequsestHandler.h"
#include "platform/net/HttpClient.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"

#include <openssl/rand.h>

#include <cstdlib>

using namespace platform;

namespace {

// Wall time cut to whole seconds, the form the pay request's timestamp takes.
long long nowSeconds() { return static_cast<long long>(Clock::current().wallTime()); }

// A missing key reads as the empty string, so a reply without a field and a reply with an empty
// field are treated alike.
std::string valueOr(const std::map<std::string, std::string>& dictionary, const std::string& key)
{
    auto found = dictionary.find(key);
    return found == dictionary.end() ? std::string() : found->second;
}

}

void WechatPayManager::http(const std::string& xml)
{
    // The address is read on each call, so a URL set through
    // payRequsestHandler::setUnifiedOrderURL applies to the next post.
    const auto& endpoint = payRequsestHandler::unifiedOrderURL();
    HttpRequest request;
    request.url = endpoint;
    request.method = "POST";
    request.body = xml;
    request.contentType = "text/xml; charset=utf-8";
    request.headers = { { "SOAPAction", endpoint } };
    // A reply is read only as far as the XML reader would take it.
    request.maxResponseBytes = XMLHelper::kMaxReplyBytes;
    // Neither callback captures this manager, and handleReply is static, so the reply is handled
    // whether or not the manager still exists.
    HttpClient::send(
        std::move(request), [](const HttpResponse& response) { handleReply(response.body); },
        [](const HttpError& error) { Log::write("error is " + error.description); });
}

void WechatPayManager::handleReply(const std::string& body)
{
    Log::write("responseString is " + body);
    XMLHelper reader;
    reader.startParse(body);
    const auto& reply = reader.getDict();
    auto prepayId = valueOr(reply, "prepay_id");
    // Without a prepay id there is nothing the WeChat app could pay.
    if (valueOr(reply, "result_code") != "SUCCESS" || valueOr(reply, "return_code") != "SUCCESS" || prepayId.empty()) {
        Log::write("参数不正确，请检查参数");
        return;
    }
    // The reply's mch_id and nonce_str are reused as the pay request's partner id and nonce.
    WeChatPayReq request;
    request.appId = kPayRequestAppId;
    request.partnerId = valueOr(reply, "mch_id");
    request.prepayId = prepayId;
    request.package = "Sign=WXPay";
    request.nonceStr = valueOr(reply, "nonce_str");
    // Whole seconds of wall time, narrowed to unsigned int.
    request.timeStamp = static_cast<unsigned int>(nowSeconds());
    request.sign = DataMD5().createMD5SingForPay(
        kPayRequestAppId, request.partnerId, request.prepayId, request.package, request.nonceStr, request.timeStamp);
    WeChatBridge::sendReq(request);
}

std::string WechatPayManager::generateTradeNO()
{
    static constexpr char kSourceCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRST";
    // kCount is 30, because sizeof also counts the terminating null, which is subtracted.
    constexpr unsigned kCount = sizeof kSourceCharacters - 1;
    // OpenSSL's generator, not a clock-seeded one; 240 of the 256 byte
    // values map evenly onto the 30 characters.
    std::string tradeNO;
    // Rejection sampling: a byte of 240 or more is dropped and drawn again, because 256 is not a
    // multiple of 30. For example, byte 45 gives 45 % 30 = 15, the character F. A failing
    // generator yields an empty trade number, never a short one.
    while (tradeNO.size() < 15) {
        unsigned char byte = 0;
        if (RAND_bytes(&byte, 1) != 1)
            return {};
        if (byte < 240)
            tradeNO += kSourceCharacters[byte % kCount];
    }
    return tradeNO;
}

// Forwards to WXUtil, the same digest payRequsestHandler signs with.
std::string WechatPayManager::md5(const std::string& text) { return WXUtil::md5(text); }
