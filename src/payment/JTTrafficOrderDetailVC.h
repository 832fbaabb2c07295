#pragma once
// "违章订单详情": one violation-handling order, its violations and status; pays or cancels it while
// it is unpaid.

#include "payment/JTOrderDetailVC.h"
#include "payment/JTTrafficOrderListModel.h"

#include <string>

class JTTrafficOrderDetailVC : public JTOrderDetailOf<JTTrafficOrderListModel> {
public:
    using JTOrderDetailOf::JTOrderDetailOf;

    std::string typeName() const override { return "JTTrafficOrderDetailVC"; }

protected:
    std::string screenTitle() const override { return "违章订单详情"; }
    Order order() const override;
    void lookRow(int row) override;
};
