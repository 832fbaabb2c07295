#pragma once
// The order of an agency inspection as AddValidateCar.ashx takes it. Every
// field that holds a value travels as a form field of the same name; fields
// without one are left out (the codes of photos the car has none of, the
// address before one is chosen).

#include "platform/foundation/Record.h"

struct JTValidateCarParam {
    platform::Text UserID;
    // The discounted total as "%.2f", set when the order is sent.
    platform::Text Fee;
    platform::Text CarNo;
    // The plate category: "1" for a Shanghai plate ("沪"), "2" otherwise.
    platform::Text CategoryID;
    // "1" normal, "2" urgent processing.
    platform::Text Speed;
    // Image codes of the vehicle-licence and compulsory-insurance photos.
    platform::Text ImageCode1;
    platform::Text ImageCode2;
    // The receiver, the address text and the receiver's phone.
    platform::Text UserName;
    platform::Text Address;
    platform::Text Tel;

    static const platform::FieldTable<JTValidateCarParam>& fieldTable();
    bool operator==(const JTValidateCarParam&) const = default;
};
