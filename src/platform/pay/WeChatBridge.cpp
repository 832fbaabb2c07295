#include "platform/pay/WeChatBridge.h"

#include "platform/foundation/URL.h"
#include "platform/foundation/Text.h"
#include "platform/pay/StandInClient.h"
#include "platform/runtime/ProcessState.h"

#include <cctype>

namespace platform {

namespace {
struct WeChatState {
    std::string appId, description;
    std::vector<WeChatPayReq> sent;
    std::vector<std::string> handled;
    bool installed = true;
    std::string standIn;
    // The request the WeChat app holds until its user answers it: the
    // stand-in's number of it ("local" when played here) and its prepay id.
    std::string waiting;
    std::string waitingPrepayId;
    // An answer of that request went out and its reply did not come back:
    // the stand-in may have taken it.
    bool answerUnknown = false;
};

WeChatState& weChatState()
{
    static Global<WeChatState> s("WeChat Pay");
    return *s;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The one value of `name` in a query; nothing when it is missing or given
// twice (which of two codes would be the result?).
std::optional<std::string> onlyValue(const std::string& query, const std::string& name)
{
    std::optional<std::string> found;
    for (auto& [key, value] : URL::formPairs(query)) {
        if (key != name)
            continue;
        if (found)
            return std::nullopt;
        found = std::move(value);
    }
    return found;
}

// A result code: an optional minus and at most six digits, nothing else.
// "4294967296" is not 0 but unreadable.
std::optional<int> resultCode(const std::string& text)
{
    std::size_t digits = text.size();
    std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    digits -= start;
    if (digits == 0 || digits > 6)
        return std::nullopt;
    int value = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return start ? -value : value;
}

void clearWeChatWaiting()
{
    weChatState().waiting.clear();
    weChatState().waitingPrepayId.clear();
    weChatState().answerUnknown = false;
}

void takeUpWeChat(const StandInClient::Payment& payment)
{
    clearWeChatWaiting();
    weChatState().waiting = payment.payment;
    weChatState().waitingPrepayId = payment.prepayId;
}

// Whether the WeChat app holds the request of `prepayId` ("": any).
bool weChatHolds(const std::string& prepayId)
{
    const auto& s = weChatState();
    return !s.waiting.empty() && (prepayId.empty() || s.waitingPrepayId.empty() || s.waitingPrepayId == prepayId);
}
}

bool WeChatBridge::registerApp(const std::string& appId, const std::string& description)
{
    weChatState().appId = appId;
    weChatState().description = description;
    return !appId.empty();
}

bool WeChatBridge::handleOpenURL(const std::string& text, const std::shared_ptr<WeChatApiDelegate>& delegate)
{
    weChatState().handled.push_back(text);
    URL url(text);
    if (weChatState().appId.empty() || !equalsIgnoringCase(url.scheme(), weChatState().appId))
        return false;
    if (url.host() != "pay")
        return true;
    // The URL is this app's, but a result that cannot be read exactly is no
    // result at all.
    auto code = onlyValue(url.query(), "ret");
    auto errCode = code ? resultCode(*code) : std::nullopt;
    if (!errCode)
        return true;
    WeChatBaseResp response;
    response.type = WeChatBaseResp::Type::Pay;
    response.errCode = *errCode;
    response.returnKey = onlyValue(url.query(), "returnKey").value_or("");
    if (delegate)
        delegate->onResp(response);
    return true;
}

void WeChatBridge::setStandIn(std::string url)
{
    auto waiting = StandInClient::waitingPayments(url);
    setStandIn(std::move(url), waiting);
}

void WeChatBridge::setStandIn(std::string url, const std::vector<StandInClient::Payment>& waiting)
{
    weChatState().standIn = std::move(url);
    clearWeChatWaiting();
    for (const auto& payment : waiting) {
        if (payment.app == "wechat")
            takeUpWeChat(payment);
    }
}

bool WeChatBridge::sendReq(const WeChatPayReq& request)
{
    auto& s = weChatState();
    if (!s.installed || s.appId.empty())
        return false;
    if (s.standIn.empty()) {
        s.waiting = "local";
    } else {
        clearWeChatWaiting();
        StandInClient::Failure error;
        auto payment = StandInClient::handOver(s.standIn + "wechat/pay",
            { { "appid", request.appId }, { "partnerid", request.partnerId }, { "prepayid", request.prepayId },
                { "noncestr", request.nonceStr }, { "timestamp", std::to_string(request.timeStamp) }, { "package", request.package },
                { "sign", request.sign }, { "device", StandInClient::deviceID() } },
            error);
        // Whether it reached the WeChat app is not known: nothing waits.
        if (!payment)
            return !error.isKnown();
        s.waiting = *payment;
    }
    s.sent.push_back(request);
    s.waitingPrepayId = request.prepayId;
    return true;
}

WeChatBridge::Answer WeChatBridge::answer(int errCode)
{
    auto& s = weChatState();
    if (s.waiting.empty())
        return { {}, "WeChat is not waiting for a payment (the app sent it none)" };
    int answered = errCode;
    std::string returnKey;
    std::string note;
    if (!s.standIn.empty()) {
        StandInClient::Failure error;
        auto reply = StandInClient::answer(s.standIn, s.waiting, std::to_string(errCode), error);
        if (!reply) {
            if (error.kind != StandInClient::Failure::Kind::Gone) {
                // Still waiting; a reply that did not come back leaves its
                // outcome to be asked.
                if (!error.isKnown())
                    s.answerUnknown = true;
                return { {}, error.text };
            }
            // Held no more (closed elsewhere): the WeChat app returns with a
            // failure, so the app stops waiting for it.
            auto prepayId = s.waitingPrepayId;
            clearWeChatWaiting();
            return { resultURL(-1, prepayId), "WeChat: " + error.text };
        }
        answered = resultCode(reply->answer).value_or(-1);
        returnKey = reply->prepayId.empty() ? s.waitingPrepayId : reply->prepayId;
        if (!reply->message.empty())
            note = "WeChat: " + reply->message;
    }
    clearWeChatWaiting();
    return { resultURL(answered, returnKey), note };
}

StandInClient::Closing WeChatBridge::closePayment(const std::string& prepayId)
{
    using Closing = StandInClient::Closing;
    auto& s = weChatState();
    if (weChatHolds(prepayId)) {
        auto closing = StandInClient::close(s.standIn, s.waiting);
        if (closing != Closing::Unknown)
            clearWeChatWaiting();
        return closing;
    }
    return StandInClient::closeAskingFirst(s.standIn, "wechat", prepayId);
}

StandInClient::Outcome WeChatBridge::outcomeOf(const std::string& prepayId)
{
    using Outcome = StandInClient::Outcome;
    auto& s = weChatState();
    bool held = weChatHolds(prepayId);
    if (held && !s.answerUnknown)
        return Outcome::Waiting;
    if (s.standIn.empty() || prepayId.empty())
        return held ? Outcome::Waiting : Outcome::Unknown;
    std::optional<StandInClient::Payment> found;
    auto outcome = StandInClient::askOutcome(s.standIn, "wechat", prepayId, found);
    // Found waiting: its answer never arrived, or it was handed over by a
    // request whose reply did not come back; its user answers it now.
    // Found answered or closed: settled by the caller, no result comes back.
    if (outcome == Outcome::Waiting && (held || s.waiting.empty()))
        takeUpWeChat(*found);
    else if ((outcome == Outcome::Paid || outcome == Outcome::NotPaid) && held)
        clearWeChatWaiting();
    return outcome;
}

const std::string& WeChatBridge::registeredAppId() { return weChatState().appId; }
const std::string& WeChatBridge::registeredDescription() { return weChatState().description; }
const std::vector<WeChatPayReq>& WeChatBridge::sentRequests() { return weChatState().sent; }
const std::vector<std::string>& WeChatBridge::handledURLs() { return weChatState().handled; }

std::string WeChatBridge::resultURL(int errCode, const std::string& returnKey)
{
    return weChatState().appId + "://pay/?returnKey=" + URL::percentEncode(returnKey) + "&ret=" + std::to_string(errCode);
}

bool WeChatBridge::isWaiting() { return !weChatState().waiting.empty(); }
const std::string& WeChatBridge::waitingPrepayId() { return weChatState().waitingPrepayId; }
void WeChatBridge::setInstalled(bool installed) { weChatState().installed = installed; }
void WeChatBridge::reset() { weChatState() = {}; }

}
