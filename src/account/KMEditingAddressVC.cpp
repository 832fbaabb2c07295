#include "account/KMEditingAddressVC.h"

using namespace platform;

YAUpdateAddressParam& KMEditingAddressVC::param()
{
    if (!param_) {
        param_ = std::make_unique<YAUpdateAddressParam>();
        if (auto stored = account())
            param_->UserID = stored->UserID;
    }
    return *param_;
}

// The stored area run together, and the stored street, so an edit that
// changes only the phone needs nothing typed again.
void KMEditingAddressVC::fillFirstTexts()
{
    if (!listModel_)
        return;
    textName()->setText(listModel_->AddressUserName.str());
    textTel()->setText(listModel_->AddressTel.str());
    if (listModel_->AddressLocation1.hasValue())
        textArea()->setText(listModel_->AddressLocation1.str() + listModel_->AddressLocation2.str() + listModel_->AddressLocation3.str());
    textAddress()->setText(listModel_->AddressLocationDetail.str());
}

// A city without districts is stored as the add screen stores it: the
// province, the city, and one blank for the district. Shifting the city into
// the district's place would file the address as "广东 广东 东莞市".
void KMEditingAddressVC::takeArea(const KMSelectCityModel& city)
{
    auto& p = param();
    p.Location1 = city.province;
    p.Location2 = city.city;
    p.Location3 = city.area.empty() ? Text(" ") : city.area;
}

void KMEditingAddressVC::writeAddressID()
{
    param().AddressID = listModel_ ? listModel_->AddressID : Text {};
}

std::string KMEditingAddressVC::pickedAreaText() const
{
    if (!param_)
        return {};
    return param_->Location1.str() + " " + param_->Location2.str() + " " + param_->Location3.str();
}

Params KMEditingAddressVC::submitParams() const
{
    return param_ ? param_->toParams() : Params {};
}

void KMEditingAddressVC::cityPickerViewDidSelectCity(const KMSelectCityModel& city)
{
    KMAddressFormVC::cityPickerViewDidSelectCity(city);
}
