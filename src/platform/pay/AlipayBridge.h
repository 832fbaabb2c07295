#pragma once
// The Alipay client bridge. A paying screen hands the bridge a signed order
// string and its return URL scheme with a callback; the Alipay app later
// returns to this app through a URL whose host is "safepay", which the app
// hands back to the bridge. The result goes to the callback of the payment in
// progress; with none (the app was restarted meanwhile) it goes to the
// fallback callback given with the URL.
//
// There is no Alipay app here. With a stand-in set (setStandIn), the Alipay
// app is a service of the local operator server, reached over HTTP: the
// order goes there and is kept there (also across a restart of the app or
// of the server), the stand-in checks it (the merchant's signature, the
// amount the server bills), and the user answers it with answer(status),
// which the stand-in passes on: on "9000" for an order it took, it tells
// the merchant's server (a notice signed with a key of its own) before the
// Alipay app returns. Without a stand-in (tests of screens) the Alipay app
// is played here, in memory, and takes every order.
//
// A call whose reply does not come back (too late, or unreadable) leaves
// what the bridge holds as it was: a hand-over may have reached the Alipay
// app, an answer may have been taken. The stand-in is asked again
// (outcomeOf, closePayment, the next answer) before anything is told.

#include "platform/pay/StandInClient.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

class AlipayBridge {
public:
    // The application that opens this app with Alipay's results.
    static constexpr const char* kSourceApplication = "com.alipay.iphoneclient";

    using Result = std::map<std::string, std::string>; // resultStatus, memo, result
    using Callback = std::function<void(const Result&)>;

    struct Order {
        std::string orderString;
        std::string scheme;
    };

    // The order number an order string (or a result that repeats it) names:
    // its out_trade_no="...", or "" when it names none.
    static std::string orderNumberIn(const std::string& orderString);

    // The stand-in's address ("http://127.0.0.1:<port>/payment-apps/"); an
    // empty one plays the Alipay app in memory. Asks the stand-in what it
    // still holds, so that a payment handed over before a restart can be
    // answered. Kept until reset().
    static void setStandIn(std::string url);
    // The same with what the stand-ins still hold already asked
    // (StandInClient::waitingPayments), for both apps at once.
    static void setStandIn(std::string url, const std::vector<StandInClient::Payment>& waiting);

    // Hands the order to the Alipay app. One it refuses is answered at once
    // with "6002" (the SDK's "cannot reach Alipay"). When its stand-in's
    // reply does not come back, whether it holds the order is not known:
    // nothing is answered, no payment is in progress, and the callback
    // stays for the order should the Alipay app turn out to hold it.
    static void payOrder(const std::string& orderString, const std::string& scheme, Callback callback);
    // A URL that names a result key twice is unreadable and ignored.
    static void processOrderWithPaymentResult(const std::string& url, Callback fallback);

    // The Alipay app's user answers the payment it holds. `url` is what the
    // Alipay app returns to this app with (its result carries the order
    // number: out_trade_no="..."), or `error` says why nothing was answered.
    // A payment the stand-in holds no more (closed elsewhere) has both: the
    // failure the app returns with, and why; one answered before (an answer
    // whose reply did not come back) returns with the answer recorded then,
    // and says so. An answer whose reply does not come back leaves the
    // payment in progress, its outcome unknown until asked again.
    struct Answer {
        std::string url;
        std::string error;
    };
    static Answer answer(const std::string& status);
    // The app gives up the payment of order `orderNo` at the Alipay app,
    // which can then no longer be paid; "" for whatever it holds. A payment
    // the bridge does not hold (handed over before a restart, or by a
    // hand-over whose reply did not come back) is looked up at the stand-in.
    static StandInClient::Closing closePayment(const std::string& orderNo = {});
    // What became of the payment of order `orderNo`: one the Alipay app
    // holds and whose user has not answered is Waiting without asking;
    // otherwise its stand-in is asked. A payment found waiting there that
    // the bridge did not hold is taken up, to be answered; one found
    // answered or closed is held no more. Unknown without a stand-in.
    static StandInClient::Outcome outcomeOf(const std::string& orderNo);

    static const std::vector<Order>& orders();
    // Whether the Alipay app holds a payment its user has not answered.
    static bool hasPaymentInProgress();
    // The order number of that payment, "" when none.
    static const std::string& waitingOrderNo();
    // The URL the Alipay app returns with: "<scheme>://safepay/?resultStatus=<status>&memo=&result=",
    // the result carrying out_trade_no="<orderNo>" when one is given.
    static std::string resultURL(const std::string& status, const std::string& scheme = "", const std::string& orderNo = "");
    static void reset();
};

}
