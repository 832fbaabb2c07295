#pragma once
// What a screen implements to open the address list as a picker; kept
// apart so the opener needs only this, not the list screen.

#include "base/KMAddressListModel.h"

#include <memory>

// The opener of the address list as a picker.
class KMMeAddressVCDelegate {
public:
    virtual ~KMMeAddressVCDelegate() = default;
    // The chosen address (the list's own record), sent before the list closes.
    virtual void addressDidClickModel(const std::shared_ptr<KMAddressListModel>& model) = 0;
    // Whether this delegate takes an address at all; one that does not
    // leaves the list in its list behaviour.
    virtual bool answersAddressDidClickModel() const { return true; }
};
