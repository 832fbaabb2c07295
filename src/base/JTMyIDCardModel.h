#pragma once
// The user's ID card as the server keeps it: the number and the addresses of
// the photos of its front and back. A user has at most one card;
// "GetIDCard.ashx" lists it (an empty list: no card yet).

#include "platform/foundation/Record.h"

struct JTMyIDCardModel {
    platform::Text IDCardID;
    platform::Text IDCardUserID;
    platform::Text IDCardNo;
    // Carried along; no screen reads these two.
    platform::Text ProductCategoryNo;
    platform::Text ProductName;
    // URLs of the two photos.
    platform::Text IDCardFront;
    platform::Text IDCardBack;

    static const platform::FieldTable<JTMyIDCardModel>& fieldTable();
    bool operator==(const JTMyIDCardModel&) const = default;
};
