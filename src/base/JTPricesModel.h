#pragma once
// The reply record of GetPrices.ashx: the eight prices, in yuan as text.

#include "platform/foundation/Record.h"

using platform::Text;

struct JTPricesModel {
    Text PriceValidateCarSH;
    Text PriceValidateCarOther;
    Text PriceValidateCarAdd;
    Text PriceAppeal;
    Text PriceTempLicenseSH;
    Text PriceTempLicenseOther;
    Text PriceTempLicenseAdd;
    Text PriceOrderAdd;

    static const platform::FieldTable<JTPricesModel>& fieldTable();
    bool operator==(const JTPricesModel&) const = default;
};

// The reply record of getservicephone.ashx.
struct JTCallModel {
    Text ServicePhoneNumber;

    static const platform::FieldTable<JTCallModel>& fieldTable();
    bool operator==(const JTCallModel&) const = default;
};
