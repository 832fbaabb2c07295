#pragma once
// One banner of the home screen's carousel, as "GetBanners.ashx" lists it.

#include "platform/foundation/Record.h"

struct JTCyclePicModel {
    platform::Text BannerID;
    platform::Text BannerName;
    platform::Text BannerPic;
    platform::Text BannerURL;

    static const platform::FieldTable<JTCyclePicModel>& fieldTable();
    bool operator==(const JTCyclePicModel&) const = default;
};
