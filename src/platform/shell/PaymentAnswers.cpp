/*
 * Hands a user's payment answer to the WeChat or Alipay client bridge, passes on any return URL
 * the bridge gives to the application as coming from that payment app, and returns the bridge's
 * error text.
 */
#include "platform/shell/PaymentAnswers.h"

#include "platform/pay/AlipayBridge.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/ui/Application.h"

namespace platform::PaymentAnswers {

std::string answerWeChat(int errCode)
{
    auto answered = WeChatBridge::answer(errCode);
    // A payment held no more comes back as failed, and is told why.
    if (!answered.url.empty())
        Application::shared().deliverURL(answered.url, WeChatBridge::kSourceApplication);
    return answered.error;
}

std::string answerAlipay(const std::string& status)
{
    // An empty status is refused before the bridge is reached.
    if (status.empty())
        return "pay alipay wants a result status";
    auto answered = AlipayBridge::answer(status);
    if (!answered.url.empty())
        Application::shared().deliverURL(answered.url, AlipayBridge::kSourceApplication);
    return answered.error;
}

}
