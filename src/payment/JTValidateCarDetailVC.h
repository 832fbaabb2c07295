#pragma once
// "代验车订单详情": one agency inspection order, its photos and status; pays or cancels it while
// it is unpaid. The row "行驶证有限期" shows the licence's validity when the
// order gives one, and is empty otherwise.

#include "payment/JTOrderDetailVC.h"
#include "payment/JTValidateCarModel.h"

#include <memory>
#include <string>
#include <vector>

class JTValidateCarDetailVC : public JTOrderDetailVC {
public:
    using JTOrderDetailVC::JTOrderDetailVC;

    const std::shared_ptr<JTValidateCarModel>& model() const { return model_; }
    void setModel(std::shared_ptr<JTValidateCarModel> model) { model_ = std::move(model); }

    std::string typeName() const override { return "JTValidateCarDetailVC"; }

protected:
    std::string screenTitle() const override { return "代验车订单详情"; }
    std::vector<std::string> rowTitles() const override;
    RowValue rowValue(int row) const override;
    std::string categoryID() const override;
    platform::Text orderNo() const override;
    platform::Text amountField() const override;
    platform::Text status() const override;
    void lookRow(int row) override;

private:
    std::shared_ptr<JTValidateCarModel> model_;
};
