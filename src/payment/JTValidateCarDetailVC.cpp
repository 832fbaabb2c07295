#include "payment/JTValidateCarDetailVC.h"

#include "payment/JTOrderStatus.h"

using namespace platform;

JTOrderDetailVC::Order JTValidateCarDetailVC::order() const
{
    if (!model_)
        return {};
    const auto& m = *model_;
    return { "3", m.ValidateCarOrderNo, m.ValidateFee, m.ValidateCarStatus,
        {
            { "费用", { JTOrderStatus::amountText(m.ValidateFee), true } },
            { "订单编号", { m.ValidateCarOrderNo } },
            { "提交时间", { m.ValidateCarAddtime } },
            // The licence's validity when the order gives one, else nothing:
            // the submission time in its place would pass for a date it is not.
            { "行驶证有限期", { m.ValidateCarDLicenseValidity } },
            { "行驶证照片", { kLookText, true, true } },
            { "交强险第三联", { kLookText, true, true } },
            // The second "费用" shows the fee text as received.
            { "费用", { m.ValidateFee } },
            { "处理类型", { JTOrderStatus::speedText(m.ValidateCarSpeed) } },
        } };
}

void JTValidateCarDetailVC::lookRow(int row)
{
    if (!model_)
        return;
    if (row == 4)
        showPhoto(model_->ValidateCarDLicensePic);
    else if (row == 5)
        showPhoto(model_->ValidateCarInsurancePic);
}
