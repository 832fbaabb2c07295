/*
 * Fills in the adding variant of KMAddressFormVC: a request record made on first use, first texts
 * taken from the stored account, and the picked area joined for the area field.
 */
#include "account/KMAddAddressVC.h"

using namespace platform;

YAAddAddressParam& KMAddAddressVC::param()
{
    if (!param_) {
        param_ = std::make_unique<YAAddAddressParam>();
        if (auto stored = account())
            param_->UserID = stored->UserID;
    }
    return *param_;
}

void KMAddAddressVC::fillFirstTexts()
{
    auto stored = account();
    textName()->setText(stored ? stored->UserNickName.str() : std::string());
    textTel()->setText(stored ? stored->UserName.str() : std::string());
}

// A city without districts keeps one blank as its district.
void KMAddAddressVC::takeArea(const KMSelectCityModel& city)
{
    auto& p = param();
    p.Location1 = city.province;
    p.Location2 = city.city;
    p.Location3 = city.area.empty() ? Text(" ") : city.area;
}

std::string KMAddAddressVC::pickedAreaText() const
{
    // Before any pick there is no record and the field gets nothing. After a pick it gets the
    // three parts joined by single spaces, e.g. "P C  " for a city whose district is the blank.
    if (!param_)
        return {};
    return param_->Location1.str() + " " + param_->Location2.str() + " " + param_->Location3.str();
}

Params KMAddAddressVC::submitParams() const
{
    return param_ ? param_->toParams() : Params {};
}

void KMAddAddressVC::cityPickerViewDidSelectCity(const KMSelectCityModel& city)
{
    KMAddressFormVC::cityPickerViewDidSelectCity(city);
}

void KMAddAddressVC::didSelectRow(TableView& tableView, IndexPath indexPath)
{
    // Both overrides make the fields give up the keyboard before the base class handles the event.
    hideKeyBoard();
    KMAddressFormVC::didSelectRow(tableView, indexPath);
}

void KMAddAddressVC::touchesBegan()
{
    hideKeyBoard();
    KMAddressFormVC::touchesBegan();
}
