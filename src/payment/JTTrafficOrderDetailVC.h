#pragma once
// "违章订单详情": one violation-handling order, its violations and status; pays or cancels it while
// it is unpaid.

#include "payment/JTOrderDetailVC.h"
#include "payment/JTTrafficOrderListModel.h"

#include <memory>
#include <string>
#include <vector>

class JTTrafficOrderDetailVC : public JTOrderDetailVC {
public:
    using JTOrderDetailVC::JTOrderDetailVC;

    const std::shared_ptr<JTTrafficOrderListModel>& model() const { return model_; }
    void setModel(std::shared_ptr<JTTrafficOrderListModel> model) { model_ = std::move(model); }

    std::string typeName() const override { return "JTTrafficOrderDetailVC"; }

protected:
    std::string screenTitle() const override { return "违章订单详情"; }
    std::vector<std::string> rowTitles() const override;
    RowValue rowValue(int row) const override;
    std::string categoryID() const override;
    platform::Text orderNo() const override;
    platform::Text amountField() const override;
    platform::Text status() const override;
    void lookRow(int row) override;

private:
    std::shared_ptr<JTTrafficOrderListModel> model_;
};
