#pragma once
// A traffic-administration area: which plate prefix and letter belong to it,
// the area code the violation query sends, and how much of the frame and
// engine numbers that query needs ("100" all, "0" none, N the last N).

#include "platform/foundation/Record.h"

struct JTCarHouseModel {
    platform::Text id;
    platform::Text province;
    platform::Text city;
    platform::Text lsprefix;
    platform::Text lsnum;
    platform::Text carorg;
    platform::Text frameno;
    platform::Text engineno;

    static const platform::FieldTable<JTCarHouseModel>& fieldTable();
    bool operator==(const JTCarHouseModel&) const = default;
};
