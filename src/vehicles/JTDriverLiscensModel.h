#pragma once
// The signed-in user's driving licence as the server keeps it: the holder's
// name, the licence number and the address of its photo.

#include "platform/foundation/Record.h"

struct JTDriverLiscensModel {
    platform::Text DriveLicenseID;
    platform::Text DriveLicenseUserID;
    platform::Text DriveLicenseNo;
    platform::Text DriveLicenseName;
    // The photo's URL.
    platform::Text DriveLicensePic;

    static const platform::FieldTable<JTDriverLiscensModel>& fieldTable();
    bool operator==(const JTDriverLiscensModel&) const = default;
};
