#pragma once
// One record of the user's wallet as the server lists it. Read only; shown
// as received and never stored on the device.

#include "platform/foundation/Record.h"

struct JTWalletModel {
    platform::Text WalletID;
    platform::Text WalletUserID;
    // The row's title, the server's own text.
    platform::Text WalletTitle;
    // The server's category code; the app does not read it.
    platform::Text WalletCategoryID;
    // Yuan, a decimal text.
    platform::Text WalletMoney;
    platform::Text WalletAddtime;

    static const platform::FieldTable<JTWalletModel>& fieldTable();
    bool operator==(const JTWalletModel&) const = default;
};
