#pragma once
// The request record of an avatar change ("UpdateUserInfo.ashx" with one
// photo): the user, the nickname the server should keep, and the image code
// under which the new photo travels.

#include "platform/foundation/Record.h"

struct JTChangeUserInfoParam {
    platform::Text UserID;
    platform::Text NickName;
    platform::Text ImageCode;

    // The form fields of the request (fields without a value are left out).
    platform::Params toParams() const { return platform::recordToParams(*this); }

    static const platform::FieldTable<JTChangeUserInfoParam>& fieldTable();
    bool operator==(const JTChangeUserInfoParam&) const = default;
};
