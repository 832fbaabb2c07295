#pragma once
// The request of the paged lists: the user and the page to ask for. The
// first page is 1; a list screen keeps one of these for its whole life.

#include "platform/foundation/Record.h"

#include <string>

struct JTWalletParam {
    platform::Text UserID;
    int PageNum = 0;

    // "UserID" (left out when it has no value) and "PageNum" as a decimal
    // number.
    platform::Params toParams() const;
    bool operator==(const JTWalletParam&) const = default;
};
