#pragma once
// One ID card of the user as the temporary-plate form reads GetIDCard.ashx;
// the form only uses the number.

#include "platform/foundation/Record.h"

struct JTMyIDModel {
    platform::Text IDCardID;
    platform::Text IDCardUserID;
    platform::Text IDCardNo;
    platform::Text ProductCategoryNo;
    platform::Text ProductName;
    // URLs of the two photos.
    platform::Text IDCardFront;
    platform::Text IDCardBack;

    static const platform::FieldTable<JTMyIDModel>& fieldTable();
    bool operator==(const JTMyIDModel&) const = default;
};
