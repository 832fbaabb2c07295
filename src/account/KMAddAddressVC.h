#pragma once
// "添加地址": a new delivery address. The receiver and phone start as the
// account's nickname and phone number; an area must be picked. Sends
// AddAddress.ashx with the account's UserID.

#include "account/KMAddressFormVC.h"
#include "account/YAAddAddressParam.h"

class KMAddAddressVC : public KMAddressFormVC {
public:
    static constexpr const char* kAddHandler = "AddAddress.ashx";

    KMAddAddressVC() = default;

    void cityPickerViewDidSelectCity(const KMSelectCityModel& city) override;
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    void touchesBegan() override;

    // Made on first read with the account's UserID.
    YAAddAddressParam& param();

    std::string typeName() const override { return "KMAddAddressVC"; }

protected:
    std::string streetPlaceholder() const override { return "请输入详细地址"; }
    void fillFirstTexts() override;
    void takeArea(const KMSelectCityModel& city) override;
    void writeUserName(const platform::Text& name) override { param().UserName = name; }
    void writeTel(const platform::Text& tel) override { param().Tel = tel; }
    void writeLocationDetail(const platform::Text& detail) override { param().LocationDetail = detail; }
    std::string pickedAreaText() const override;
    std::string submitHandler() const override { return kAddHandler; }
    platform::Params submitParams() const override;

private:
    std::unique_ptr<YAAddAddressParam> param_;
};
