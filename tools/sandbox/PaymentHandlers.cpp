/*
 * Handles the app's payment confirmation and the Alipay notice, and both end in Orders::pay, whose
 * empty answer means the order was paid and whose text otherwise becomes the refusal. payProcess
 * finds the user, the order kind and the user's own order, then gates by pay method. An Alipay
 * confirmation succeeds only once a notice has already marked the order paid by Alipay. A WeChat
 * Pay one needs a prepay recorded for that order number and amount. alipayReturnURL checks the
 * trade status and the amount before paying with method "1".
 */
#include "sandbox/PaymentHandlers.h"

#include "sandbox/HandlerChecks.h"
#include "sandbox/Orders.h"
#include "sandbox/WeChatPayService.h"

namespace sandbox::PaymentHandlers {

namespace {

using namespace HandlerChecks;

Reply payProcess(ScenarioState& state, const HandlerRequest& request)
{
    if (!userOf(state, request))
        return unknownUser();
    const Orders::Kind* kind = Orders::kindOf(request.text("CategoryID"));
    if (!kind)
        return Reply::refusal("订单类型错误");
    Json* order = Orders::findOwned(state, *kind, request.text("UserID"), request.text("OrderNo"));
    if (!order)
        return Reply::refusal("订单不存在");
    auto payMethod = request.text("PayMethod");
    // Alipay tells the server itself (AlipayReturnURL.ashx) before the app
    // confirms; a confirmation of an Alipay payment it never told of is not
    // a payment.
    if (payMethod == "1") {
        // Already paid by Alipay: the app confirms again after the notice, and that repeat is
        // answered as success without paying twice.
        if (order->value(kind->statusKey, "") == Orders::kPaid && order->value(kind->payMethodKey, "") == "1")
            return Reply::success("支付成功");
        // Only a still-payable order is refused here; any other Alipay confirmation falls through
        // to Orders::pay, which gives its own refusal.
        if (Orders::isPayable(*kind, *order))
            return Reply::refusal("未收到支付宝的付款通知");
    }
    if (payMethod == "2" && Orders::isPayable(*kind, *order)) {
        auto amount = Orders::amountInFen(*kind, *order);
        // An order whose amount cannot be worked out is treated like one with no matching prepay.
        if (!amount || !WeChatPayService::hasPrepay(state, request.text("OrderNo"), *amount))
            return Reply::refusal("未找到该订单的微信支付");
    }
    auto refusal = Orders::pay(state, *kind, *order, payMethod);
    if (!refusal.empty())
        return Reply::refusal(refusal);
    return Reply::success("支付成功");
}

Reply alipayReturnURL(ScenarioState& state, const HandlerRequest& request)
{
    auto status = request.text("trade_status");
    if (status != "TRADE_SUCCESS" && status != "TRADE_FINISHED")
        return Reply::refusal("交易未成功");
    auto found = Orders::findByNumber(state, request.text("out_trade_no"));
    if (!found.order)
        return Reply::refusal("订单不存在");
    auto amount = Orders::amountInFen(*found.kind, *found.order);
    auto paid = fenOf(request.text("total_fee"));
    // Both sides are compared as whole fen, so the match is exact; a missing or unreadable
    // total_fee is refused like a wrong one.
    if (!amount || !paid || *amount != *paid)
        return Reply::refusal("金额不符");
    // Providers repeat their notices, so an order Alipay already paid answers "success" again
    // without being paid a second time.
    if (found.order->value(found.kind->statusKey, "") == Orders::kPaid && found.order->value(found.kind->payMethodKey, "") == "1")
        return Reply::success("success");
    auto refusal = Orders::pay(state, *found.kind, *found.order, "1");
    if (!refusal.empty())
        return Reply::refusal(refusal);
    return Reply::success("success");
}

}

void registerHandlers(HandlerRegistry& registry)
{
    registry.add("PayProcess.ashx", payProcess);
    registry.add("AlipayReturnURL.ashx", alipayReturnURL);
}

}
