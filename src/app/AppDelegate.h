#pragma once
// The application delegate. At launch it builds the window with the one
// navigation stack on a home screen, starts the outside services (first map
// service, push client, WeChat bridge, second map service) and prefetches
// what other screens read later: the traffic-administration areas, the
// prices, the service phone and, when a user is signed in, the fresh user
// record. Those four requests show nothing and fail silently.
//
// Afterwards it receives what the system hands the app: the push token and
// notifications, the URLs through which the payment apps return, the WeChat
// client's payment result (PaymentHandOver confirms a payment to the server
// whichever screen is showing), and the trips to the background and back. It
// also puts a fresh home screen at the window's root when the user logs out.

#include "base/PKAppRoot.h"
#include "base/PKConfig.h"
#include "platform/device/MapManager.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

// The options the newer form of the URL hand-over carries.
using OpenURLOptions = std::map<std::string, std::any>;

// What a background fetch for a remote notification found.
enum class BackgroundFetchResult { NewData, NoData, Failed };

class AppDelegate : public platform::ApplicationDelegate
    , public platform::MapManagerDelegate
    , public platform::WeChatApiDelegate
    , public PKAppRoot
    , public std::enable_shared_from_this<AppDelegate> {
public:
    // Compiled-in configuration.
    static constexpr const char* kMapManagerKey = "Fh8rK2mQ7xT4nB9wL3cV6pZ1";
    static constexpr const char* kPushAppKey = "5c8e1a47b2f93d06e4a7c1b8";
    static constexpr const char* kPushChannel = "Publish channel";
    static constexpr bool kPushIsProduction = false;
    static constexpr const char* kWeChatAppId = ::kWeChatAppId;
    static constexpr const char* kWeChatDescription = "payWinxin";
    static constexpr const char* kMapSearchApiKey = "0b6e2f9d41c87a35e9d0f4b2a6c81e73";

    // Application delegate.
    bool didFinishLaunching(const platform::LaunchOptions& launchOptions) override;
    void didRegisterForRemoteNotifications(const std::string& deviceToken) override;
    void didReceiveRemoteNotification(const platform::UserInfo& userInfo) override;
    void didReceiveRemoteNotification(const platform::UserInfo& userInfo, const std::function<void(BackgroundFetchResult)>& completionHandler);
    bool handleOpenURL(const std::string& url) override;
    bool openURL(const std::string& url, const std::string& sourceApplication) override;
    // The form newer systems call; the options name the app that opened
    // this one under kSourceApplicationKey.
    bool openURL(const std::string& url, const OpenURLOptions& options);
    static constexpr const char* kSourceApplicationKey = "UIApplicationOpenURLOptionsSourceApplicationKey";
    void willResignActive() override;
    void didBecomeActive() override;
    void didEnterBackground() override { }
    // Sends again the payment confirmations that failed.
    void willEnterForeground() override;
    void willTerminate() override { }

    // WeChat response delegate.
    void onResp(const platform::WeChatBaseResp& response) override;

    void registNotification(const platform::LaunchOptions& launchOptions);
    // The prefetches of the launch.
    void carNo();
    void PricesList();
    void ServicePhone();
    void UserInfo();
    // A new home screen on a new stack at the window's root; the old stack
    // and every screen on it go away.
    void loginOut() override;
    // Fills in the links through which lower subsystems open screens of
    // higher ones (PKScreenLinks). The launch does it; so does whatever runs
    // screens without a launch, as the app tester does.
    static void linkScreens();

    const std::shared_ptr<platform::Window>& window() const { return window_; }
    const std::shared_ptr<platform::MapManager>& mapManager() const { return mapManager_; }

private:
    void makeRootStack();
    void handOverToAlipay(const std::string& url);
    void takeAlipayResult(const std::string& url, const std::string& sourceApplication);
    bool takeWeChatURL(const std::string& url, const std::string& sourceApplication);

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::MapManager> mapManager_;
};
