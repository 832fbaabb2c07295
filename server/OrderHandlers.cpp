/*
 * Registers the three order-list handlers, each bound to its kind's collection and paged through
 * usersPage, and the cancellation handler, which checks the user, the category, ownership and
 * unpaid status in that order before it closes the order and any payment-app wait for its number.
 */
#include "server/OrderHandlers.h"

#include "server/HandlerChecks.h"
#include "server/Orders.h"
#include "server/PaymentApps.h"

namespace server::OrderHandlers {

namespace {

using namespace HandlerChecks;

Reply listOf(const Orders::Kind& kind, ScenarioState& state, const HandlerRequest& request)
{
    return usersPage(state, request, kind.collection);
}

Reply cancelOrder(ScenarioState& state, const HandlerRequest& request)
{
    if (!userOf(state, request))
        return unknownUser();
    auto category = request.text("CategoryID");
    const Orders::Kind* kind = Orders::kindOf(category);
    // Appeals have a handler of their own, and a top-up is never cancelled.
    if (!kind || (category != "1" && category != "2" && category != "3"))
        return Reply::refusal("订单类型错误");
    // findOwned gives a false record for another user's order, so that order is refused as not
    // existing.
    auto order = Orders::findOwned(state, *kind, request.text("UserID"), request.text("OrderNo"));
    if (!order)
        return Reply::refusal("订单不存在");
    if (!Orders::isPayable(*kind, *order))
        return Reply::refusal("只有未付款的订单可以取消");
    // The payment-app wait is closed only after the order itself is closed.
    Orders::close(state, *kind, order);
    // Paid now at a payment app, its money would only come back to the wallet.
    PaymentApps::closeWaitingFor(state, request.text("OrderNo"));
    return Reply::success("订单已取消");
}

}

void registerHandlers(HandlerRegistry& registry)
{
    auto lister = [](const Orders::Kind& kind) {
        // The inner lambda keeps a reference to kind; the Kind objects handed out by Orders are
        // namespace-scope constants, so the reference stays valid for the registry's life.
        return [&kind](ScenarioState& state, const HandlerRequest& request) { return listOf(kind, state, request); };
    };
    registry.add("GetTrafficOrderList.ashx", lister(Orders::trafficOrders()));
    registry.add("GetTempLicenseList.ashx", lister(Orders::tempLicenseOrders()));
    registry.add("GetValidateCarList.ashx", lister(Orders::validateCarOrders()));
    registry.add("CancelOrder.ashx", cancelOrder);
}

}
