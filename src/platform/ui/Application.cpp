/*
 * Keeps the single application object. Launch, URL, push and lifecycle events are passed on to the
 * delegate, while the state, opened URLs, scheme answers and push registrations are recorded for
 * later reading. shared() registers a reset with ProcessState on its first call, so these records
 * can be cleared between runs. Each delivery copies the delegate pointer before calling it.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/ProcessState.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// Returns the lower-cased text before the first colon: "TEL:123" gives "tel". A URL with no colon,
// or with the colon first, gives an empty scheme.
std::string schemeOf(const std::string& url)
{
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

}

Application& Application::shared()
{
    static Application application;
    // Registered once, on the first call. The registered callback resets this same static object.
    [[maybe_unused]] static const bool registered = ProcessState::add("application", [] { application.reset(); });
    return application;
}

std::shared_ptr<Window> Application::lastWindow() const { return windows_.empty() ? nullptr : windows_.back(); }

std::shared_ptr<Window> Application::keyWindow() const { return Window::keyWindow(); }

void Application::addWindow(std::shared_ptr<Window> window)
{
    if (window && std::find(windows_.begin(), windows_.end(), window) == windows_.end())
        windows_.push_back(std::move(window));
}

bool Application::launch(const LaunchOptions& launchOptions)
{
    // The copy keeps the delegate alive through its callbacks, even if one of them calls
    // setDelegate.
    auto delegate = delegate_;
    // Without a delegate, launch counts as successful. The state becomes Active whatever
    // didFinishLaunching returns.
    bool launched = delegate ? delegate->didFinishLaunching(launchOptions) : true;
    state_ = ApplicationState::Active;
    if (delegate)
        delegate->didBecomeActive();
    return launched;
}

bool Application::deliverURL(const std::string& url, const std::string& sourceApplication)
{
    auto delegate = delegate_;
    return delegate && delegate->openURL(url, sourceApplication);
}

void Application::deliverDeviceToken(const std::string& deviceToken)
{
    if (auto delegate = delegate_)
        delegate->didRegisterForRemoteNotifications(deviceToken);
}

void Application::deliverRegistrationError(const std::string& error)
{
    if (auto delegate = delegate_)
        delegate->didFailToRegisterForRemoteNotifications(error);
}

void Application::deliverRemoteNotification(const UserInfo& userInfo)
{
    if (auto delegate = delegate_)
        delegate->didReceiveRemoteNotification(userInfo);
}

void Application::enterBackground()
{
    // A second call does nothing. willResignActive runs before the state changes and
    // didEnterBackground runs after it.
    if (state_ == ApplicationState::Background)
        return;
    auto delegate = delegate_;
    if (delegate)
        delegate->willResignActive();
    state_ = ApplicationState::Background;
    if (delegate)
        delegate->didEnterBackground();
}

void Application::enterForeground()
{
    // Only a backgrounded app comes back. From Inactive, before launch, this does nothing.
    if (state_ != ApplicationState::Background)
        return;
    auto delegate = delegate_;
    if (delegate)
        delegate->willEnterForeground();
    state_ = ApplicationState::Active;
    if (delegate)
        delegate->didBecomeActive();
}

void Application::terminate()
{
    if (auto delegate = delegate_)
        delegate->willTerminate();
    // The loop may not turn again: what it would have written goes now.
    UserDefaults::standard().writePendingChanges();
}

bool Application::canOpenURL(const std::string& url) const
{
    std::string scheme = schemeOf(url);
    if (scheme.empty())
        return false;
    // An override is checked first, so setCanOpenScheme("http", false) makes "http:" URLs fail.
    if (auto it = schemeOverrides_.find(scheme); it != schemeOverrides_.end())
        return it->second;
    // Without an override only these four schemes open, so "mailto:x" gives false.
    return scheme == "tel" || scheme == "telprompt" || scheme == "http" || scheme == "https";
}

bool Application::openURL(const std::string& url)
{
    if (!canOpenURL(url))
        return false;
    // Only URLs that pass canOpenURL are recorded.
    openedURLs_.push_back(url);
    return true;
}

// The appended colon lets schemeOf lower-case the name, so "Weixin" is stored as "weixin" and
// matches canOpenURL's lookup. An empty name gives an empty key, which canOpenURL never looks up.
void Application::setCanOpenScheme(const std::string& scheme, bool canOpen) { schemeOverrides_[schemeOf(scheme + ":")] = canOpen; }

void Application::registerForRemoteNotifications(int types) { remoteRegistrations_.push_back(types); }

void Application::reset()
{
    delegate_.reset();
    windows_.clear();
    openedURLs_.clear();
    schemeOverrides_.clear();
    remoteRegistrations_.clear();
    state_ = ApplicationState::Inactive;
    statusBarStyle_ = StatusBarStyle::Default;
}

}
