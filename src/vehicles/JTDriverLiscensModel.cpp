/*
 * Registers the server field names of the driving licence record against its five members, in one
 * static table built on the first call.
 */
#include "vehicles/JTDriverLiscensModel.h"

using platform::field;

const platform::FieldTable<JTDriverLiscensModel>& JTDriverLiscensModel::fieldTable()
{
    using M = JTDriverLiscensModel;
    static const platform::FieldTable<M> table("JTDriverLiscensModel",
        {
            field("DriveLicenseID", &M::DriveLicenseID),
            field("DriveLicenseUserID", &M::DriveLicenseUserID),
            field("DriveLicenseNo", &M::DriveLicenseNo),
            field("DriveLicenseName", &M::DriveLicenseName),
            field("DriveLicensePic", &M::DriveLicensePic),
        });
    return table;
}
