#pragma once
// The form of AddAddress.ashx: the fields that hold a value are sent, in
// this order, under their own names.

#include "platform/foundation/Record.h"

struct YAAddAddressParam {
    platform::Text UserID;
    platform::Text UserName;
    platform::Text Tel;
    platform::Text Location1;
    platform::Text Location2;
    platform::Text Location3;
    platform::Text LocationDetail;

    platform::Params toParams() const { return platform::recordToParams(*this); }

    static const platform::FieldTable<YAAddAddressParam>& fieldTable();
    bool operator==(const YAAddAddressParam&) const = default;
};
