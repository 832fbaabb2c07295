#include "platform/pay/WeChatBridge.h"

#include "platform/foundation/URL.h"
#include "platform/foundation/Text.h"
#include "platform/runtime/ProcessState.h"

#include <cctype>

namespace platform {

namespace {
struct WeChatState {
    std::string appId, description;
    std::vector<WeChatPayReq> sent;
    std::vector<std::string> handled;
    bool installed = true;
    // The last request sent, until its user answers it.
    bool awaitingAnswer = false;
    WeChatBridge::PaymentObserver observer;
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

bool WeChatBridge::sendReq(const WeChatPayReq& request)
{
    if (!weChatState().installed || weChatState().appId.empty())
        return false;
    weChatState().sent.push_back(request);
    weChatState().awaitingAnswer = true;
    return true;
}

void WeChatBridge::setPaymentObserver(PaymentObserver observer) { weChatState().observer = std::move(observer); }

std::string WeChatBridge::answer(int errCode)
{
    if (weChatState().awaitingAnswer) {
        weChatState().awaitingAnswer = false;
        if (errCode == 0 && weChatState().observer)
            weChatState().observer(weChatState().sent.back());
    }
    return resultURL(errCode);
}

const std::string& WeChatBridge::registeredAppId() { return weChatState().appId; }
const std::string& WeChatBridge::registeredDescription() { return weChatState().description; }
const std::vector<WeChatPayReq>& WeChatBridge::sentRequests() { return weChatState().sent; }
const std::vector<std::string>& WeChatBridge::handledURLs() { return weChatState().handled; }

std::string WeChatBridge::resultURL(int errCode)
{
    return weChatState().appId + "://pay/?returnKey=&ret=" + std::to_string(errCode);
}

bool WeChatBridge::isWaiting() { return weChatState().awaitingAnswer; }
void WeChatBridge::setInstalled(bool installed) { weChatState().installed = installed; }
bool WeChatBridge::isInstalled() { return weChatState().installed; }
void WeChatBridge::reset() { weChatState() = {}; }

}
