/*
 * Binds each JSON key of a violation-handling order to the member of the same name for the request
 * tool. Only TrafficTicketList goes through listField, so the order's violations arrive as
 * JTTrafficTicketModel records instead of text.
 */
#include "payment/JTTrafficOrderListModel.h"

using platform::field;
using platform::listField;

const platform::FieldTable<JTTrafficOrderListModel>& JTTrafficOrderListModel::fieldTable()
{
    using M = JTTrafficOrderListModel;
    // Built once, on the first call, and shared by every later call.
    static const platform::FieldTable<M> table("JTTrafficOrderListModel",
        {
            field("TrafficTicketOrderID", &M::TrafficTicketOrderID),
            field("TrafficTicketUserID", &M::TrafficTicketUserID),
            field("TrafficTicketCarNo", &M::TrafficTicketCarNo),
            field("TrafficTicketOrderNo", &M::TrafficTicketOrderNo),
            field("TrafficTicketOrderSpeed", &M::TrafficTicketOrderSpeed),
            field("TrafficTicketOrderFee", &M::TrafficTicketOrderFee),
            field("TrafficTicketOrderExtra", &M::TrafficTicketOrderExtra),
            field("TrafficTicketOrderTotal", &M::TrafficTicketOrderTotal),
            field("TrafficTicketOrderPayMethod", &M::TrafficTicketOrderPayMethod),
            field("TrafficTicketOrderStatus", &M::TrafficTicketOrderStatus),
            field("TrafficTicketOrderAddtime", &M::TrafficTicketOrderAddtime),
            listField("TrafficTicketList", &M::TrafficTicketList),
        });
    return table;
}
