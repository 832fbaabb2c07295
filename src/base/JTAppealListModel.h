#pragma once
// One parking-ticket appeal as the server keeps it. The server alone moves an
// appeal through its statuses; the app reads them and never changes one.
//
// Two readings of AppealStatus exist: the texts read it as an integer (a
// text that is no number reads 0, "06" reads 6), while the choice of what the
// user may do (cancel, pay) compares the text exactly.

#include "platform/foundation/Money.h"
#include "platform/foundation/Record.h"

#include <string>

struct JTAppealListModel {
    platform::Text AppealID;
    platform::Text AppealOrderNo;
    platform::Text AppealUserID;
    // The fee in yuan, a decimal text.
    platform::Text AppealFee;
    platform::Text AppealCarNo;
    platform::Text AppealTime;
    platform::Text AppealAddress;
    // The address of the ticket photo.
    platform::Text AppealPic;
    // The operator's answer; missing or empty while there is none.
    platform::Text AppealReply;
    platform::Text AppealStatus;
    platform::Text AppealAddtime;

    static const platform::FieldTable<JTAppealListModel>& fieldTable();
    bool operator==(const JTAppealListModel&) const = default;

    // The status read as an integer: leading digits, else 0.
    int statusCode() const;
    // The detail screen's status text ("待审核" ... "已取消").
    std::string statusText() const;
    // Only "6" exactly (reviewed, the fee is to pay), and only with a fee
    // above 0: a missing, zero, negative or unreadable fee cannot be paid.
    bool isPayable() const;
    // "1", "4", "6" or "7" exactly.
    bool isCancellable() const;
    // Whether the operator's answer is there (present and not empty).
    bool hasReply() const;
    // The decimal AppealFee begins with, exactly; 0 when it is missing or
    // does not begin with a number.
    platform::Money feeValue() const;
};
