#pragma once
// A temporary licence plate order (order kind "2") as the server lists it.
// Every field is the text of the JSON key of the same name, unconverted; a
// missing key leaves its field without a value. Screens hold these records
// only while they are shown.

#include "platform/foundation/Record.h"

struct JTTempLicenseModel {
    platform::Text TempLicenseID;
    platform::Text TempLicenseOrderNo;
    platform::Text TempLicenseUserID;
    // "1" a Shanghai plate; any other value (or none) another region's.
    platform::Text TempLicenseCategoryID;
    // "1" normal processing, anything else urgent.
    platform::Text TempLicenseSpeed;
    platform::Text TempLicenseIDCardNo;
    // Photo addresses.
    platform::Text TempLicenseInsurance;
    platform::Text TempLicenseInvoice;
    platform::Text TempLicenseLFactory;
    // The amount to pay, yuan.
    platform::Text TempLicenseFee;
    platform::Text TempLicenseUserName;
    platform::Text TempLicenseAddress;
    platform::Text TempLicenseTel;
    platform::Text TempLicenseStatus;
    platform::Text TempLicenseAddtime;

    static const platform::FieldTable<JTTempLicenseModel>& fieldTable();
    bool operator==(const JTTempLicenseModel&) const = default;
};
