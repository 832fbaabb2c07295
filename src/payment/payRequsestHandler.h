#pragma once
// The WeChat Pay unified order, made from the device: the order parameters
// signed with MD5 and the merchant's API key go to the unified-order service
// as XML; a reply with a valid signature and a prepay id becomes the signed
// app pay request for the WeChat client. `debugInfo` gathers an account of
// the exchange for the log; the merchant key never enters it.

#include <map>
#include <optional>
#include <string>

class payRequsestHandler {
public:
    using Dictionary = std::map<std::string, std::string>;

    static constexpr const char* kDeviceInfo = "APP-001";
    static constexpr const char* kTradeType = "APP";
    static constexpr const char* kBody = "Quelvo订单支付";
    static constexpr const char* kNotifyURL = "http://wxpay.weixin.qq.com/pub_v2/pay/notify.v2.php";
    static constexpr const char* kClientIP = "196.168.1.1";
    static constexpr const char* kDefaultUnifiedOrderURL = "https://api.mch.weixin.qq.com/pay/unifiedorder";

    // The service's address; tests and staging point it elsewhere.
    static const std::string& unifiedOrderURL();
    static void setUnifiedOrderURL(std::string url);

    bool init(const std::string& appId, const std::string& mchId);
    void setKey(const std::string& key) { spkey_ = key; }
    void setMoney(const std::string& money) { money_ = money; }
    void setOrderNo(const std::string& orderNo) { orderNo_ = orderNo; }

    // The signed app pay request (seven entries), or nothing.
    std::optional<Dictionary> sendPay_demo();
    std::optional<std::string> sendPrepay(const Dictionary& parameters);
    std::string genPackage(const Dictionary& parameters);
    // The log and `debugInfo` show the signed text with the key as "***".
    std::string createMd5Sign(const Dictionary& dictionary);
    // The account so far; the handler starts a new one.
    std::string getDebugifo();

    const std::string& payUrl() const { return payUrl_; }
    const std::string& appid() const { return appid_; }
    const std::string& mchid() const { return mchid_; }
    const std::string& money() const { return money_; }
    const std::string& orderNo() const { return orderNo_; }

    // "&", "<" and ">" as entities, so a value cannot open or close elements.
    static std::string escapeXML(const std::string& text);

private:
    std::string payUrl_;
    std::string debugInfo_;
    std::string appid_;
    std::string mchid_;
    std::string spkey_;
    std::string money_;
    std::string orderNo_;
};
