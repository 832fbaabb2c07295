/*
 * Binds the seven ID-card fields to keys named exactly like them, in one static table built on the
 * first call and shared by later ones.
 */
#include "base/JTMyIDCardModel.h"

using platform::field;

const platform::FieldTable<JTMyIDCardModel>& JTMyIDCardModel::fieldTable()
{
    using M = JTMyIDCardModel;
    static const platform::FieldTable<M> table("JTMyIDCardModel",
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
