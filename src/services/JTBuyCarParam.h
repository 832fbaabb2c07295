#pragma once
// The order of a temporary licence plate (AddTempLicense.ashx). Only the
// fields that hold a value are sent, each as a text part of its own name;
// the three photo codes name the pictures sent in the same request.

#include "platform/foundation/Record.h"

struct JTBuyCarParam {
    platform::Text UserID;
    // The discounted total, "%.2f".
    platform::Text Fee;
    // Plate category: "1" Shanghai, "2" another region.
    platform::Text CategoryID;
    // "1" normal, "2" urgent.
    platform::Text Speed;
    platform::Text IDCardNo;
    // Image codes of the insurance third copy, the invoice scan and the
    // factory certificate or import proof.
    platform::Text ImageCode2;
    platform::Text Invoice;
    platform::Text LFactory;
    // The receiver.
    platform::Text UserName;
    platform::Text Address;
    platform::Text Tel;

    platform::Params toParams() const { return platform::recordToParams(*this); }

    static const platform::FieldTable<JTBuyCarParam>& fieldTable();
    bool operator==(const JTBuyCarParam&) const = default;
};
