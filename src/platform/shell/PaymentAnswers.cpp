#include "platform/shell/PaymentAnswers.h"

#include "platform/pay/AlipayBridge.h"
#include "platform/pay/WeChatBridge.h"
#include "platform/ui/Application.h"

namespace platform::PaymentAnswers {

std::string answerWeChat(int errCode)
{
    auto answered = WeChatBridge::answer(errCode);
    if (!answered.error.empty())
        return answered.error;
    Application::shared().deliverURL(answered.url, WeChatBridge::kSourceApplication);
    return {};
}

std::string answerAlipay(const std::string& status)
{
    if (status.empty())
        return "pay alipay wants a result status";
    auto answered = AlipayBridge::answer(status);
    if (!answered.error.empty())
        return answered.error;
    Application::shared().deliverURL(answered.url, AlipayBridge::kSourceApplication);
    return {};
}

}
