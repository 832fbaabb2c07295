/*
 * Fills the shared order-detail screen for a violation-handling order. order() supplies the kind
 * "1", the order number, the total and the status, plus seven rows. lookRow opens the order's
 * violation list when the last row, index 6, is tapped.
 */
#include "payment/JTTrafficOrderDetailVC.h"

#include "payment/JTOrderStatus.h"
#include "base/PKScreenLinks.h"
#include "platform/ui/NavigationController.h"

using namespace platform;

JTOrderDetailVC::Order JTTrafficOrderDetailVC::order() const
{
    if (!model_)
        return {};
    const auto& m = *model_;
    // The base is handed the total, not the fine alone, as the order's amount.
    return { "1", m.TrafficTicketOrderNo, m.TrafficTicketOrderTotal, m.TrafficTicketOrderStatus,
        {
            { "订单编号", { m.TrafficTicketOrderNo } },
            { "车牌号", { m.TrafficTicketCarNo } },
            { "处理类型", { JTOrderStatus::speedText(m.TrafficTicketOrderSpeed) } },
            { "罚款金额", { JTOrderStatus::amountText(m.TrafficTicketOrderFee), true } },
            { "加急费用", { JTOrderStatus::amountText(m.TrafficTicketOrderExtra), true } },
            { "总费用", { JTOrderStatus::amountText(m.TrafficTicketOrderTotal), true } },
            { "违章情况", { kLookText, true, true } },
        } };
}

void JTTrafficOrderDetailVC::lookRow(int row)
{
    if (row != 6 || !model_)
        return;
    // When follow gives no screen, or there is no navigation controller, the tap does nothing.
    auto list = PKScreenLinks::follow(PKScreenLinks::trafficTickets, model_->TrafficTicketList);
    if (auto stack = navigationController(); stack && list)
        stack->pushViewController(list, true);
}
