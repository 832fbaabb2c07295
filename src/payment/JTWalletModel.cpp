/*
 * Binds each JSON key of a wallet record to the member of the same name; the table is built once
 * and shared by every call.
 */
#include "payment/JTWalletModel.h"

using platform::field;

const platform::FieldTable<JTWalletModel>& JTWalletModel::fieldTable()
{
    using M = JTWalletModel;
    static const platform::FieldTable<M> table("JTWalletModel",
        {
            field("WalletID", &M::WalletID),
            field("WalletUserID", &M::WalletUserID),
            field("WalletTitle", &M::WalletTitle),
            field("WalletCategoryID", &M::WalletCategoryID),
            field("WalletMoney", &M::WalletMoney),
            field("WalletAddtime", &M::WalletAddtime),
        });
    return table;
}
