#pragma once
// "临时牌照订单详情": one temporary-plate order, its photos and status; pays or cancels it while
// it is unpaid.

#include "payment/JTOrderDetailVC.h"
#include "payment/JTTempLicenseModel.h"

#include <memory>
#include <string>
#include <vector>

class JTTempLicenseDetailVC : public JTOrderDetailVC {
public:
    using JTOrderDetailVC::JTOrderDetailVC;

    const std::shared_ptr<JTTempLicenseModel>& model() const { return model_; }
    void setModel(std::shared_ptr<JTTempLicenseModel> model) { model_ = std::move(model); }

    // The viewer zooms its picture and keeps it centred.
    std::shared_ptr<platform::View> viewForZooming(platform::ScrollView&) override;
    void didZoom(platform::ScrollView& scrollView) override;

    std::string typeName() const override { return "JTTempLicenseDetailVC"; }

protected:
    std::string screenTitle() const override { return "临时牌照订单详情"; }
    std::vector<std::string> rowTitles() const override;
    RowValue rowValue(int row) const override;
    std::string categoryID() const override;
    platform::Text orderNo() const override;
    platform::Text amountField() const override;
    platform::Text status() const override;
    void lookRow(int row) override;

private:
    // "身份证正面" / "身份证反面": the photo of the ID card now on file.
    void showIDCardPhoto(bool front);

    std::shared_ptr<JTTempLicenseModel> model_;
};
