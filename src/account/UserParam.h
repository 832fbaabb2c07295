#pragma once
// The request record of signing in and of registering: the phone number and
// the password as typed, neither trimmed nor hashed.

#include "platform/foundation/Record.h"

struct UserParam {
    platform::Text UserName;
    platform::Text Password;

    // The form fields of the request.
    platform::Params toParams() const { return platform::recordToParams(*this); }

    static const platform::FieldTable<UserParam>& fieldTable();
    bool operator==(const UserParam&) const = default;
};
