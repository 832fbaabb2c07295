#pragma once
// One violation covered by a violation-handling order, as the order list
// returns it inside the order's TrafficTicketList. The ticket screens only
// show it; nothing in the app changes one.

#include "platform/foundation/Record.h"

struct JTTrafficTicketModel {
    platform::Text TrafficTicketID;
    platform::Text TrafficTicketOrderNo;
    platform::Text TrafficTicketUserID;
    platform::Text TrafficTicketlsprefix;
    // The plate after its province character (the key has a capital I).
    platform::Text TrafficTicketIsnum;
    platform::Text TrafficTicketUsercarid;
    platform::Text TrafficTicketNo;
    platform::Text TrafficTicketTime;
    platform::Text TrafficTicketAddress;
    platform::Text TrafficTicketDetail;
    platform::Text TrafficTicketLegalNum;
    // The fine and the penalty points, shown as received, without a unit.
    platform::Text TrafficTicketFee;
    platform::Text TrafficTicketScore;
    // When the operator recorded the ticket.
    platform::Text TrafficTicketAddtime;

    static const platform::FieldTable<JTTrafficTicketModel>& fieldTable();
    bool operator==(const JTTrafficTicketModel&) const = default;
};
