#include "server/PaymentNotices.h"

#include "server/HandlerChecks.h"
#include "server/Orders.h"
#include "server/PaymentApps.h"
#include "server/WeChatPayService.h"

#include <stdexcept>

namespace server::PaymentNotices {

namespace {

constexpr Collection kHandedToAlipay = Collection::AlipayOrders;
constexpr Collection kNotices = Collection::PaymentNotices;

using HandlerChecks::textOf;

// What the user is told of money a payment app took that the server could
// not keep, and that went back to where it came from.
constexpr const char* kReturnedTopUpMessage = "充值将超出账户余额上限，款项已退回原支付账户";
constexpr const char* kReturnedRefundMessage = "订单已取消，款项已退回原支付账户";
constexpr const char* kReturnedTwiceMessage = "订单已支付，重复的款项已退回原支付账户";

}

std::string roomRefusal(ScenarioState& state, const Orders::Found& found)
{
    if (found.kind != &Orders::deposits())
        return {};
    auto user = state.userWithID(textOf(*found.order, found.kind->userKey));
    if (!user)
        return HandlerChecks::kUnknownUser;
    return Orders::topUpRefusal(state, *user, Orders::amountInFen(*found.kind, *found.order).value_or(0),
        textOf(*found.order, found.kind->numberKey));
}

void paymentEnded(ScenarioState& state, const std::string& orderNo)
{
    auto found = Orders::findByNumber(state, orderNo);
    if (found.kind == &Orders::deposits() && Orders::isPayable(*found.kind, *found.order) && !PaymentApps::holds(state, orderNo))
        Orders::close(state, *found.kind, found.order);
}

void topUpHandedOver(ScenarioState& state, const std::string& orderNo)
{
    auto found = Orders::findByNumber(state, orderNo);
    if (found.kind != &Orders::deposits())
        return;
    for (auto& other : state.records(found.kind->collection).ownedBy(textOf(*found.order, found.kind->userKey))) {
        auto number = textOf(*other, found.kind->numberKey);
        if (number != orderNo && Orders::isPayable(*found.kind, *other) && !PaymentApps::holds(state, number))
            Orders::close(state, *found.kind, other);
    }
}

std::string messageOf(const Json& notice)
{
    return textOf(notice, "Message");
}

std::string handToAlipay(ScenarioState& state, const std::string& orderNo, std::int64_t fen)
{
    auto found = Orders::findByNumber(state, orderNo);
    if (!found.order)
        return "订单不存在";
    if (!Orders::isPayable(*found.kind, *found.order))
        return "订单当前不能支付";
    if (Orders::amountInFen(*found.kind, *found.order) != fen)
        return "订单金额不符";
    if (auto refusal = roomRefusal(state, found); !refusal.empty())
        return refusal;
    state.records(kHandedToAlipay).append({ { "out_trade_no", orderNo }, { "total_fee", std::to_string(fen) } });
    return {};
}

bool wasHandedTo(ScenarioState& state, const std::string& payMethod, const std::string& orderNo, std::int64_t fen)
{
    if (payMethod == kWeChat)
        return WeChatPayService::hasPrepay(state, orderNo, fen);
    if (payMethod != kAlipay)
        return false;
    for (const auto& order : state.records(kHandedToAlipay).ownedBy(orderNo)) {
        if (textOf(*order, "total_fee") == std::to_string(fen))
            return true;
    }
    return false;
}

std::optional<Json> noticeOf(ScenarioState& state, const std::string& payMethod, const std::string& orderNo)
{
    for (auto& notice : state.records(kNotices).ownedBy(orderNo)) {
        if (textOf(*notice, "PayMethod") == payMethod)
            return std::move(*notice);
    }
    return std::nullopt;
}

bool wasRefunded(const Json& notice)
{
    return textOf(notice, "Outcome") == "refunded";
}

bool wasReturned(const Json& notice)
{
    return textOf(notice, "Outcome") == "returned";
}

std::string accept(ScenarioState& state, const std::string& payMethod, const std::string& tradeNo, const std::string& orderNo, std::int64_t fen)
{
    if (tradeNo.empty() || orderNo.empty())
        return "通知不完整";
    auto notices = state.records(kNotices);
    for (const auto& record : notices.ownedBy(orderNo)) {
        const Json& notice = *record;
        if (textOf(notice, "PayMethod") != payMethod)
            continue;
        // A provider repeats its notice until it hears that it was taken:
        // the same trade told again was taken before and changes nothing.
        if (textOf(notice, "TradeNo") == tradeNo && textOf(notice, "Fee") == HandlerChecks::yuanText(fen))
            return {};
        return "重复的通知";
    }
    for (const auto& notice : notices.findAll("TradeNo", tradeNo)) {
        if (textOf(*notice, "PayMethod") == payMethod)
            return "重复的通知";
    }
    if (!wasHandedTo(state, payMethod, orderNo, fen))
        return "该订单未以此方式下单或金额不符";
    auto found = Orders::findByNumber(state, orderNo);
    if (!found.order)
        return "订单不存在";
    auto amount = Orders::amountInFen(*found.kind, *found.order);
    if (!amount || *amount != fen)
        return "金额不符";
    auto user = state.userWithID(textOf(*found.order, found.kind->userKey));
    if (!user)
        return HandlerChecks::kUnknownUser;

    // Money the provider took is never left nowhere: it pays the order, or
    // goes to the owner's wallet, or, where the wallet cannot hold it (the
    // balance bound, a balance that cannot be read), back to the payer at
    // the provider. The notice is taken in every case.
    std::string outcome = "paid";
    std::string message;
    bool isTopUp = found.kind == &Orders::deposits();
    auto cannotHold = [](const std::string& refusal) { return refusal == Orders::kBalanceTooLarge || refusal == Orders::kUnreadableBalance; };
    if (Orders::isPayable(*found.kind, *found.order)) {
        auto refusal = Orders::pay(state, *found.kind, found.order, payMethod);
        if (isTopUp && cannotHold(refusal)) {
            // The money went back: the top-up is over, unpaid, and no
            // longer holds room under the bound.
            Orders::close(state, *found.kind, found.order);
            outcome = "returned";
            message = kReturnedTopUpMessage;
        } else if (!refusal.empty()) {
            return refusal;
        }
    } else {
        // The user paid; the order cannot take it any more.
        bool cancelled = textOf(*found.order, found.kind->statusKey) != Orders::kPaid;
        try {
            Orders::addWalletRecord(state, user, cancelled ? "订单已取消，款项退回" : "订单重复支付，款项退回", found.kind->category, fen);
            outcome = "refunded";
        } catch (const std::invalid_argument& refused) {
            if (!cannotHold(refused.what()))
                throw;
            outcome = "returned";
            message = cancelled ? kReturnedRefundMessage : kReturnedTwiceMessage;
        }
    }
    if (outcome == "returned")
        PaymentApps::recordReturned(state, payMethod == kAlipay ? "alipay" : "wechat", orderNo, tradeNo, message);
    notices.append({ { "PayMethod", payMethod }, { "OrderNo", orderNo }, { "TradeNo", tradeNo },
        { "Fee", HandlerChecks::yuanText(fen) }, { "Outcome", outcome }, { "Message", message }, { "Time", HandlerChecks::now(state) } });
    return {};
}

}
