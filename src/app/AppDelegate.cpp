#include "app/AppDelegate.h"

#include "base/FHMessageTool.h"
#include "app/JTHomeVC.h"
#include "base/JTPricesTool.h"
#include "base/KLAccountTool.h"
#include "base/PKNavigationController.h"
#include "base/PKNotifications.h"
#include "base/PKRequestTool.h"
#include "base/PKScreenLinks.h"
#include "services/JTEndorsementsVC.h"
#include "services/JTMyAppealDetailsVC.h"
#include "services/JTTrafficListVC.h"
#include "payment/KMPayment.h"
#include "payment/PaymentHandOver.h"
#include "platform/device/MapSearchServices.h"
#include "platform/device/PushService.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/runtime/Log.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cctype>

using namespace platform;

namespace {

// The push client takes text values; other values of the launch options
// mean nothing to it.
std::map<std::string, std::string> textValues(const std::map<std::string, std::any>& values)
{
    std::map<std::string, std::string> texts;
    for (const auto& [key, value] : values) {
        if (auto text = std::any_cast<std::string>(&value))
            texts[key] = *text;
        else if (auto chars = std::any_cast<const char*>(&value); chars && *chars)
            texts[key] = *chars;
    }
    return texts;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The Alipay app returns through this app's own Alipay scheme with the host
// "safepay"; any other app may open this one with such a host, and that is
// no payment result.
bool isAlipayResult(const URL& url)
{
    return url.host() == "safepay" && equalsIgnoringCase(url.scheme(), KMPayment::kAlipayScheme);
}

// A payment result that `sourceApplication` (empty: an app the phone did not
// name) sent in the place of `payer`.
void logIgnoredResult(const std::string& payer, const std::string& sourceApplication)
{
    Log::write(payer + " result from " + (sourceApplication.empty() ? std::string("an unknown app") : sourceApplication) + " ignored");
}

std::string describeResult(const AlipayBridge::Result& result)
{
    std::string text = "{";
    for (const auto& [key, value] : result)
        text += " " + key + " = " + value + ";";
    return text + " }";
}

}

void AppDelegate::linkScreens()
{
    PKScreenLinks::carViolations = [](const std::shared_ptr<JTMyCarListModel>& car) -> PKScreenLinks::Screen {
        if (!car)
            return nullptr;
        auto violations = std::make_shared<JTEndorsementsVC>(TableViewStyle::Grouped);
        violations->setModel(car);
        violations->setTitle(car->CarNo.str());
        return violations;
    };
    PKScreenLinks::appealDetails = [](const std::shared_ptr<Image>& back,
                                       const std::shared_ptr<JTAppealListModel>& appeal) -> PKScreenLinks::Screen {
        auto detail = std::make_shared<JTMyAppealDetailsVC>(back);
        detail->setTitle("申诉详情");
        detail->setModel(appeal);
        return detail;
    };
    PKScreenLinks::trafficTickets = [](const RecordList<JTTrafficTicketModel>& tickets) -> PKScreenLinks::Screen {
        auto list = std::make_shared<JTTrafficListVC>(Image::named("login_09"));
        list->setTrafficTicketList(tickets);
        return list;
    };
}

bool AppDelegate::didFinishLaunching(const LaunchOptions& launchOptions)
{
    linkScreens();
    window_ = std::make_shared<Window>(Screen::mainBounds());
    makeRootStack();
    window_->setBackgroundColor(Color::white());
    window_->makeKeyAndVisible();

    Application::shared().setStatusBarStyle(StatusBarStyle::LightContent);

    mapManager_ = std::make_shared<MapManager>();
    if (!mapManager_->start(kMapManagerKey, weak_from_this()))
        Log::write("manager start failed!");

    registNotification(launchOptions);
    WeChatBridge::registerApp(kWeChatAppId, kWeChatDescription);
    MapSearchServices::shared().setApiKey(kMapSearchApiKey);

    carNo();
    PricesList();
    ServicePhone();
    if (KLAccountTool::GetAccount())
        UserInfo();
    // Payments made before the app was stopped and not yet confirmed.
    PaymentHandOver::retry();
    return true;
}

void AppDelegate::makeRootStack()
{
    auto home = std::make_shared<JTHomeVC>();
    window_->setRootViewController(std::make_shared<PKNavigationController>(home));
}

void AppDelegate::loginOut()
{
    if (!window_)
        return;
    makeRootStack();
}

void AppDelegate::registNotification(const LaunchOptions& launchOptions)
{
    int types = static_cast<int>(NotificationType::Badge) | static_cast<int>(NotificationType::Sound) | static_cast<int>(NotificationType::Alert);
    PushService::registerForRemoteNotificationTypes(types);
    PushService::setup(textValues(launchOptions), kPushAppKey, kPushChannel, kPushIsProduction);
}

void AppDelegate::carNo()
{
    // Only warms the cache at launch: each area chooser fetches again, and reports a failure, when it opens.
    FHMessageTool::requestAreas();
}

void AppDelegate::PricesList()
{
    JTPricesTool::requestPrices();
}

void AppDelegate::ServicePhone()
{
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    PKRequestTool::requestWithURL("getservicephone.ashx", Params {}, ModelClass<JTCallModel>(),
        [weak](RecordList<JTCallModel> phones, int code) {
            JTPricesTool::fillServicePhone(phones, code);
            // The home screen's rows are all drawn at once, most likely
            // before the number arrives; its service row shows it now.
            auto delegate = weak.lock();
            if (code != 1 || !delegate || !delegate->window_)
                return;
            auto stack = std::dynamic_pointer_cast<NavigationController>(delegate->window_->rootViewController());
            if (!stack)
                return;
            for (const auto& screen : stack->viewControllers())
                if (auto home = std::dynamic_pointer_cast<JTHomeVC>(screen))
                    home->reloadServicePhone();
        },
        // A launch-time fetch: the service row keeps its placeholder and the user is not disturbed.
        nullptr);
}

void AppDelegate::UserInfo()
{
    KLAccountTool::refreshAccount();
}

void AppDelegate::didRegisterForRemoteNotifications(const std::string& deviceToken)
{
    PushService::registerDeviceToken(deviceToken);
}

void AppDelegate::didReceiveRemoteNotification(const platform::UserInfo& userInfo)
{
    PushService::handleRemoteNotification(textValues(userInfo));
}

void AppDelegate::didReceiveRemoteNotification(const platform::UserInfo& userInfo, const std::function<void(BackgroundFetchResult)>& completionHandler)
{
    PushService::handleRemoteNotification(textValues(userInfo));
    if (completionHandler)
        completionHandler(BackgroundFetchResult::NewData);
}

// The oldest form does not say which app opened this one: a payment result
// through it is nobody's answer.
bool AppDelegate::handleOpenURL(const std::string& url)
{
    return takeWeChatURL(url, {});
}

void AppDelegate::handOverToAlipay(const std::string& url)
{
    // The payment in progress takes its result itself; this one is called
    // when there is none (the app was stopped meanwhile): the result answers
    // the Alipay hand-over the app recorded, if one waits.
    AlipayBridge::processOrderWithPaymentResult(url, [](const AlipayBridge::Result& result) {
        Log::write("result = " + describeResult(result));
        KMPayment::answerAlipay(result, std::nullopt, nullptr);
    });
}

bool AppDelegate::openURL(const std::string& url, const std::string& sourceApplication)
{
    URL parsed(url);
    Log::write(parsed.host());
    takeAlipayResult(url, sourceApplication);
    return takeWeChatURL(url, sourceApplication);
}

bool AppDelegate::openURL(const std::string& url, const OpenURLOptions& options)
{
    std::string source;
    if (auto found = options.find(kSourceApplicationKey); found != options.end()) {
        if (auto text = std::any_cast<std::string>(&found->second))
            source = *text;
    }
    takeWeChatURL(url, source);
    takeAlipayResult(url, source);
    return true;
}

// Any app may open this one with a payment result URL; the phone tells
// which app did. A result is taken only from the payment app it is the
// answer of: another app's "success" would confirm a payment nobody made,
// and would take the place of the real answer.
void AppDelegate::takeAlipayResult(const std::string& url, const std::string& sourceApplication)
{
    if (!isAlipayResult(URL(url)))
        return;
    if (sourceApplication == AlipayBridge::kSourceApplication)
        handOverToAlipay(url);
    else
        logIgnoredResult("Alipay", sourceApplication);
}

bool AppDelegate::takeWeChatURL(const std::string& url, const std::string& sourceApplication)
{
    if (URL(url).host() == "pay" && sourceApplication != WeChatBridge::kSourceApplication) {
        logIgnoredResult("WeChat", sourceApplication);
        return WeChatBridge::handleOpenURL(url, nullptr);
    }
    return WeChatBridge::handleOpenURL(url, weak_from_this().lock());
}

void AppDelegate::willResignActive()
{
    MapManager::willBackGround();
}

void AppDelegate::didBecomeActive()
{
    MapManager::didForeGround();
}

void AppDelegate::willEnterForeground()
{
    PaymentHandOver::retry();
}

void AppDelegate::onResp(const WeChatBaseResp& response)
{
    if (response.type != WeChatBaseResp::Type::Pay)
        return;
    // Any app can open this one with a result URL: a result means something
    // only as the answer to the order handed to WeChat, and only once. A
    // success is told once the server has confirmed it.
    // The returnKey names the prepay the answer is of, when WeChat gives one.
    if (response.errCode == 0) {
        if (!PaymentHandOver::succeed(PaymentHandOver::App::WeChat, std::nullopt, static_cast<const ApplicationDelegate*>(this), response.returnKey))
            Log::write("WeChat result for no waiting payment ignored");
        return;
    }
    if (!PaymentHandOver::end(PaymentHandOver::App::WeChat, std::nullopt, response.returnKey)) {
        Log::write("WeChat result for no waiting payment ignored");
        return;
    }
    switch (response.errCode) {
    case -1:
        HUD::showError("支付结果: 失败!");
        break;
    case -3:
        HUD::showError("发送失败");
        break;
    case -4:
        HUD::showError("授权失败");
        break;
    case -5:
        Log::write("微信不支持");
        HUD::showError("微信不支持");
        break;
    default:
        // -2 is the user's own cancel; other codes are not payment outcomes.
        break;
    }
}
