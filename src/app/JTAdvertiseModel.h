#pragma once
// One notice of the operator, as "GetNoticeList.ashx" lists it; the time is
// shown as the server sends it.

#include "platform/foundation/Record.h"

struct JTAdvertiseModel {
    platform::Text NoticeID;
    platform::Text NoticeTitle;
    platform::Text NoticeContent;
    platform::Text NoticeAddtime;

    static const platform::FieldTable<JTAdvertiseModel>& fieldTable();
    bool operator==(const JTAdvertiseModel&) const = default;
};
