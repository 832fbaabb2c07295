#pragma once
// A member level. Only the first level of a user is used: its name is shown
// and its discount factor ("0.9") scales the service totals.

#include "platform/foundation/Record.h"

struct JTLevelInfoModel {
    platform::Text LevelID;
    platform::Text LevelName;
    platform::Text LevelDescription;
    platform::Text LevelDiscount;

    static const platform::FieldTable<JTLevelInfoModel>& fieldTable();
    bool operator==(const JTLevelInfoModel&) const = default;
};
