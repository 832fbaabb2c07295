#pragma once
// The signed-in user, as the server last sent it. Every request about the
// user carries its UserID; there is no login token.

#include "base/JTLevelInfoModel.h"

#include <memory>
#include <vector>

struct JTUserModel {
    platform::Text UserID;
    platform::Text UserName; // the mobile phone number
    platform::Text UserPassword;
    platform::Text UserNickName;
    platform::Text UserIcon;
    platform::Text UserLastLoginTime;
    platform::Text UserWalletMoney;
    platform::Text UserRegTime;
    platform::Text HaveDriveLicense;
    platform::Text HaveDLicense;
    platform::Text HaveInsurance;
    platform::Text HaveIDCard;
    platform::Text UserLevel;
    platform::RecordList<JTLevelInfoModel> LevelInfo;

    // The first member level, or null.
    std::shared_ptr<JTLevelInfoModel> firstLevel() const { return LevelInfo.empty() ? nullptr : LevelInfo.front(); }

    static const platform::FieldTable<JTUserModel>& fieldTable();
    bool operator==(const JTUserModel& other) const;
};
