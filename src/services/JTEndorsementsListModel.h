#pragma once
// One traffic violation of one car, as the violation query returns it. The
// records are shared by reference between the violations list, the detail
// and the handling order; the order fills the missing fields before it
// sends them.

#include "platform/foundation/Record.h"

struct JTEndorsementsListModel {
    // When it happened; list rows show its first 19 characters.
    platform::Text time;
    platform::Text address;
    platform::Text content;
    // Not shown; passed on to the order.
    platform::Text legalnum;
    // The fine in yuan, as written ("200", "200元"): the decimal it begins
    // with counts towards an order.
    platform::Text price;
    // The server's number of the violation, which its detail shows. An order
    // made from the list names the violation by its row there instead.
    platform::Text illegalid;
    // Penalty points.
    platform::Text score;
    platform::Text number;
    platform::Text agency;

    static const platform::FieldTable<JTEndorsementsListModel>& fieldTable();
    bool operator==(const JTEndorsementsListModel&) const = default;
};
