#pragma once
// One vehicle licence ("行驶证") of the user as the server keeps it.

#include "platform/foundation/Record.h"

struct JTDriveCardModel {
    platform::Text DLicenseID;
    // The owner; the app never reads it.
    platform::Text DLicenseUserID;
    platform::Text DLicenseNo;
    // Address of the stored photo.
    platform::Text DLicensePic;

    static const platform::FieldTable<JTDriveCardModel>& fieldTable();
    bool operator==(const JTDriveCardModel&) const = default;
};
