#pragma once
// The reply record of GetPrices.ashx: the eight prices, in yuan as text.

#include "platform/foundation/Record.h"

struct JTPricesModel {
    platform::Text PriceValidateCarSH;
    platform::Text PriceValidateCarOther;
    platform::Text PriceValidateCarAdd;
    platform::Text PriceAppeal;
    platform::Text PriceTempLicenseSH;
    platform::Text PriceTempLicenseOther;
    platform::Text PriceTempLicenseAdd;
    platform::Text PriceOrderAdd;

    static const platform::FieldTable<JTPricesModel>& fieldTable();
    bool operator==(const JTPricesModel&) const = default;
};

// The reply record of getservicephone.ashx.
struct JTCallModel {
    platform::Text ServicePhoneNumber;

    static const platform::FieldTable<JTCallModel>& fieldTable();
    bool operator==(const JTCallModel&) const = default;
};
