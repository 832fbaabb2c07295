/*
 * Builds JSON in the shape of the operator's getTraffic.ashx replies and turns car JSON into a
 * JTMyCarListModel record. violation makes one record, numbered collects several into an array,
 * and found wraps such an array in a status-0 envelope under result.list.
 */
#pragma once
// Cars and violations as the operator's server sends them, for the
// violation query's tests.

#include "base/JTMyCarListModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <string>

namespace violations {


// Content, legal number and score are fixed. Unless illegalid is passed, every record gets "9001",
// so records built with the default share one id.
inline platform::Json violation(const std::string& time, const std::string& address, const std::string& price, const std::string& illegalid = "9001")
{
    return { { "time", time }, { "address", address }, { "content", "机动车违反禁止标线指示的" }, { "legalnum", "1345" },
        { "price", price }, { "illegalid", illegalid }, { "score", "3" } };
}

// A reply of getTraffic.ashx that found `list`.
inline platform::Json found(const platform::Json& list)
{
    return { { "status", 0 }, { "msg", "查询成功" }, { "result", { { "list", list } } } };
}

// `count` violations at 100, 101, ... yuan on distinct streets.
inline platform::Json numbered(int count)
{
    platform::Json list = platform::Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(violation("2016-02-1" + std::to_string(i) + " 08:30:00", "路口" + std::to_string(i + 1), std::to_string(100 + i)));
    return list;
}

// Passing an empty licencePhotoCode gives a car that has no licence photo code.
inline std::shared_ptr<JTMyCarListModel> shanghaiCar(const std::string& licencePhotoCode = "20160301090507123")
{
    return platform::recordFromJson<JTMyCarListModel>(platform::Json {
        { "CarID", "101" }, { "CarUserID", "42" }, { "CarNo", "沪A12345" }, { "CarEngineNo", "A8B3C1D2" },
        { "CarFrameNo", "LSVAB2BF5EN123456" }, { "CarType", "小型车" }, { "QueryProvince", "上海" }, { "carorg", "shanghai" },
        { "CarDLicensePicNo", licencePhotoCode } });
}

}
