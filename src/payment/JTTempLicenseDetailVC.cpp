/*
 * Fills the shared order-detail screen for a temporary-plate order. order() hands the base the
 * kind "2", the order number, fee and status, and the rows to list. lookRow answers taps on those
 * rows by their index in that list, so reordering the list means changing lookRow's cases to
 * match. The two ID-card rows fetch the card from the server when tapped; the other photos come
 * straight from the model.
 */
#include "payment/JTTempLicenseDetailVC.h"

#include "base/JTMyIDCardModel.h"
#include "base/KLAccountTool.h"
#include "base/PKRequestTool.h"
#include "base/SJAvatarBrowser.h"
#include "payment/JTOrderStatus.h"
#include "platform/ui/HUD.h"

using namespace platform;

JTOrderDetailVC::Order JTTempLicenseDetailVC::order() const
{
    // Without a model the base gets an empty Order and the screen has no rows.
    if (!model_)
        return {};
    const auto& m = *model_;
    // One value for all five photo rows: each shows kLookText, and tapping it reaches lookRow.
    RowValue look { kLookText, true, true };
    return { "2", m.TempLicenseOrderNo, m.TempLicenseFee, m.TempLicenseStatus,
        {
            { "费用", { JTOrderStatus::amountText(m.TempLicenseFee), true } },
            { "订单编号", { m.TempLicenseOrderNo } },
            { "牌照类型", { m.TempLicenseCategoryID == "1" ? "上海临时牌照" : "外地临时牌照" } },
            { "处理类型", { JTOrderStatus::speedText(m.TempLicenseSpeed) } },
            { "购车发票扫描件", look },
            { "出厂合格证/入关证明", look },
            { "身份证正面", look },
            { "身份证反面", look },
            { "交强险第三联", look },
        } };
}

void JTTempLicenseDetailVC::lookRow(int row)
{
    if (!model_)
        return;
    // Indexes follow order(): 4 invoice, 5 factory certificate, 6 and 7 the two ID-card sides, 8
    // insurance; rows 0 to 3 open nothing.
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
    // Without a stored account the request goes out with an empty UserID.
    Params params { { "UserID", account ? account->UserID.str() : std::string() } };
    // A weak handle lets the screen close before the reply arrives; the reply is then dropped.
    std::weak_ptr<JTOrderDetailVC> weak = sharedSelf(this);
    PKRequestTool::requestWithURL(
        "GetIDCard.ashx", params, ModelClass<JTMyIDCardModel>(),
        [weak, front](RecordList<JTMyIDCardModel> cards, int code) {
            auto screen = std::static_pointer_cast<JTTempLicenseDetailVC>(weak.lock());
            // A reply code other than 1 is dropped without any message.
            if (!screen || code != 1)
                return;
            std::string url;
            // With no card, or a null first card, showPhoto gets an empty address.
            if (!cards.empty() && cards.front())
                url = front ? cards.front()->IDCardFront.str() : cards.front()->IDCardBack.str();
            screen->showPhoto(url);
        },
        [](const HttpError&) { HUD::showError("请检查网络"); });
}

std::shared_ptr<View> JTTempLicenseDetailVC::viewForZooming(ScrollView& scrollView)
{
    // The table's own scrolling never zooms; only the photo viewer's scroll view does.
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
