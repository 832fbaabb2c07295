#include "platform/pay/AlipayBridge.h"

#include "platform/foundation/URL.h"
#include "platform/runtime/ProcessState.h"

namespace platform {

namespace {
struct AlipayState {
    std::vector<AlipayBridge::Order> orders;
    AlipayBridge::Callback pending;
    // Whether the order of the payment in progress passed the check.
    bool pendingRefused = false;
    // The last order given, until its user answers it; whether it passed.
    bool awaitingAnswer = false;
    bool awaitingRefused = false;
};

AlipayBridge::OrderCheck& orderCheck()
{
    static Global<AlipayBridge::OrderCheck> check("Alipay order check");
    return *check;
}

AlipayBridge::PaymentObserver& paymentObserver()
{
    static Global<AlipayBridge::PaymentObserver> observer("Alipay payment observer");
    return *observer;
}

AlipayState& alipayState()
{
    static Global<AlipayState> s("Alipay");
    return *s;
}
}

void AlipayBridge::payOrder(const std::string& orderString, const std::string& scheme, Callback callback)
{
    alipayState().orders.push_back({ orderString, scheme });
    alipayState().pending = std::move(callback);
    alipayState().pendingRefused = orderCheck() && !orderCheck()(orderString);
    alipayState().awaitingAnswer = true;
    alipayState().awaitingRefused = alipayState().pendingRefused;
}

std::string AlipayBridge::answer(const std::string& status)
{
    if (alipayState().awaitingAnswer) {
        alipayState().awaitingAnswer = false;
        if (status == "9000" && !alipayState().awaitingRefused && paymentObserver())
            paymentObserver()(alipayState().orders.back().orderString);
    }
    return resultURL(status);
}

void AlipayBridge::setOrderCheck(OrderCheck check) { orderCheck() = std::move(check); }
void AlipayBridge::setPaymentObserver(PaymentObserver observer) { paymentObserver() = std::move(observer); }

void AlipayBridge::processOrderWithPaymentResult(const std::string& text, Callback fallback)
{
    URL url(text);
    Result result;
    std::map<std::string, int> seen;
    for (auto& [name, value] : URL::formPairs(url.query())) {
        if (name == "resultStatus" || name == "memo" || name == "result") {
            result[name] = std::move(value);
            // Two statuses in one URL: which one is the result? Neither.
            if (++seen[name] > 1)
                return;
        }
    }
    for (const char* key : { "resultStatus", "memo", "result" })
        result[key];
    // A refused order is never paid, whatever the driver says.
    if (alipayState().pending && alipayState().pendingRefused)
        result["resultStatus"] = "4000";
    // The callback runs once: a second result URL for the same payment goes
    // to the fallback, as after a restart.
    Callback callback = std::move(alipayState().pending);
    alipayState().pending = nullptr;
    alipayState().pendingRefused = false;
    if (callback)
        callback(result);
    else if (fallback)
        fallback(result);
}

const std::vector<AlipayBridge::Order>& AlipayBridge::orders() { return alipayState().orders; }
bool AlipayBridge::hasPaymentInProgress() { return static_cast<bool>(alipayState().pending); }

std::string AlipayBridge::resultURL(const std::string& status, const std::string& scheme)
{
    std::string chosen = scheme;
    if (chosen.empty() && !alipayState().orders.empty())
        chosen = alipayState().orders.back().scheme;
    if (chosen.empty())
        chosen = "alipayreturn";
    return chosen + "://safepay/?resultStatus=" + URL::percentEncode(status) + "&memo=&result=";
}

void AlipayBridge::reset()
{
    alipayState() = {};
    orderCheck() = nullptr;
    paymentObserver() = nullptr;
}

}
