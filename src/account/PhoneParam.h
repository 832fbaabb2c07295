#pragma once
// The request record of "GetMessageCode.ashx": the phone number to which
// the server sends an SMS code, as typed.

#include "platform/foundation/Record.h"

struct PhoneParam {
    platform::Text Mobile;

    // The form fields of the request.
    platform::Params toParams() const { return platform::recordToParams(*this); }

    static const platform::FieldTable<PhoneParam>& fieldTable();
    bool operator==(const PhoneParam&) const = default;
};
