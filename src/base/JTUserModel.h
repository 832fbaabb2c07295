#pragma once
// The signed-in user, as the server last sent it. Every request about the
// user carries its UserID; there is no login token.

#include "base/JTLevelInfoModel.h"

#include <memory>
#include <vector>

struct JTUserModel {
    Text UserID;
    Text UserName; // the mobile phone number
    Text UserPassword;
    Text UserNickName;
    Text UserIcon;
    Text UserLastLoginTime;
    Text UserWalletMoney;
    Text UserRegTime;
    Text HaveDriveLicense;
    Text HaveDLicense;
    Text HaveInsurance;
    Text HaveIDCard;
    Text UserLevel;
    platform::RecordList<JTLevelInfoModel> LevelInfo;

    // The first member level, or null.
    std::shared_ptr<JTLevelInfoModel> firstLevel() const { return LevelInfo.empty() ? nullptr : LevelInfo.front(); }

    static const platform::FieldTable<JTUserModel>& fieldTable();
    bool operator==(const JTUserModel& other) const;
};
