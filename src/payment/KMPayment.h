#pragma once
// The two client-app payments that the payment screen and the wallet top-up
// screen share, and the merchant configuration they use.
//
// Alipay: the order string is signed on the device and handed to the Alipay
// client bridge; a "9000" result that answers the hand-over is confirmed to
// the server (PaymentHandOver), which posts PKFreshPaySuccessNotification
// with the paying screen as object and tells "支付成功" once confirmed.
// WeChat Pay: the unified order is made synchronously (at most 5 s) and the
// signed app pay request goes to the WeChat client bridge; its result comes
// back through the application delegate.
//
// Both answer with the number of the hand-over (PaymentHandOver), 0 when
// nothing reached the payment app.

#include "platform/foundation/Money.h"
#include "platform/pay/AlipayBridge.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class KMPayment {
public:
    static constexpr const char* kAlipayScheme = "zudozizaraVI";
    static constexpr const char* kAlipayShowURL = "m.alipay.com";
    static constexpr const char* kWeChatMerchantId = "8450617293";
    static constexpr const char* kWeChatApiKey = "Zq4HwN8pLr2TkV6mXc9BsD3fGj7YtK5e";

    struct AlipayMerchant {
        std::string partner;
        std::string seller;
        // PKCS #8, Base64; not shipped in the source: the deployment sets it
        // (CARAPP_ALIPAY_PRIVATE_KEY) or a test does.
        std::string privateKey;
    };
    static const AlipayMerchant& alipayMerchant();
    static void setAlipayMerchant(AlipayMerchant merchant);
    // What a key source answers: the key, or "" and whether a key was made
    // but could not be kept for lack of storage.
    struct AlipayKey {
        std::string privateKey;
        bool storageFull = false;
    };
    // Told instead of paying when the key could not be kept: nothing was
    // handed to Alipay, and the next payment tries again.
    static constexpr const char* kKeyNotKeptText = "存储空间已满，无法保存支付密钥，本次未付款。";
    // Where the private key comes from when the merchant configuration has
    // none: asked when first needed (the first Alipay payment), so that
    // making a key costs nothing before then.
    static void setAlipayKeySource(std::function<AlipayKey()> source);

    // `screen` is the object of the success notification; only its
    // identity is kept.
    // `categoryID` is the order kind the confirmation carries.
    static std::uint64_t payWithAlipay(const std::string& subject, platform::Money price, const std::string& orderNo,
        const std::string& categoryID, const void* screen);
    template <class Screen>
    static std::uint64_t payWithAlipay(const std::string& subject, platform::Money price, const std::string& orderNo,
        const std::string& categoryID, const std::shared_ptr<Screen>& screen)
    {
        return payWithAlipay(subject, price, orderNo, categoryID, static_cast<const void*>(screen.get()));
    }
    static std::uint64_t payWithWeChat(platform::Money price, const std::string& orderNo, const std::string& categoryID);
    // The Alipay app's result for the hand-over `handOver`; without one (the
    // app was restarted meanwhile), for the Alipay hand-over of the order the
    // result names (out_trade_no), or the one that waits when it names none.
    static void answerAlipay(const platform::AlipayBridge::Result& result, std::optional<std::uint64_t> handOver,
        const void* screen);

    // The amount in fen, a whole decimal number.
    static std::string feeInFen(platform::Money price);
    // "%.2f" of the price.
    static std::string amountText(platform::Money price);
};
