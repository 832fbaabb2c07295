#pragma once
// A car's violations as one record: its plate parts, query area and the
// violations themselves. The server's shape for it is known, but no screen
// builds or reads one.

#include "services/JTEndorsementsListModel.h"
#include "platform/foundation/Record.h"

struct JTEndorsementsModel {
    platform::Text sprefix;
    platform::Text lsnum;
    platform::Text carorg;
    platform::Text usercarid;
    platform::RecordList<JTEndorsementsListModel> list;

    static const platform::FieldTable<JTEndorsementsModel>& fieldTable();
    bool operator==(const JTEndorsementsModel&) const = default;
};
