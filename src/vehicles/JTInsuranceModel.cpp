/*
 * Registers the server field names of the insurance paper record against its members, in one
 * static table built on first use.
 */
#include "vehicles/JTInsuranceModel.h"

using platform::field;

const platform::FieldTable<JTInsuranceModel>& JTInsuranceModel::fieldTable()
{
    using M = JTInsuranceModel;
    static const platform::FieldTable<M> table("JTInsuranceModel",
        {
            field("InsuranceID", &M::InsuranceID),
            field("InsuranceUserID", &M::InsuranceUserID),
            field("InsuranceCarNo", &M::InsuranceCarNo),
            field("InsurancePic", &M::InsurancePic),
        });
    return table;
}
