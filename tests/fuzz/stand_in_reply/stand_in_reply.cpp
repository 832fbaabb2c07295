// A reply body from the payment apps' stand-ins, read by the reader of each
// of their routes as the client bridges read them: none throws, a reader
// that takes the reply gives what its route promises (a payment's number,
// an app the phone has, a status there is), and one that does not says why.
// What the list of waiting payments gives is taken up by both bridges.

#include "platform/pay/AlipayBridge.h"
#include "platform/pay/StandInClient.h"
#include "platform/pay/WeChatBridge.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace platform;

namespace {

void expectWhy(const StandInClient::Failure& failure)
{
    if (failure.text.empty())
        __builtin_trap();
}

void expectPayment(const StandInClient::Payment& payment)
{
    if (payment.payment.empty() || (payment.app != "alipay" && payment.app != "wechat"))
        __builtin_trap();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view body(reinterpret_cast<const char*>(data), size);
    StandInClient::Failure failure;

    if (auto payment = StandInClient::readHandOver(body, failure)) {
        if (payment->empty())
            __builtin_trap();
    } else {
        expectWhy(failure);
    }
    if (!StandInClient::readAnswer(body, failure))
        expectWhy(failure);
    if (!StandInClient::readClose(body, failure))
        expectWhy(failure);
    if (auto status = StandInClient::readStatus(body, failure)) {
        expectPayment(*status);
        if (StandInClient::outcomeOf(*status) == StandInClient::Outcome::Unknown)
            __builtin_trap();
    } else {
        expectWhy(failure);
    }
    if (auto waiting = StandInClient::readWaiting(body, failure)) {
        for (const auto& payment : *waiting)
            expectPayment(payment);
        AlipayBridge::setStandIn("http://127.0.0.1:1/payment-apps/", *waiting);
        WeChatBridge::setStandIn("http://127.0.0.1:1/payment-apps/", *waiting);
        AlipayBridge::reset();
        WeChatBridge::reset();
    } else {
        expectWhy(failure);
    }
    return 0;
}
