#pragma once
// The application object: it holds the app delegate and the visible
// windows, hands the delegate what the system delivers (launch, incoming
// URLs, push registration and notifications, going to the background and
// back), and records what the app asks of the system (URLs opened, push
// registration, status bar style) so tests and the shell can read it.
// reset() forgets everything between tests.

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Window;

using LaunchOptions = std::map<std::string, std::any>;
using UserInfo = std::map<std::string, std::any>;

enum class StatusBarStyle { Default, LightContent };

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(const LaunchOptions& launchOptions) { return true; }
    // By default an incoming URL goes to handleOpenURL.
    virtual bool openURL(const std::string& url, const std::string& sourceApplication) { return handleOpenURL(url); }
    virtual bool handleOpenURL(const std::string& url) { return false; }
    virtual void didRegisterForRemoteNotifications(const std::string& deviceToken) { }
    virtual void didFailToRegisterForRemoteNotifications(const std::string& error) { }
    virtual void didReceiveRemoteNotification(const UserInfo& userInfo) { }
    virtual void willResignActive() { }
    virtual void didEnterBackground() { }
    virtual void willEnterForeground() { }
    virtual void didBecomeActive() { }
    virtual void willTerminate() { }
};

enum class ApplicationState { Active, Inactive, Background };

class Application {
public:
    static Application& shared();

    // The application keeps its delegate alive (nothing else holds it).
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    // Windows in the order they became visible; the application holds them.
    const std::vector<std::shared_ptr<Window>>& windows() const { return windows_; }
    std::shared_ptr<Window> lastWindow() const;
    std::shared_ptr<Window> keyWindow() const;
    void addWindow(std::shared_ptr<Window> window);

    // What the system delivers to the app.
    bool launch(const LaunchOptions& launchOptions = {});
    bool deliverURL(const std::string& url, const std::string& sourceApplication = {});
    void deliverDeviceToken(const std::string& deviceToken);
    void deliverRegistrationError(const std::string& error);
    void deliverRemoteNotification(const UserInfo& userInfo);
    void enterBackground();
    void enterForeground();
    void terminate();
    ApplicationState state() const { return state_; }

    // What the app asks of the system. openURL opens "tel:", "telprompt:",
    // "http:" and "https:" URLs and schemes a test declared openable, records
    // each URL it opens and returns whether it did.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    // Declares whether URLs of a scheme open ("weixin": another app is
    // installed), overriding the built-in answer.
    void setCanOpenScheme(const std::string& scheme, bool canOpen);

    void registerForRemoteNotifications(int types);
    const std::vector<int>& remoteNotificationRegistrations() const { return remoteRegistrations_; }

    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false) { statusBarStyle_ = style; }

    // Drops the delegate, windows and every record (test teardown).
    void reset();

private:
    Application() = default;

    std::shared_ptr<ApplicationDelegate> delegate_;
    std::vector<std::shared_ptr<Window>> windows_;
    std::vector<std::string> openedURLs_;
    std::map<std::string, bool> schemeOverrides_;
    std::vector<int> remoteRegistrations_;
    ApplicationState state_ = ApplicationState::Inactive;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
};

}
