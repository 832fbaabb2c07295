/*
 * Binds each JSON key of an agency inspection order to its member, so the request tool can fill
 * JTValidateCarModel records. The table is a function-local static: it is built on the first call,
 * and every later call returns the same object.
 */
#include "payment/JTValidateCarModel.h"

using platform::field;

const platform::FieldTable<JTValidateCarModel>& JTValidateCarModel::fieldTable()
{
    using M = JTValidateCarModel;
    // Keys are matched by name, so ValidateFee must be spelled as the server sends it.
    static const platform::FieldTable<M> table("JTValidateCarModel",
        {
            field("ValidateCarID", &M::ValidateCarID),
            field("ValidateCarUserID", &M::ValidateCarUserID),
            field("ValidateCarOrderNo", &M::ValidateCarOrderNo),
            field("ValidateCarNo", &M::ValidateCarNo),
            field("ValidateCarCategoryID", &M::ValidateCarCategoryID),
            field("ValidateCarSpeed", &M::ValidateCarSpeed),
            field("ValidateCarDLicensePic", &M::ValidateCarDLicensePic),
            field("ValidateCarInsurancePic", &M::ValidateCarInsurancePic),
            field("ValidateFee", &M::ValidateFee),
            field("ValidateCarUserName", &M::ValidateCarUserName),
            field("ValidateCarAddress", &M::ValidateCarAddress),
            field("ValidateCarTel", &M::ValidateCarTel),
            field("ValidateCarStatus", &M::ValidateCarStatus),
            field("ValidateCarAddtime", &M::ValidateCarAddtime),
            field("ValidateCarDLicenseValidity", &M::ValidateCarDLicenseValidity),
        });
    return table;
}
