/*
 * Binds each JSON key of a temporary-plate order to the member of the same name, so the request
 * tool can fill JTTempLicenseModel records from a reply.
 */
#include "payment/JTTempLicenseModel.h"

using platform::field;

const platform::FieldTable<JTTempLicenseModel>& JTTempLicenseModel::fieldTable()
{
    using M = JTTempLicenseModel;
    // A function-local static: under C++ rules it is built once, on the first call, and every
    // later call gets the same table.
    static const platform::FieldTable<M> table("JTTempLicenseModel",
        {
            field("TempLicenseID", &M::TempLicenseID),
            field("TempLicenseOrderNo", &M::TempLicenseOrderNo),
            field("TempLicenseUserID", &M::TempLicenseUserID),
            field("TempLicenseCategoryID", &M::TempLicenseCategoryID),
            field("TempLicenseSpeed", &M::TempLicenseSpeed),
            field("TempLicenseIDCardNo", &M::TempLicenseIDCardNo),
            field("TempLicenseInsurance", &M::TempLicenseInsurance),
            field("TempLicenseInvoice", &M::TempLicenseInvoice),
            field("TempLicenseLFactory", &M::TempLicenseLFactory),
            field("TempLicenseFee", &M::TempLicenseFee),
            field("TempLicenseUserName", &M::TempLicenseUserName),
            field("TempLicenseAddress", &M::TempLicenseAddress),
            field("TempLicenseTel", &M::TempLicenseTel),
            field("TempLicenseStatus", &M::TempLicenseStatus),
            field("TempLicenseAddtime", &M::TempLicenseAddtime),
        });
    return table;
}
