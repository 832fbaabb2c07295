/*
 * Tells the record mapper which JSON key of a traffic-ticket row fills which JTTrafficTicketModel
 * member. The table is built once and shared by every later call.
 */
#include "base/JTTrafficTicketModel.h"

using platform::field;

const platform::FieldTable<JTTrafficTicketModel>& JTTrafficTicketModel::fieldTable()
{
    using M = JTTrafficTicketModel;
    static const platform::FieldTable<M> table("JTTrafficTicketModel",
        {
            field("TrafficTicketID", &M::TrafficTicketID),
            field("TrafficTicketOrderNo", &M::TrafficTicketOrderNo),
            field("TrafficTicketUserID", &M::TrafficTicketUserID),
            field("TrafficTicketlsprefix", &M::TrafficTicketlsprefix),
            field("TrafficTicketIsnum", &M::TrafficTicketIsnum),
            field("TrafficTicketUsercarid", &M::TrafficTicketUsercarid),
            field("TrafficTicketNo", &M::TrafficTicketNo),
            field("TrafficTicketTime", &M::TrafficTicketTime),
            field("TrafficTicketAddress", &M::TrafficTicketAddress),
            field("TrafficTicketDetail", &M::TrafficTicketDetail),
            field("TrafficTicketLegalNum", &M::TrafficTicketLegalNum),
            field("TrafficTicketFee", &M::TrafficTicketFee),
            field("TrafficTicketScore", &M::TrafficTicketScore),
            field("TrafficTicketAddtime", &M::TrafficTicketAddtime),
        });
    return table;
}
