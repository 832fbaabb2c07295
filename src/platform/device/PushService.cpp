/*
 * Records push-service calls in one process-wide State so they can be read back: the registered
 * types, the setup arguments, the device token and each handled notification in arrival order.
 * Nothing here sends or receives anything. The getters return references into that shared state.
 */
#include "platform/device/PushService.h"

#include "platform/runtime/ProcessState.h"

namespace platform {

namespace {
struct State {
    int types = 0;
    bool setUp = false;
    PushService::Setup setup;
    std::string token;
    std::vector<PushService::UserInfo> notifications;
};

State& state()
{
    static Global<State> s("push service");
    return *s;
}
}

void PushService::registerForRemoteNotificationTypes(int types, const std::vector<std::string>&)
{
    // The list argument is ignored, and a later call overwrites the types.
    state().types = types;
}

void PushService::setup(const std::map<std::string, std::string>& launchOptions, const std::string& appKey,
    const std::string& channel, bool isProduction)
{
    // Once set, setUp stays true; each call replaces the saved arguments.
    state().setUp = true;
    state().setup = { launchOptions, appKey, channel, isProduction };
}

void PushService::registerDeviceToken(const std::string& token) { state().token = token; }
// Notifications only accumulate; nothing here removes them.
void PushService::handleRemoteNotification(const UserInfo& userInfo) { state().notifications.push_back(userInfo); }
int PushService::registeredTypes() { return state().types; }
bool PushService::isSetUp() { return state().setUp; }
const PushService::Setup& PushService::setupGiven() { return state().setup; }
const std::string& PushService::deviceToken() { return state().token; }
const std::vector<PushService::UserInfo>& PushService::notifications() { return state().notifications; }

}
