#include "platform/pay/WeChatBridge.h"

#include "platform/foundation/URL.h"
#include "platform/foundation/Text.h"

namespace platform {

namespace {
struct State {
    std::string appId, description;
    std::vector<WeChatPayReq> sent;
    std::vector<std::string> handled;
    bool installed = true;
};

State& state()
{
    static State s;
    return s;
}
}

bool WeChatBridge::registerApp(const std::string& appId, const std::string& description)
{
    state().appId = appId;
    state().description = description;
    return !appId.empty();
}

bool WeChatBridge::handleOpenURL(const std::string& text, const std::shared_ptr<WeChatApiDelegate>& delegate)
{
    state().handled.push_back(text);
    URL url(text);
    if (state().appId.empty() || url.scheme() != state().appId)
        return false;
    if (url.host() != "pay")
        return true;
    auto items = url.queryItems();
    WeChatBaseResp response;
    response.type = WeChatBaseResp::Type::Pay;
    response.errCode = static_cast<int>(integerValue(items["ret"]));
    response.returnKey = items["returnKey"];
    if (delegate)
        delegate->onResp(response);
    return true;
}

bool WeChatBridge::sendReq(const WeChatPayReq& request)
{
    if (!state().installed || state().appId.empty())
        return false;
    state().sent.push_back(request);
    return true;
}

const std::string& WeChatBridge::registeredAppId() { return state().appId; }
const std::string& WeChatBridge::registeredDescription() { return state().description; }
const std::vector<WeChatPayReq>& WeChatBridge::sentRequests() { return state().sent; }
const std::vector<std::string>& WeChatBridge::handledURLs() { return state().handled; }

std::string WeChatBridge::resultURL(int errCode)
{
    return state().appId + "://pay/?returnKey=&ret=" + std::to_string(errCode);
}

void WeChatBridge::setInstalled(bool installed) { state().installed = installed; }
bool WeChatBridge::isInstalled() { return state().installed; }
void WeChatBridge::reset() { state() = {}; }

}
