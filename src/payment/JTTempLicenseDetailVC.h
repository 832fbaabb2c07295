#pragma once
// "临时牌照订单详情": one temporary-plate order, its photos and status; pays or cancels it while
// it is unpaid.

#include "payment/JTOrderDetailVC.h"
#include "payment/JTTempLicenseModel.h"

#include <memory>
#include <string>

class JTTempLicenseDetailVC : public JTOrderDetailOf<JTTempLicenseModel> {
public:
    using JTOrderDetailOf::JTOrderDetailOf;

    // The viewer zooms its picture and keeps it centred.
    std::shared_ptr<platform::View> viewForZooming(platform::ScrollView&) override;
    void didZoom(platform::ScrollView& scrollView) override;

    std::string typeName() const override { return "JTTempLicenseDetailVC"; }

protected:
    std::string screenTitle() const override { return "临时牌照订单详情"; }
    Order order() const override;
    void lookRow(int row) override;

private:
    // "身份证正面" / "身份证反面": the photo of the ID card now on file.
    void showIDCardPhoto(bool front);
};
