#pragma once
// A traffic-administration area: which plate prefix and letter belong to it,
// the area code the violation query sends, and how much of the frame and
// engine numbers that query needs ("100" all, "0" none, N the last N).

#include "platform/foundation/Record.h"

using platform::Text;

struct JTCarHouseModel {
    Text id;
    Text province;
    Text city;
    Text lsprefix;
    Text lsnum;
    Text carorg;
    Text frameno;
    Text engineno;

    static const platform::FieldTable<JTCarHouseModel>& fieldTable();
    bool operator==(const JTCarHouseModel&) const = default;
};
