#include "payment/JTTempLicenseDetailVC.h"

#include "base/JTMyIDCardModel.h"
#include "base/KLAccountTool.h"
#include "base/PKRequestTool.h"
#include "base/SJAvatarBrowser.h"
#include "payment/JTOrderStatus.h"
#include "platform/ui/HUD.h"

using namespace platform;

std::vector<std::string> JTTempLicenseDetailVC::rowTitles() const
{
    return { "费用", "订单编号", "牌照类型", "处理类型", "购车发票扫描件", "出厂合格证/入关证明", "身份证正面", "身份证反面", "交强险第三联" };
}

JTOrderDetailVC::RowValue JTTempLicenseDetailVC::rowValue(int row) const
{
    if (!model_)
        return {};
    switch (row) {
    case 0:
        return { JTOrderStatus::amountText(model_->TempLicenseFee), true };
    case 1:
        return { model_->TempLicenseOrderNo };
    case 2:
        return { model_->TempLicenseCategoryID == "1" ? "上海临时牌照" : "外地临时牌照" };
    case 3:
        return { JTOrderStatus::speedText(model_->TempLicenseSpeed) };
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        return { kLookText, true, true };
    default:
        return {};
    }
}

std::string JTTempLicenseDetailVC::categoryID() const { return "2"; }
Text JTTempLicenseDetailVC::orderNo() const { return model_ ? model_->TempLicenseOrderNo : Text {}; }
Text JTTempLicenseDetailVC::amountField() const { return model_ ? model_->TempLicenseFee : Text {}; }
Text JTTempLicenseDetailVC::status() const { return model_ ? model_->TempLicenseStatus : Text {}; }

void JTTempLicenseDetailVC::lookRow(int row)
{
    if (!model_)
        return;
    switch (row) {
    case 4:
        showPhoto(model_->TempLicenseInvoice);
        break;
    case 5:
        showPhoto(model_->TempLicenseLFactory);
        break;
    case 8:
        showPhoto(model_->TempLicenseInsurance);
        break;
    case 6:
    case 7:
        showIDCardPhoto(row == 6);
        break;
    default:
        break;
    }
}

// The card on file now, not one recorded with the order.
void JTTempLicenseDetailVC::showIDCardPhoto(bool front)
{
    auto account = KLAccountTool::GetAccount();
    Params params { { "UserID", account ? account->UserID.str() : std::string() } };
    std::weak_ptr<JTOrderDetailVC> weak = sharedSelf(this);
    PKRequestTool::requestWithURL(
        "GetIDCard.ashx", params, ModelClass<JTMyIDCardModel>(),
        [weak, front](RecordList<JTMyIDCardModel> cards, int code) {
            auto screen = std::static_pointer_cast<JTTempLicenseDetailVC>(weak.lock());
            if (!screen || code != 1)
                return;
            std::string url;
            if (!cards.empty() && cards.front())
                url = front ? cards.front()->IDCardFront.str() : cards.front()->IDCardBack.str();
            screen->showPhoto(url);
        },
        [](const HttpError&) { HUD::showError("请检查网络"); });
}

std::shared_ptr<View> JTTempLicenseDetailVC::viewForZooming(ScrollView& scrollView)
{
    if (&scrollView == tableView().get())
        return nullptr;
    return SJAvatarBrowser::currentview();
}

void JTTempLicenseDetailVC::didZoom(ScrollView& scrollView)
{
    if (&scrollView == tableView().get())
        return;
    SJAvatarBrowser::centerZoomedImage(scrollView, *view());
}
