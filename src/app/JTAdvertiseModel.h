#pragma once
// One notice of the operator, as "GetNoticeList.ashx" lists it; the time is
// shown as the server sends it.

#include "platform/foundation/Record.h"

using platform::Text;

struct JTAdvertiseModel {
    Text NoticeID;
    Text NoticeTitle;
    Text NoticeContent;
    Text NoticeAddtime;

    static const platform::FieldTable<JTAdvertiseModel>& fieldTable();
    bool operator==(const JTAdvertiseModel&) const = default;
};
