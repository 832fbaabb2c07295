/*
 * Maps each JSON key to the JTMyIDModel member of the same name, so a server record can be read
 * into the struct. The table is built once, on the first call, and shared after that.
 */
#include "services/JTMyIDModel.h"

using platform::field;

const platform::FieldTable<JTMyIDModel>& JTMyIDModel::fieldTable()
{
    using M = JTMyIDModel;
    static const platform::FieldTable<M> table("JTMyIDModel",
        {
            field("IDCardID", &M::IDCardID),
            field("IDCardUserID", &M::IDCardUserID),
            field("IDCardNo", &M::IDCardNo),
            field("ProductCategoryNo", &M::ProductCategoryNo),
            field("ProductName", &M::ProductName),
            field("IDCardFront", &M::IDCardFront),
            field("IDCardBack", &M::IDCardBack),
        });
    return table;
}
