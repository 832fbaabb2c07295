#pragma once
// One car of the signed-in user as the server keeps it. The app passes the
// very record of a list row to the screens that show or edit that car, so
// their changes land in the row; it is never archived.

#include "platform/foundation/Record.h"

struct JTMyCarListModel {
    platform::Text CarID;
    platform::Text CarUserID;
    // The whole plate, its one-character province abbreviation first.
    platform::Text CarNo;
    // The numbers as the car's query area needs them: whole, their last
    // characters, or empty.
    platform::Text CarEngineNo;
    platform::Text CarFrameNo;
    // "小型车" or "大型车".
    platform::Text CarType;
    // The query area's name ("上海") and code ("shanghai").
    platform::Text QueryProvince;
    platform::Text carorg;
    // Image codes and addresses of the vehicle-licence and insurance photos.
    platform::Text CarDLicensePicNo;
    platform::Text CarDLicensePic;
    platform::Text CarInsurancePicNo;
    platform::Text CarInsurancePic;

    static const platform::FieldTable<JTMyCarListModel>& fieldTable();
    bool operator==(const JTMyCarListModel&) const = default;
};
