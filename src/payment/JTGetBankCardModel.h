#pragma once
// The user's bound bank card as the server returns it. Read only; never
// stored on the device.

#include "platform/foundation/Record.h"

struct JTGetBankCardModel {
    platform::Text BankAccountID;
    platform::Text BankAccountUserID;
    // The bank's name.
    platform::Text BankAccountCompany;
    platform::Text BankAccountNo;
    // The card holder.
    platform::Text BankAccountUserName;

    static const platform::FieldTable<JTGetBankCardModel>& fieldTable();
    bool operator==(const JTGetBankCardModel&) const = default;
};
