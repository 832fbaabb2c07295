/*
 * Gives JTUserModel its field table and its equality. The table maps each user key to a Text
 * member, and through listField maps LevelInfo to a list of level records. Equality serialises
 * both users through the record mapper and compares the resulting JSON.
 */
#include "base/JTUserModel.h"

using platform::field;
using platform::listField;

const platform::FieldTable<JTUserModel>& JTUserModel::fieldTable()
{
    using M = JTUserModel;
    static const platform::FieldTable<M> table("JTUserModel",
        {
            field("UserID", &M::UserID),
            field("UserName", &M::UserName),
            field("UserPassword", &M::UserPassword),
            field("UserNickName", &M::UserNickName),
            field("UserIcon", &M::UserIcon),
            field("UserLastLoginTime", &M::UserLastLoginTime),
            field("UserWalletMoney", &M::UserWalletMoney),
            field("UserRegTime", &M::UserRegTime),
            field("HaveDriveLicense", &M::HaveDriveLicense),
            field("HaveDLicense", &M::HaveDLicense),
            field("HaveInsurance", &M::HaveInsurance),
            field("HaveIDCard", &M::HaveIDCard),
            field("UserLevel", &M::UserLevel),
            listField("LevelInfo", &M::LevelInfo),
        });
    return table;
}

// Levels compare by value, not by pointer.
bool JTUserModel::operator==(const JTUserModel& other) const
{
    // Both users are serialised in full on every comparison, so each == costs two JSON builds.
    return platform::recordToJson(*this) == platform::recordToJson(other);
}
