/*
 * Maps each reply field name to the member of the same name. The table is a function-local static,
 * built on the first call and shared after that.
 */
#include "payment/JTGetBankCardModel.h"

using platform::field;

const platform::FieldTable<JTGetBankCardModel>& JTGetBankCardModel::fieldTable()
{
    using M = JTGetBankCardModel;
    static const platform::FieldTable<M> table("JTGetBankCardModel",
        {
            field("BankAccountID", &M::BankAccountID),
            field("BankAccountUserID", &M::BankAccountUserID),
            field("BankAccountCompany", &M::BankAccountCompany),
            field("BankAccountNo", &M::BankAccountNo),
            field("BankAccountUserName", &M::BankAccountUserName),
        });
    return table;
}
