#pragma once
// A traffic-administration area: which plate prefix and letter belong to it,
// the area code the violation query sends, and how much of the frame and
// engine numbers that query needs ("100" all, "0" none, N the last N).
//
// A car is queried under one area, named by its code (`carorg`, with the
// province as `QueryProvince`): the car screens ask for and keep the numbers
// that area's row needs, so the numbers fit the area they are sent to.

#include "platform/foundation/Record.h"

#include <cstddef>
#include <memory>
#include <string>

struct JTCarHouseModel {
    platform::Text id;
    platform::Text province;
    platform::Text city;
    platform::Text lsprefix;
    platform::Text lsnum;
    platform::Text carorg;
    platform::Text frameno;
    platform::Text engineno;

    // The shortest numbers that count as whole, where a rule asks for the
    // whole number ("100").
    static constexpr std::size_t kWholeEngineLength = 6;
    static constexpr std::size_t kWholeFrameLength = 10;

    // The entry of a whole province (the chooser lists these).
    bool isProvinceLevel() const { return province == city; }

    // The row of the query area `carorg` among `areas`: of the rows with
    // that code (several may share one), the province-level row of
    // `province` first, then any row of `province`, then a province-level
    // row, then the first. A car without a code stands for the
    // province-level row of `province`. Nothing when no row fits.
    static std::shared_ptr<JTCarHouseModel> rowOfQueryArea(const platform::RecordList<JTCarHouseModel>& areas,
        const std::string& province, const std::string& carorg);
    // The row of a plate: the one of its province character and letter (a
    // letter in either case), else the province-level row of the character.
    static std::shared_ptr<JTCarHouseModel> rowOfPlate(const platform::RecordList<JTCarHouseModel>& areas,
        const std::string& lsprefix, const std::string& lsnum);

    static const platform::FieldTable<JTCarHouseModel>& fieldTable();
    bool operator==(const JTCarHouseModel&) const = default;
};
