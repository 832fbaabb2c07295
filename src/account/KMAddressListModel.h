#pragma once
// One delivery address of the signed-in user as the server keeps it. The
// list hands the very record of a row to the screens that edit or pick it.
// The three location parts hold what the add or edit form sent, so a city
// without districts has a single blank as its district.

#include "platform/foundation/Record.h"

struct KMAddressListModel {
    platform::Text AddressID;
    // The owner; sent as "UserID" when the address is made the default or
    // deleted.
    platform::Text AddressUserID;
    // The receiver's name and phone number.
    platform::Text AddressUserName;
    platform::Text AddressTel;
    // Province, city, district.
    platform::Text AddressLocation1;
    platform::Text AddressLocation2;
    platform::Text AddressLocation3;
    // The street address.
    platform::Text AddressLocationDetail;
    // "0" for an ordinary address; any other value, or none, marks the default.
    platform::Text AddressIfDefault;

    bool isDefault() const { return AddressIfDefault.str() != "0"; }

    static const platform::FieldTable<KMAddressListModel>& fieldTable();
    bool operator==(const KMAddressListModel&) const = default;
};
