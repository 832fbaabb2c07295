#include "server/PaymentHandlers.h"

#include "server/AlipayKeys.h"
#include "server/HandlerChecks.h"
#include "server/Orders.h"
#include "server/PaymentApps.h"
#include "server/PaymentNotices.h"

namespace server::PaymentHandlers {

namespace {

using namespace HandlerChecks;

Reply providerConfirmation(ScenarioState& state, const Orders::Kind& kind, const Json& order, const std::string& payMethod)
{
    auto notice = PaymentNotices::noticeOf(state, payMethod, order.value(kind.numberKey, ""));
    if (!notice) {
        if (order.value(kind.statusKey, "") == Orders::kPaid)
            return Reply::refusal("订单已支付");
        return Reply::refusal(payMethod == PaymentNotices::kAlipay ? "未收到支付宝的付款通知" : "未收到微信支付的付款通知");
    }
    // The payment is settled either way: the money went back to the wallet
    // or to the payer, which the answer says in its own words.
    if (PaymentNotices::wasReturned(*notice))
        return Reply::success(PaymentNotices::messageOf(*notice));
    if (PaymentNotices::wasRefunded(*notice)) {
        bool cancelled = order.value(kind.statusKey, "") != Orders::kPaid;
        return Reply::success(cancelled ? PaymentNotices::kRefundedMessage : PaymentNotices::kRefundedTwiceMessage);
    }
    return Reply::success("支付成功");
}

Reply payProcess(ScenarioState& state, const HandlerRequest& request)
{
    if (!userOf(state, request))
        return unknownUser();
    const Orders::Kind* kind = Orders::kindOf(request.text("CategoryID"));
    if (!kind)
        return Reply::refusal("订单类型错误");
    auto order = Orders::findOwned(state, *kind, request.text("UserID"), request.text("OrderNo"));
    if (!order)
        return Reply::refusal("订单不存在");
    auto payMethod = request.text("PayMethod");
    // The provider tells the server itself; the app's word is no payment.
    if (payMethod == PaymentNotices::kAlipay || payMethod == PaymentNotices::kWeChat)
        return providerConfirmation(state, *kind, *order, payMethod);
    auto refusal = Orders::pay(state, *kind, order, payMethod);
    if (!refusal.empty())
        return Reply::refusal(refusal);
    // Paid from the wallet: what still waits for it at a payment app (handed
    // over by another phone of the account, say) would pay it twice.
    PaymentApps::closeWaitingFor(state, request.text("OrderNo"));
    return Reply::success("支付成功");
}

Reply alipayReturnURL(ScenarioState& state, const HandlerRequest& request)
{
    if (state.alipayNoticeKey.empty() || !AlipayKeys::isNoticeSignedBy(request.form, state.alipayNoticeKey))
        return Reply::refusal("签名错误");
    auto status = request.text("trade_status");
    if (status != "TRADE_SUCCESS" && status != "TRADE_FINISHED")
        return Reply::refusal("交易未成功");
    auto paid = fenOf(request.text("total_fee"));
    if (!paid || *paid <= 0)
        return Reply::refusal("金额不符");
    auto refusal = PaymentNotices::accept(state, PaymentNotices::kAlipay, request.text("trade_no"), request.text("out_trade_no"), *paid);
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
