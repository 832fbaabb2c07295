#include "payment/KMPayment.h"

#include "base/PKConfig.h"
#include "base/PKNotifications.h"
#include "payment/Order.h"
#include "payment/PaymentHandOver.h"
#include "payment/Product.h"
#include "payment/RSADataSigner.h"
#include "payment/payRequsestHandler.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ProcessState.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/HUD.h"

#include <algorithm>
#include <cstdlib>

using namespace platform;

namespace {

KMPayment::AlipayMerchant& merchant()
{
    static Global<KMPayment::AlipayMerchant> merchant("Alipay merchant", [] {
        KMPayment::AlipayMerchant configured { "2088307153180362", "pay@quelvo.com", {} };
        if (const char* key = std::getenv("CARAPP_ALIPAY_PRIVATE_KEY"))
            configured.privateKey = key;
        return configured;
    });
    return *merchant;
}

std::function<KMPayment::AlipayKey()>& keySource()
{
    static std::function<KMPayment::AlipayKey()> source;
    return source;
}

// The order number an Alipay result names: out_trade_no="..." in its result.
std::string orderNumberOf(const AlipayBridge::Result& result)
{
    auto found = result.find("result");
    return found == result.end() ? std::string() : AlipayBridge::orderNumberIn(found->second);
}

// A payment app holds one payment at a time, and an order goes to one
// payment app at a time: what stands in the way is closed first, and the
// user is told. False when the order must not be handed over now.
bool makeRoomFor(PaymentHandOver::App app, const std::string& orderNo, std::string& told)
{
    auto refusal = PaymentHandOver::makeRoomFor(app, orderNo, told);
    if (refusal.empty())
        return true;
    HUD::showError(refusal);
    return false;
}

// A hand-over whose reply did not come back may have reached the payment
// app, or not: it stays recorded, to be asked about later (a retry, the next
// payment of the order), and the user is told to try again. Nothing was
// paid by it so far: no failure is told.
void tellIfNotKnownToWait(PaymentHandOver::App app, std::uint64_t handOver, bool waits)
{
    if (waits)
        return;
    auto waiting = PaymentHandOver::waiting();
    bool kept = std::any_of(waiting.begin(), waiting.end(), [handOver](const PaymentHandOver::Record& r) { return r.number == handOver; });
    if (kept)
        HUD::showError(PaymentHandOver::unreachableText(app));
}

// Why Alipay cannot be paid with: the merchant configuration lacks a part, or
// its key could not be kept.
void showAlipayAlert(const std::string& message)
{
    // An alert over the window has no presenting screen to own it: the
    // last one is kept here until the next takes its place.
    static Global<std::shared_ptr<AlertController>> kept("Alipay alert");
    auto& shown = *kept;
    shown = AlertController::create("提示", message, AlertControllerStyle::Alert);
    shown->addAction({ "确定", AlertActionStyle::Default, {} });
    shown->show();
}

}

void KMPayment::answerAlipay(const AlipayBridge::Result& result, std::optional<std::uint64_t> handOver, const void* screen)
{
    auto found = result.find("resultStatus");
    std::string status = found == result.end() ? std::string() : found->second;
    // A payment started since then took the place of this one: its result
    // answers nothing that waits. The success is told once the server has
    // confirmed the payment.
    auto orderNo = orderNumberOf(result);
    if (status == "9000") {
        if (!PaymentHandOver::succeed(PaymentHandOver::App::Alipay, handOver, screen, orderNo))
            Log::write("Alipay result for no waiting payment ignored");
        return;
    }
    if (!PaymentHandOver::end(PaymentHandOver::App::Alipay, handOver, orderNo)) {
        Log::write("Alipay result for no waiting payment ignored");
        return;
    }
    if (status == "6001") {
        HUD::showError("支付已取消");
    } else if (status == "8000") {
        HUD::showError("正在处理中，结果请查询支付宝订单状态");
    } else {
        HUD::showError("支付失败");
    }
}

const KMPayment::AlipayMerchant& KMPayment::alipayMerchant() { return merchant(); }
void KMPayment::setAlipayMerchant(AlipayMerchant configured) { merchant() = std::move(configured); }
void KMPayment::setAlipayKeySource(std::function<AlipayKey()> source) { keySource() = std::move(source); }

std::string KMPayment::amountText(Money price)
{
    return price.format();
}

std::string KMPayment::feeInFen(Money price)
{
    return std::to_string(price.fen());
}

std::uint64_t KMPayment::payWithAlipay(const std::string& subject, Money price, const std::string& orderNo,
    const std::string& categoryID, const void* screen)
{
    Product product { price, subject, subject, {} };
    if (merchant().privateKey.empty() && keySource()) {
        auto key = keySource()();
        // A full disk is no missing configuration: the user learns what
        // stopped the payment, and that nothing was paid.
        if (key.privateKey.empty() && key.storageFull) {
            showAlipayAlert(kKeyNotKeptText);
            return 0;
        }
        merchant().privateKey = std::move(key.privateKey);
    }
    const auto& config = merchant();
    if (config.partner.empty() || config.seller.empty() || config.privateKey.empty()) {
        showAlipayAlert("缺少partner或者seller或者私钥。");
        return 0;
    }
    Order order;
    order.partner = config.partner;
    order.seller = config.seller;
    order.tradeNO = orderNo;
    order.productName = product.subject;
    order.productDescription = product.body;
    order.amount = amountText(product.price);
    order.notifyURL = ServerBaseURL() + "AlipayReturnURL.ashx";
    order.service = "mobile.securitypay.pay";
    order.paymentType = "1";
    order.inputCharset = "utf-8";
    order.itBPay = "30m";
    order.showUrl = kAlipayShowURL;

    // A quotation mark in a value would let the rest of it pose as fields of
    // the signed order (another amount, say): such an order is not paid.
    if (order.hasQuoteInValues()) {
        HUD::showError("支付宝支付失败");
        return 0;
    }
    auto orderSpec = order.description();
    Log::write("orderSpec = " + orderSpec);
    auto signer = newRSADataSigner(config.privateKey);
    auto signedString = signer->signString(orderSpec);
    if (!signedString) {
        HUD::showError("支付宝支付失败");
        return 0;
    }
    auto orderString = orderSpec + "&sign=\"" + *signedString + "\"&sign_type=\"RSA\"";
    std::string closed;
    if (!makeRoomFor(PaymentHandOver::App::Alipay, orderNo, closed))
        return 0;
    // Only the identity of the screen goes with the callback: the bridge
    // keeps it until the Alipay app returns, perhaps never.
    auto handOver = PaymentHandOver::begin(PaymentHandOver::App::Alipay, orderNo, categoryID, price, orderNo);
    if (!handOver) {
        HUD::showError("支付宝支付失败");
        return 0;
    }
    if (!closed.empty())
        HUD::showInfo(closed);
    AlipayBridge::payOrder(orderString, kAlipayScheme,
        [screen, handOver](const AlipayBridge::Result& result) { answerAlipay(result, handOver, screen); });
    tellIfNotKnownToWait(PaymentHandOver::App::Alipay, handOver, AlipayBridge::hasPaymentInProgress());
    return handOver;
}

std::uint64_t KMPayment::payWithWeChat(Money price, const std::string& orderNo, const std::string& categoryID)
{
    std::string closed;
    if (!makeRoomFor(PaymentHandOver::App::WeChat, orderNo, closed))
        return 0;
    payRequsestHandler handler;
    handler.init(kWeChatAppId, kWeChatMerchantId);
    handler.setKey(kWeChatApiKey);
    handler.setMoney(feeInFen(price));
    handler.setOrderNo(orderNo);
    auto dictionary = handler.sendPay_demo();
    if (!dictionary) {
        HUD::showError("支付错误");
        Log::write(handler.getDebugifo() + "\n\n");
        return 0;
    }
    std::string described;
    for (const auto& [key, value] : *dictionary)
        described += key + " = " + value + "\n";
    Log::write(described + "\n\n");

    WeChatPayReq request;
    request.appId = (*dictionary)["appid"];
    request.partnerId = (*dictionary)["partnerid"];
    request.prepayId = (*dictionary)["prepayid"];
    request.nonceStr = (*dictionary)["noncestr"];
    request.timeStamp = static_cast<unsigned int>(std::strtoul((*dictionary)["timestamp"].c_str(), nullptr, 10));
    request.package = (*dictionary)["package"];
    request.sign = (*dictionary)["sign"];
    HUD::dismiss();
    // Recorded before WeChat has it, so that no answer finds it missing.
    auto handOver = PaymentHandOver::begin(PaymentHandOver::App::WeChat, orderNo, categoryID, price, request.prepayId);
    if (!handOver) {
        HUD::showError("支付错误");
        return 0;
    }
    if (!WeChatBridge::sendReq(request)) {
        PaymentHandOver::end(PaymentHandOver::App::WeChat, handOver);
        return 0;
    }
    if (!closed.empty())
        HUD::showInfo(closed);
    tellIfNotKnownToWait(PaymentHandOver::App::WeChat, handOver, WeChatBridge::isWaiting());
    return handOver;
}
