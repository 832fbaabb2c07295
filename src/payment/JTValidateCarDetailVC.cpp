#include "payment/JTValidateCarDetailVC.h"

#include "payment/JTOrderStatus.h"

using namespace platform;

namespace {
constexpr int kValidityRow = 3;
}

std::vector<std::string> JTValidateCarDetailVC::rowTitles() const
{
    return { "费用", "订单编号", "提交时间", "行驶证有限期", "行驶证照片", "交强险第三联", "费用", "处理类型" };
}

// The second "费用" shows the fee text as received.
JTOrderDetailVC::RowValue JTValidateCarDetailVC::rowValue(int row) const
{
    if (!model_)
        return {};
    switch (row) {
    case 0:
        return { JTOrderStatus::amountText(model_->ValidateFee), true };
    case 1:
        return { model_->ValidateCarOrderNo };
    case 2:
        return { model_->ValidateCarAddtime };
    case kValidityRow:
        // The licence's validity when the order gives one, else nothing: the
        // submission time in its place would pass for a date it is not.
        return { model_->ValidateCarDLicenseValidity };
    case 4:
    case 5:
        return { kLookText, true, true };
    case 6:
        return { model_->ValidateFee };
    case 7:
        return { JTOrderStatus::speedText(model_->ValidateCarSpeed) };
    default:
        return {};
    }
}

std::string JTValidateCarDetailVC::categoryID() const { return "3"; }
Text JTValidateCarDetailVC::orderNo() const { return model_ ? model_->ValidateCarOrderNo : Text {}; }
Text JTValidateCarDetailVC::amountField() const { return model_ ? model_->ValidateFee : Text {}; }
Text JTValidateCarDetailVC::status() const { return model_ ? model_->ValidateCarStatus : Text {}; }

void JTValidateCarDetailVC::lookRow(int row)
{
    if (!model_)
        return;
    if (row == 4)
        showPhoto(model_->ValidateCarDLicensePic);
    else if (row == 5)
        showPhoto(model_->ValidateCarInsurancePic);
}
