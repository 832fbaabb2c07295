#include "platform/pay/AlipayBridge.h"

#include "platform/foundation/URL.h"
#include "platform/pay/StandInClient.h"
#include "platform/runtime/ProcessState.h"

namespace platform {

namespace {
struct AlipayState {
    std::vector<AlipayBridge::Order> orders;
    AlipayBridge::Callback pending;
    std::string standIn;
    // The payment the Alipay app holds until its user answers it: the
    // stand-in's number of it ("local" when played here), its order number
    // and the scheme to return with.
    std::string waiting;
    std::string waitingOrderNo;
    std::string waitingScheme;
    // An answer of that payment went out and its reply did not come back:
    // the stand-in may have taken it.
    bool answerUnknown = false;
};

AlipayState& alipayState()
{
    static Global<AlipayState> s("Alipay");
    return *s;
}

void clearWaiting()
{
    alipayState().waiting.clear();
    alipayState().waitingOrderNo.clear();
    alipayState().waitingScheme.clear();
    alipayState().answerUnknown = false;
}

void takeUpAlipay(const StandInClient::Payment& payment)
{
    clearWaiting();
    alipayState().waiting = payment.payment;
    alipayState().waitingOrderNo = payment.orderNo;
    alipayState().waitingScheme = payment.scheme;
}

// Whether the Alipay app holds the payment of `orderNo` ("": any).
bool alipayHolds(const std::string& orderNo)
{
    const auto& s = alipayState();
    return !s.waiting.empty() && (orderNo.empty() || s.waitingOrderNo.empty() || s.waitingOrderNo == orderNo);
}

}

std::string AlipayBridge::orderNumberIn(const std::string& orderString)
{
    static const std::string mark = "out_trade_no=\"";
    auto start = orderString.find(mark);
    if (start == std::string::npos)
        return {};
    start += mark.size();
    auto end = orderString.find('"', start);
    return end == std::string::npos ? std::string() : orderString.substr(start, end - start);
}

void AlipayBridge::setStandIn(std::string url)
{
    auto waiting = StandInClient::waitingPayments(url);
    setStandIn(std::move(url), waiting);
}

void AlipayBridge::setStandIn(std::string url, const std::vector<StandInClient::Payment>& waiting)
{
    alipayState().standIn = std::move(url);
    clearWaiting();
    for (const auto& payment : waiting) {
        if (payment.app == "alipay")
            takeUpAlipay(payment);
    }
}

void AlipayBridge::payOrder(const std::string& orderString, const std::string& scheme, Callback callback)
{
    auto& s = alipayState();
    s.orders.push_back({ orderString, scheme });
    s.pending = std::move(callback);
    clearWaiting();
    if (s.standIn.empty()) {
        s.waiting = "local";
    } else {
        StandInClient::Failure error;
        auto payment = StandInClient::handOver(
            s.standIn + "alipay/pay", { { "order", orderString }, { "scheme", scheme }, { "device", StandInClient::deviceID() } }, error);
        if (!payment) {
            // Not known to have reached the Alipay app: nothing to answer.
            if (!error.isKnown())
                return;
            // The Alipay app could not be opened: its SDK answers 6002.
            Callback failed = std::move(s.pending);
            s.pending = nullptr;
            if (failed)
                failed({ { "resultStatus", "6002" }, { "memo", error.text }, { "result", "" } });
            return;
        }
        s.waiting = *payment;
    }
    s.waitingOrderNo = orderNumberIn(orderString);
    s.waitingScheme = scheme;
}

AlipayBridge::Answer AlipayBridge::answer(const std::string& status)
{
    auto& s = alipayState();
    if (s.waiting.empty())
        return { {}, "Alipay is not waiting for a payment (the app sent it none)" };
    auto orderNo = s.waitingOrderNo;
    auto scheme = s.waitingScheme;
    auto answered = status;
    std::string note;
    if (!s.standIn.empty()) {
        StandInClient::Failure error;
        auto reply = StandInClient::answer(s.standIn, s.waiting, status, error);
        if (!reply) {
            if (error.kind != StandInClient::Failure::Kind::Gone) {
                // Still in progress; a reply that did not come back leaves
                // its outcome to be asked.
                if (!error.isKnown())
                    s.answerUnknown = true;
                return { {}, error.text };
            }
            // The stand-in holds it no more (closed elsewhere): the Alipay
            // app returns with a failure, so the app stops waiting for it.
            clearWaiting();
            return { resultURL("4000", scheme, orderNo), "Alipay: " + error.text };
        }
        answered = reply->answer;
        if (!reply->orderNo.empty())
            orderNo = reply->orderNo;
        if (!reply->message.empty())
            note = "Alipay: " + reply->message;
    }
    clearWaiting();
    return { resultURL(answered, scheme, orderNo), note };
}

StandInClient::Closing AlipayBridge::closePayment(const std::string& orderNo)
{
    using Closing = StandInClient::Closing;
    auto& s = alipayState();
    if (alipayHolds(orderNo)) {
        auto closing = StandInClient::close(s.standIn, s.waiting);
        if (closing == Closing::Unknown)
            return closing;
        // A payment paid meanwhile keeps its callback: its result is on its way.
        if (closing != Closing::Paid)
            s.pending = nullptr;
        clearWaiting();
        return closing;
    }
    return StandInClient::closeAskingFirst(s.standIn, "alipay", orderNo);
}

StandInClient::Outcome AlipayBridge::outcomeOf(const std::string& orderNo)
{
    using Outcome = StandInClient::Outcome;
    auto& s = alipayState();
    bool held = alipayHolds(orderNo);
    if (held && !s.answerUnknown)
        return Outcome::Waiting;
    if (s.standIn.empty() || orderNo.empty())
        return held ? Outcome::Waiting : Outcome::Unknown;
    std::optional<StandInClient::Payment> found;
    auto outcome = StandInClient::askOutcome(s.standIn, "alipay", orderNo, found);
    switch (outcome) {
    case Outcome::Waiting:
        // Its answer never arrived, or it was handed over by a hand-over
        // whose reply did not come back: its user answers it now.
        if (held || s.waiting.empty())
            takeUpAlipay(*found);
        break;
    case Outcome::Paid:
    case Outcome::NotPaid:
        // Settled by the caller: no result will come back for it.
        if (held) {
            clearWaiting();
            s.pending = nullptr;
        }
        break;
    case Outcome::Unknown: break;
    }
    return outcome;
}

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
    // The callback runs once: a second result URL for the same payment goes
    // to the fallback, as after a restart.
    Callback callback = std::move(alipayState().pending);
    alipayState().pending = nullptr;
    if (callback)
        callback(result);
    else if (fallback)
        fallback(result);
}

const std::vector<AlipayBridge::Order>& AlipayBridge::orders() { return alipayState().orders; }
bool AlipayBridge::hasPaymentInProgress() { return !alipayState().waiting.empty(); }
const std::string& AlipayBridge::waitingOrderNo() { return alipayState().waitingOrderNo; }

std::string AlipayBridge::resultURL(const std::string& status, const std::string& scheme, const std::string& orderNo)
{
    std::string chosen = scheme;
    if (chosen.empty() && !alipayState().orders.empty())
        chosen = alipayState().orders.back().scheme;
    if (chosen.empty())
        chosen = "alipayreturn";
    std::string result = orderNo.empty() ? std::string() : "out_trade_no=\"" + orderNo + "\"&success=\"" + (status == "9000" ? "true" : "false") + "\"";
    return chosen + "://safepay/?resultStatus=" + URL::percentEncode(status) + "&memo=&result=" + URL::percentEncode(result);
}

void AlipayBridge::reset() { alipayState() = {}; }

}
