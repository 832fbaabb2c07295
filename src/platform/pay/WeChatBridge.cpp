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

void WeChatBridge::setStandIn(std::string url, const Json& waiting)
{
    auto& s = weChatState();
    s.standIn = std::move(url);
    s.waiting.clear();
    s.waitingPrepayId.clear();
    for (const auto& payment : waiting) {
        if (payment.value("app", "") != "wechat")
            continue;
        s.waiting = payment.value("payment", "");
        s.waitingPrepayId = payment.value("prepayId", "");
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
        StandInClient::Failure error;
        auto reply = StandInClient::post(s.standIn + "wechat/pay",
            { { "appid", request.appId }, { "partnerid", request.partnerId }, { "prepayid", request.prepayId },
                { "noncestr", request.nonceStr }, { "timestamp", std::to_string(request.timeStamp) }, { "package", request.package },
                { "sign", request.sign }, { "device", StandInClient::deviceID() } },
            error);
        if (!reply)
            return false;
        s.waiting = reply->value("payment", "");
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
    if (!s.standIn.empty()) {
        StandInClient::Failure error;
        auto reply = StandInClient::post(
            s.standIn + "answer", { { "payment", s.waiting }, { "answer", std::to_string(errCode) }, { "device", StandInClient::deviceID() } }, error);
        if (!reply) {
            if (!error.gone)
                return { {}, error.text };
            // Held no more (answered elsewhere, or closed): the WeChat app
            // returns with a failure, so the app stops waiting for it.
            auto prepayId = s.waitingPrepayId;
            s.waiting.clear();
            s.waitingPrepayId.clear();
            return { resultURL(-1, prepayId), "WeChat: " + error.text };
        }
        auto text = reply->value("answer", std::to_string(errCode));
        answered = resultCode(text).value_or(-1);
        returnKey = reply->value("prepayId", s.waitingPrepayId);
    }
    s.waiting.clear();
    s.waitingPrepayId.clear();
    return { resultURL(answered, returnKey), {} };
}

StandInClient::Closing WeChatBridge::closePayment()
{
    auto& s = weChatState();
    if (s.waiting.empty())
        return StandInClient::Closing::Closed;
    auto closing = StandInClient::close(s.standIn, s.waiting);
    if (closing == StandInClient::Closing::Unreachable)
        return closing;
    s.waiting.clear();
    s.waitingPrepayId.clear();
    return closing;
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
bool WeChatBridge::isInstalled() { return weChatState().installed; }
void WeChatBridge::reset() { weChatState() = {}; }

}
