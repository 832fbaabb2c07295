#pragma once
// The form of UpdateAddress.ashx: the fields that hold a value are sent, in
// this order, under their own names. The location parts hold a value only
// once an area was picked, so an edit that keeps the area sends none.

#include "platform/foundation/Record.h"

struct YAUpdateAddressParam {
    platform::Text UserID;
    platform::Text AddressID;
    platform::Text UserName;
    platform::Text Tel;
    platform::Text Location1;
    platform::Text Location2;
    platform::Text Location3;
    platform::Text LocationDetail;

    platform::Params toParams() const { return platform::recordToParams(*this); }

    static const platform::FieldTable<YAUpdateAddressParam>& fieldTable();
    bool operator==(const YAUpdateAddressParam&) const = default;
};
