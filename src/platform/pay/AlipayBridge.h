#pragma once
// The Alipay client bridge. A paying screen hands the bridge a signed order
// string and its return URL scheme with a callback; the Alipay app later
// returns to this app through a URL whose host is "safepay", which the app
// hands back to the bridge. The result goes to the callback of the payment in
// progress; with none (the app was restarted meanwhile) it goes to the
// fallback callback given with the URL. There is no Alipay app here: orders
// are recorded, and the user of the stand-in answers the order it holds with
// `answer(status)`, which gives the URL the Alipay app returns with. With an
// order check set, the stand-in refuses, as Alipay would, an order string
// that fails it: whatever is answered, the result is "4000". A payment
// observer hears of the order the user paid ("9000" answered for an order
// that passed the check) before the app does, as Alipay tells the
// merchant's server on its own. A result URL alone (any app may open one)
// pays nothing and tells the observer nothing.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

class AlipayBridge {
public:
    using Result = std::map<std::string, std::string>; // resultStatus, memo, result
    using Callback = std::function<void(const Result&)>;

    struct Order {
        std::string orderString;
        std::string scheme;
    };

    using OrderCheck = std::function<bool(const std::string& orderString)>;
    // The check of each order string's signature; none (the default, and
    // after reset) accepts every order. reset() also forgets the observer.
    static void setOrderCheck(OrderCheck check);
    using PaymentObserver = std::function<void(const std::string& orderString)>;
    static void setPaymentObserver(PaymentObserver observer);

    static void payOrder(const std::string& orderString, const std::string& scheme, Callback callback);
    // A URL that names a result key twice is unreadable and ignored.
    static void processOrderWithPaymentResult(const std::string& url, Callback fallback);

    // The stand-in's user answers the order awaiting an answer: "9000" pays
    // it (the observer hears of it once), anything else leaves it unpaid.
    // Returns resultURL(status).
    static std::string answer(const std::string& status);

    static const std::vector<Order>& orders();
    static bool hasPaymentInProgress();
    // The URL the Alipay app returns with: "<scheme>://safepay/?resultStatus=<status>&memo=&result=".
    static std::string resultURL(const std::string& status, const std::string& scheme = "");
    static void reset();
};

}
