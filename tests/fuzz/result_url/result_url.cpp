// A URL another app opens this app with: handed to the WeChat and the Alipay
// bridges as the application delegate hands them, with and without a payment
// in progress.

#include "platform/foundation/URL.h"
#include "platform/pay/AlipayBridge.h"
#include "platform/pay/WeChatBridge.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace platform;

namespace {
class Delegate : public WeChatApiDelegate {
public:
    void onResp(const WeChatBaseResp& response) override { last = response; }
    WeChatBaseResp last;
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string url(reinterpret_cast<const char*>(data), size);
    WeChatBridge::reset();
    AlipayBridge::reset();
    WeChatBridge::registerApp("wx0123456789abcdef", "payWinxin");
    auto delegate = std::make_shared<Delegate>();
    WeChatBridge::handleOpenURL(url, delegate);

    // Without a payment in progress the result goes to the fallback; with one,
    // to the paying screen's callback.
    int results = 0;
    AlipayBridge::processOrderWithPaymentResult(url, [&](const AlipayBridge::Result&) { ++results; });
    AlipayBridge::payOrder("partner=\"1\"", "zudozizaraVI", [&](const AlipayBridge::Result&) { ++results; });
    AlipayBridge::processOrderWithPaymentResult(url, [&](const AlipayBridge::Result&) { ++results; });
    WeChatBridge::reset();
    AlipayBridge::reset();
    return 0;
}
