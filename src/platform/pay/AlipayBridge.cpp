#include "platform/pay/AlipayBridge.h"

#include "platform/foundation/URL.h"

namespace platform {

namespace {
struct State {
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
    static AlipayBridge::OrderCheck check;
    return check;
}

AlipayBridge::PaymentObserver& paymentObserver()
{
    static AlipayBridge::PaymentObserver observer;
    return observer;
}

State& state()
{
    static State s;
    return s;
}
}

void AlipayBridge::payOrder(const std::string& orderString, const std::string& scheme, Callback callback)
{
    state().orders.push_back({ orderString, scheme });
    state().pending = std::move(callback);
    state().pendingRefused = orderCheck() && !orderCheck()(orderString);
    state().awaitingAnswer = true;
    state().awaitingRefused = state().pendingRefused;
}

std::string AlipayBridge::answer(const std::string& status)
{
    if (state().awaitingAnswer) {
        state().awaitingAnswer = false;
        if (status == "9000" && !state().awaitingRefused && paymentObserver())
            paymentObserver()(state().orders.back().orderString);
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
    if (state().pending && state().pendingRefused)
        result["resultStatus"] = "4000";
    // The callback runs once: a second result URL for the same payment goes
    // to the fallback, as after a restart.
    Callback callback = std::move(state().pending);
    state().pending = nullptr;
    state().pendingRefused = false;
    if (callback)
        callback(result);
    else if (fallback)
        fallback(result);
}

const std::vector<AlipayBridge::Order>& AlipayBridge::orders() { return state().orders; }
bool AlipayBridge::hasPaymentInProgress() { return static_cast<bool>(state().pending); }

std::string AlipayBridge::resultURL(const std::string& status, const std::string& scheme)
{
    std::string chosen = scheme;
    if (chosen.empty() && !state().orders.empty())
        chosen = state().orders.back().scheme;
    if (chosen.empty())
        chosen = "alipayreturn";
    return chosen + "://safepay/?resultStatus=" + URL::percentEncode(status) + "&memo=&result=";
}

void AlipayBridge::reset()
{
    state() = {};
    orderCheck() = nullptr;
    paymentObserver() = nullptr;
}

}
