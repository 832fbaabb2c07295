/*
 * Registers the server field names of a vehicle licence record against its members, in one table
 * built on the first call and shared after.
 */
#include "vehicles/JTDriveCardModel.h"

using platform::field;

const platform::FieldTable<JTDriveCardModel>& JTDriveCardModel::fieldTable()
{
    using M = JTDriveCardModel;
    // A function-local static, so every call returns this one table and C++ builds it exactly
    // once.
    static const platform::FieldTable<M> table("JTDriveCardModel",
        {
            field("DLicenseID", &M::DLicenseID),
            field("DLicenseUserID", &M::DLicenseUserID),
            field("DLicenseNo", &M::DLicenseNo),
            field("DLicensePic", &M::DLicensePic),
        });
    return table;
}
