#pragma once
// What the two car screens' tests share: a car and areas to choose, and a
// reading of one number field as a user meets it (text, placeholder, and
// whether it takes input).

#include "vehicles/JTCarAreaForm.h"
#include "base/JTCarHouseModel.h"
#include "base/JTMyCarListModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <ostream>
#include <string>

namespace carinfo {

// The area form's fields, by tag.
inline constexpr int kArea = JTCarAreaForm::kAreaTag;
inline constexpr int kPlate = JTCarAreaForm::kPlateTag;
inline constexpr int kEngine = JTCarAreaForm::kEngineTag;
inline constexpr int kFrame = JTCarAreaForm::kFrameTag;

inline constexpr const char* kFrame17 = "LSVAB2BF5EN123456";
inline constexpr const char* kEngine6 = "A8B3C1";

inline std::shared_ptr<JTMyCarListModel> makeCar(const std::string& frame = kFrame17, const std::string& engine = kEngine6)
{
    return platform::recordFromJson<JTMyCarListModel>(platform::Json {
        { "CarID", "101" }, { "CarUserID", "42" }, { "CarNo", "沪A12345" }, { "CarEngineNo", engine }, { "CarFrameNo", frame },
        { "CarType", "小型车" }, { "QueryProvince", "上海" }, { "carorg", "shanghai" } });
}

// A province-level area (province equals city). Rules given as nullptr are
// absent from the record.
inline std::shared_ptr<JTCarHouseModel> makeArea(const std::string& province, const char* frameno, const char* engineno,
    const std::string& carorg = "area-code", const std::string& city = "")
{
    platform::Json json { { "id", "9" }, { "province", province }, { "city", city.empty() ? province : city }, { "lsprefix", "苏" },
        { "lsnum", "E" }, { "carorg", carorg } };
    if (frameno)
        json["frameno"] = frameno;
    if (engineno)
        json["engineno"] = engineno;
    return platform::recordFromJson<JTCarHouseModel>(json);
}

struct FieldState {
    std::string text;
    std::string placeholder;
    bool takesInput = false;
    bool operator==(const FieldState&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FieldState& state)
{
    return out << "{\"" << state.text << "\", placeholder \"" << state.placeholder << "\", "
               << (state.takesInput ? "takes input" : "read-only") << "}";
}

// An area's frame and engine rules, the numbers a car holds, and what each
// number field then shows.
struct RuleCase {
    const char* name;
    const char* frameno;
    const char* engineno;
    std::string storedFrame;
    std::string storedEngine;
    FieldState frame;
    FieldState engine;
};

inline FieldState stateOf(const JTCarAreaForm& form, int tag)
{
    auto field = form.field(tag);
    if (!field)
        return { "<no field>", "", false };
    return { field->text(), field->placeholder(), field->isUserInteractionEnabled() };
}

}
