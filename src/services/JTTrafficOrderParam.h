#pragma once
// The form of GenerateTrafficOrder.ashx: the car, the processing speed and
// its surcharge, the chosen violations as compact JSON (Data) and their
// undiscounted fine total (Fee). Only fields that hold a value are sent.

#include "platform/foundation/Record.h"

struct JTTrafficOrderParam {
    platform::Text UserID;
    // "1" normal, "2" urgent.
    platform::Text Speed;
    // "0" for normal processing, the urgent surcharge text otherwise.
    platform::Text Extra;
    // The plate's province character and the rest of the plate.
    platform::Text lsprefix;
    platform::Text Isnum;
    platform::Text Usercarid;
    platform::Text Data;
    platform::Text Fee;

    platform::Params toParams() const { return platform::recordToParams(*this); }

    static const platform::FieldTable<JTTrafficOrderParam>& fieldTable();
    bool operator==(const JTTrafficOrderParam&) const = default;
};
