#pragma once
// "代验车订单详情": one agency inspection order, its photos and status; pays or cancels it while
// it is unpaid. The row "行驶证有限期" shows the licence's validity when the
// order gives one, and is empty otherwise.

#include "payment/JTOrderDetailVC.h"
#include "payment/JTValidateCarModel.h"

#include <string>

class JTValidateCarDetailVC : public JTOrderDetailOf<JTValidateCarModel> {
public:
    using JTOrderDetailOf::JTOrderDetailOf;

    std::string typeName() const override { return "JTValidateCarDetailVC"; }

protected:
    std::string screenTitle() const override { return "代验车订单详情"; }
    Order order() const override;
    void lookRow(int row) override;
};
