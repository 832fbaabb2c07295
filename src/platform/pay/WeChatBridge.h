#pragma once
// The WeChat client bridge. The app registers its application id at launch,
// sends pay requests to the WeChat app, and hands every URL it is opened with
// back to the bridge, which turns a payment result URL into a pay response for
// the response delegate. There is no WeChat app here: the pay request is
// recorded, and the user of the stand-in answers the request it holds with
// `answer(code)`, which gives the URL the WeChat app returns with. A payment
// observer hears of the request the user paid (code 0) before the app does,
// as WeChat Pay tells the merchant's server on its own; a result URL alone
// (any app may open one) pays nothing and tells the observer nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct WeChatBaseResp {
    enum class Type { Pay, Other };
    Type type = Type::Other;
    int errCode = 0;
    std::string errStr;
    std::string returnKey;
};

struct WeChatPayReq {
    std::string partnerId, prepayId, nonceStr, package, sign;
    unsigned int timeStamp = 0;
};

class WeChatApiDelegate {
public:
    virtual ~WeChatApiDelegate() = default;
    virtual void onResp(const WeChatBaseResp& response) = 0;
};

class WeChatBridge {
public:
    static bool registerApp(const std::string& appId, const std::string& description);
    // Answers yes for a URL of the registered app id (its scheme, in any
    // case); a pay result URL ("<appid>://pay/?ret=<code>") becomes a pay
    // response for the delegate when its one code is a small integer.
    static bool handleOpenURL(const std::string& url, const std::shared_ptr<WeChatApiDelegate>& delegate);
    // Answers whether the request reached the WeChat app (it is installed and
    // the app id is registered).
    static bool sendReq(const WeChatPayReq& request);

    using PaymentObserver = std::function<void(const WeChatPayReq& request)>;
    // Kept until reset().
    static void setPaymentObserver(PaymentObserver observer);
    // The stand-in's user answers the request awaiting an answer: 0 pays it
    // (the observer hears of it once). Returns resultURL(code).
    static std::string answer(int errCode);

    static const std::string& registeredAppId();
    static const std::string& registeredDescription();
    static const std::vector<WeChatPayReq>& sentRequests();
    // Every URL handed to handleOpenURL, in order, whether the bridge took it
    // or not.
    static const std::vector<std::string>& handledURLs();
    static std::string resultURL(int errCode);
    static void setInstalled(bool installed);
    static bool isInstalled();
    static void reset();
};

}
