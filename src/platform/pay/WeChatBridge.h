#pragma once
// The WeChat client bridge. The app registers its application id at launch,
// sends pay requests to the WeChat app, and hands every URL it is opened with
// back to the bridge, which turns a payment result URL into a pay response for
// the response delegate.
//
// There is no WeChat app here. With a stand-in set (setStandIn), the WeChat
// app is a service of the local operator server, reached over HTTP: the pay
// request goes there and is kept there (also across a restart), the stand-in
// checks it (application id, merchant, signature, prepay id), and the user
// answers it with answer(code), which the stand-in passes on: on 0 for a
// request it took, WeChat Pay tells the merchant's server (a notice signed
// with a key of its own) before the WeChat app returns. Without a stand-in
// (tests of screens) the WeChat app is played here, in memory.
//
// A call whose reply does not come back (too late, or unreadable) leaves
// what the bridge holds as it was: a request may have reached the WeChat
// app, an answer may have been taken. The stand-in is asked again
// (outcomeOf, closePayment, the next answer) before anything is told.

#include "platform/pay/StandInClient.h"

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
    std::string appId, partnerId, prepayId, nonceStr, package, sign;
    unsigned int timeStamp = 0;
};

class WeChatApiDelegate {
public:
    virtual ~WeChatApiDelegate() = default;
    virtual void onResp(const WeChatBaseResp& response) = 0;
};

class WeChatBridge {
public:
    // The application that opens this app with WeChat's results.
    static constexpr const char* kSourceApplication = "com.tencent.xin";

    // The stand-in's address ("http://127.0.0.1:<port>/payment-apps/"); an
    // empty one plays the WeChat app in memory. Asks the stand-in what it
    // still holds. Kept until reset().
    static void setStandIn(std::string url);
    // The same with what the stand-ins still hold already asked
    // (StandInClient::waitingPayments), for both apps at once.
    static void setStandIn(std::string url, const std::vector<StandInClient::Payment>& waiting);
    static bool registerApp(const std::string& appId, const std::string& description);
    // Answers yes for a URL of the registered app id (its scheme, in any
    // case); a pay result URL ("<appid>://pay/?ret=<code>") becomes a pay
    // response for the delegate when its one code is a small integer.
    static bool handleOpenURL(const std::string& url, const std::shared_ptr<WeChatApiDelegate>& delegate);
    // Answers false when the request did not reach the WeChat app (it is not
    // installed, no app id is registered, or it refused the request); true
    // when it holds it (isWaiting()), and when whether it does is not known
    // (its stand-in's reply did not come back: nothing waits then).
    static bool sendReq(const WeChatPayReq& request);

    // The WeChat app's user answers the request it holds. `url` is what the
    // WeChat app returns to this app with (its returnKey is the prepay id
    // when a stand-in answered), or `error` says why nothing was answered.
    // A payment the stand-in holds no more (closed elsewhere) has both: the
    // failure the app returns with, and why; one answered before (an answer
    // whose reply did not come back) returns with the answer recorded then,
    // and says so. An answer whose reply does not come back leaves the
    // request waiting, its outcome unknown until asked again.
    struct Answer {
        std::string url;
        std::string error;
    };
    static Answer answer(int errCode);
    // The app gives up the request of prepay `prepayId` at the WeChat app,
    // which can then no longer be paid; "" for whatever it holds. A request
    // the bridge does not hold is looked up at the stand-in.
    static StandInClient::Closing closePayment(const std::string& prepayId = {});
    // What became of the request of prepay `prepayId`, as
    // AlipayBridge::outcomeOf tells it of an order.
    static StandInClient::Outcome outcomeOf(const std::string& prepayId);

    static const std::string& registeredAppId();
    static const std::string& registeredDescription();
    static const std::vector<WeChatPayReq>& sentRequests();
    // Every URL handed to handleOpenURL, in order, whether the bridge took it
    // or not.
    static const std::vector<std::string>& handledURLs();
    static std::string resultURL(int errCode, const std::string& returnKey = "");
    // Whether the WeChat app holds a pay request its user has not answered.
    static bool isWaiting();
    // The prepay id of that request, "" when none.
    static const std::string& waitingPrepayId();
    static void setInstalled(bool installed);
    static void reset();
};

}
