#pragma once
// A violation-handling order (order kind "1") as the server lists it. Every
// field is the text of the JSON key of the same name, unconverted, except
// the order's violations, which map onto ticket records.

#include "base/JTTrafficTicketModel.h"
#include "platform/foundation/Record.h"

struct JTTrafficOrderListModel {
    platform::Text TrafficTicketOrderID;
    platform::Text TrafficTicketUserID;
    platform::Text TrafficTicketCarNo;
    platform::Text TrafficTicketOrderNo;
    // "1" normal processing, anything else urgent.
    platform::Text TrafficTicketOrderSpeed;
    // Fines, urgent surcharge and the amount to pay, yuan.
    platform::Text TrafficTicketOrderFee;
    platform::Text TrafficTicketOrderExtra;
    platform::Text TrafficTicketOrderTotal;
    platform::Text TrafficTicketOrderPayMethod;
    platform::Text TrafficTicketOrderStatus;
    platform::Text TrafficTicketOrderAddtime;
    platform::RecordList<JTTrafficTicketModel> TrafficTicketList;

    static const platform::FieldTable<JTTrafficOrderListModel>& fieldTable();
};
