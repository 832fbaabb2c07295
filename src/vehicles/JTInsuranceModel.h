#pragma once
// One compulsory-insurance paper ("交强险第三联") of the user as the server
// keeps it: the insured car's plate and a photo of the paper.

#include "platform/foundation/Record.h"

struct JTInsuranceModel {
    platform::Text InsuranceID;
    // The owner; the app never reads it.
    platform::Text InsuranceUserID;
    // The whole plate, its province character first.
    platform::Text InsuranceCarNo;
    // Address of the stored photo.
    platform::Text InsurancePic;

    static const platform::FieldTable<JTInsuranceModel>& fieldTable();
    bool operator==(const JTInsuranceModel&) const = default;
};
