/*
 * Builds, once per type, the field tables that let the record mapper fill JTPricesModel and
 * JTCallModel from the prices reply and the service-phone reply. Each JSON key matches its
 * member's name.
 */
#include "base/JTPricesModel.h"

using platform::field;

const platform::FieldTable<JTPricesModel>& JTPricesModel::fieldTable()
{
    using M = JTPricesModel;
    // A function-local static is built on the first call and returned as the same table
    // afterwards. Each key string must match the server's key exactly for its member to be filled.
    static const platform::FieldTable<M> table("JTPricesModel",
        {
            field("PriceValidateCarSH", &M::PriceValidateCarSH),
            field("PriceValidateCarOther", &M::PriceValidateCarOther),
            field("PriceValidateCarAdd", &M::PriceValidateCarAdd),
            field("PriceAppeal", &M::PriceAppeal),
            field("PriceTempLicenseSH", &M::PriceTempLicenseSH),
            field("PriceTempLicenseOther", &M::PriceTempLicenseOther),
            field("PriceTempLicenseAdd", &M::PriceTempLicenseAdd),
            field("PriceOrderAdd", &M::PriceOrderAdd),
        });
    return table;
}

const platform::FieldTable<JTCallModel>& JTCallModel::fieldTable()
{
    static const platform::FieldTable<JTCallModel> table("JTCallModel",
        { field("ServicePhoneNumber", &JTCallModel::ServicePhoneNumber) });
    return table;
}
