#include "payment/JTTrafficOrderDetailVC.h"

#include "payment/JTOrderStatus.h"
#include "base/PKScreenLinks.h"
#include "platform/ui/NavigationController.h"

using namespace platform;

std::vector<std::string> JTTrafficOrderDetailVC::rowTitles() const
{
    return { "订单编号", "车牌号", "处理类型", "罚款金额", "加急费用", "总费用", "违章情况" };
}

JTOrderDetailVC::RowValue JTTrafficOrderDetailVC::rowValue(int row) const
{
    if (!model_)
        return {};
    switch (row) {
    case 0:
        return { model_->TrafficTicketOrderNo };
    case 1:
        return { model_->TrafficTicketCarNo };
    case 2:
        return { JTOrderStatus::speedText(model_->TrafficTicketOrderSpeed) };
    case 3:
        return { JTOrderStatus::amountText(model_->TrafficTicketOrderFee), true };
    case 4:
        return { JTOrderStatus::amountText(model_->TrafficTicketOrderExtra), true };
    case 5:
        return { JTOrderStatus::amountText(model_->TrafficTicketOrderTotal), true };
    case 6:
        return { kLookText, true, true };
    default:
        return {};
    }
}

std::string JTTrafficOrderDetailVC::categoryID() const { return "1"; }
Text JTTrafficOrderDetailVC::orderNo() const { return model_ ? model_->TrafficTicketOrderNo : Text {}; }
Text JTTrafficOrderDetailVC::amountField() const { return model_ ? model_->TrafficTicketOrderTotal : Text {}; }
Text JTTrafficOrderDetailVC::status() const { return model_ ? model_->TrafficTicketOrderStatus : Text {}; }

void JTTrafficOrderDetailVC::lookRow(int row)
{
    if (row != 6 || !model_)
        return;
    auto list = PKScreenLinks::follow(PKScreenLinks::trafficTickets, model_->TrafficTicketList);
    if (auto stack = navigationController(); stack && list)
        stack->pushViewController(list, true);
}
