#pragma once
// An agency inspection order (order kind "3") as the server lists it. Every
// field is the text of the JSON key of the same name, unconverted; the fee
// key is ValidateFee, without "Car".

#include "platform/foundation/Record.h"

struct JTValidateCarModel {
    platform::Text ValidateCarID;
    platform::Text ValidateCarUserID;
    platform::Text ValidateCarOrderNo;
    platform::Text ValidateCarNo;
    platform::Text ValidateCarCategoryID;
    // "1" normal processing, anything else urgent.
    platform::Text ValidateCarSpeed;
    // Photo addresses.
    platform::Text ValidateCarDLicensePic;
    platform::Text ValidateCarInsurancePic;
    // The amount to pay, yuan.
    platform::Text ValidateFee;
    platform::Text ValidateCarUserName;
    platform::Text ValidateCarAddress;
    platform::Text ValidateCarTel;
    platform::Text ValidateCarStatus;
    platform::Text ValidateCarAddtime;
    // The vehicle licence's validity, where the server gives one.
    platform::Text ValidateCarDLicenseValidity;

    static const platform::FieldTable<JTValidateCarModel>& fieldTable();
    bool operator==(const JTValidateCarModel&) const = default;
};
