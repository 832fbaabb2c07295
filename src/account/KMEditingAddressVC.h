#pragma once
// "编辑地址": changes one address of the list. The receiver, phone and area
// start from the record (the area run together, without blanks); the street
// must be typed again. Sends UpdateAddress.ashx with the record's AddressID;
// the location parts go only when an area was picked here. The record
// itself is only read.

#include "account/KMAddressFormVC.h"
#include "base/KMAddressListModel.h"
#include "account/YAUpdateAddressParam.h"

class KMEditingAddressVC : public KMAddressFormVC {
public:
    static constexpr const char* kUpdateHandler = "UpdateAddress.ashx";

    KMEditingAddressVC() = default;

    void cityPickerViewDidSelectCity(const KMSelectCityModel& city) override;

    const std::shared_ptr<KMAddressListModel>& listModel() const { return listModel_; }
    // Given by the list before the push.
    void setListModel(std::shared_ptr<KMAddressListModel> model) { listModel_ = std::move(model); }

    // Made on first read with the account's UserID.
    YAUpdateAddressParam& param();

    std::string typeName() const override { return "KMEditingAddressVC"; }

protected:
    std::string streetPlaceholder() const override { return "请输入详细地址  >"; }
    void fillFirstTexts() override;
    void takeArea(const KMSelectCityModel& city) override;
    void writeAddressID() override;
    void writeUserName(const platform::Text& name) override { param().UserName = name; }
    void writeTel(const platform::Text& tel) override { param().Tel = tel; }
    void writeLocationDetail(const platform::Text& detail) override { param().LocationDetail = detail; }
    std::string pickedAreaText() const override;
    std::string submitHandler() const override { return kUpdateHandler; }
    platform::Params submitParams() const override;

private:
    std::shared_ptr<KMAddressListModel> listModel_;
    std::unique_ptr<YAUpdateAddressParam> param_;
};
