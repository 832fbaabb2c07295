#include "server/AddCarHandlers.h"

#include "server/HandlerChecks.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <string>

namespace server::AddCarHandlers {

namespace {

std::string nextCarID(ScenarioState& state)
{
    return std::to_string(std::max<std::int64_t>(100, state.cars().largestOf("CarID")) + 1);
}

// The plate as the car list shows it: province character first.
std::string wholePlate(const HandlerRequest& request)
{
    return request.text("CarProvince") + request.text("CarNo");
}

bool isProvinceCharacter(const std::string& text)
{
    static const std::set<std::string> characters { "京", "津", "冀", "晋", "蒙", "辽", "吉", "黑", "沪", "苏", "浙", "皖", "闽", "赣",
        "鲁", "豫", "鄂", "湘", "粤", "桂", "琼", "渝", "川", "贵", "云", "藏", "陕", "甘", "青", "宁", "新" };
    return characters.count(text) > 0;
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isLetterOrDigit(char c)
{
    return isLetter(c) || (c >= '0' && c <= '9');
}

// A large new-energy car's mark at the end of its plate.
bool isNewEnergyMark(char c)
{
    return c == 'D' || c == 'F' || c == 'd' || c == 'f';
}

// A small new-energy car's series right after the office letter: A to E
// electric, F to K (no I) the others.
bool isSmallNewEnergySeries(char c)
{
    char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return upper >= 'A' && upper <= 'K' && upper != 'I';
}

// The plate after its province character, as the app checks it: the office
// letter and five letters, digits or underscores; or a new-energy plate,
// the letter, a small car's series (A to K, no I) and five letters or
// digits, or the letter, five letters or digits and a large car's D or F.
bool isPlateBody(const std::string& body)
{
    auto allOf = [&](std::size_t from, std::size_t to, bool underscore) {
        for (auto i = from; i < to; ++i) {
            if (!isLetterOrDigit(body[i]) && !(underscore && body[i] == '_'))
                return false;
        }
        return true;
    };
    if (body.empty() || !isLetter(body[0]))
        return false;
    if (body.size() == 6)
        return allOf(1, 6, true);
    if (body.size() == 7)
        return (isSmallNewEnergySeries(body[1]) && allOf(2, 7, false)) || (allOf(1, 6, false) && isNewEnergyMark(body[6]));
    return false;
}

std::optional<std::string> refusalForFields(const HandlerRequest& request)
{
    if (request.text("CarProvince").empty() || request.text("CarNo").empty())
        return "请输入车牌号码";
    if (!isProvinceCharacter(request.text("CarProvince")) || !isPlateBody(request.text("CarNo")))
        return "车牌号不合法";
    if (request.text("QueryProvince").empty())
        return "请选择查询地区";
    return std::nullopt;
}

bool userHasPlate(ScenarioState& state, const std::string& userID, const std::string& plate, const std::string& exceptCarID)
{
    for (auto& car : state.cars().ownedBy(userID)) {
        if (car->value("CarNo", "") == plate && car->value("CarID", "") != exceptCarID)
            return true;
    }
    return false;
}

void writeFields(Json& car, const HandlerRequest& request)
{
    car["CarNo"] = wholePlate(request);
    car["CarEngineNo"] = request.text("CarEngineNo");
    car["CarFrameNo"] = request.text("CarFrameNo");
    car["CarType"] = request.text("CarType");
    car["QueryProvince"] = request.text("QueryProvince");
    car["carorg"] = request.text("carorg");
}

}

void registerHandlers(HandlerRegistry& registry)
{
    registry.add("AddCar.ashx", addCar);
    registry.add("UpdateCar.ashx", updateCar);
}

Reply addCar(ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return HandlerChecks::unknownUser();
    if (auto refusal = refusalForFields(request))
        return Reply::refusal(*refusal);
    if (userHasPlate(state, userID, wholePlate(request), {}))
        return Reply::refusal("车辆已存在");
    Json car = {
        { "CarID", nextCarID(state) }, { "CarUserID", userID },
        { "CarDLicensePicNo", "" }, { "CarDLicensePic", "" }, { "CarInsurancePicNo", "" }, { "CarInsurancePic", "" },
    };
    writeFields(car, request);
    state.cars().append(std::move(car));
    return Reply::success("添加成功");
}

Reply updateCar(ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    auto carID = request.text("CarID");
    if (!state.userWithID(userID))
        return HandlerChecks::unknownUser();
    if (auto refusal = refusalForFields(request))
        return Reply::refusal(*refusal);
    // Another user's car is "not there" for this user.
    auto car = state.cars().findOwned(userID, "CarID", carID);
    if (!car)
        return Reply::refusal("车辆不存在");
    if (userHasPlate(state, userID, wholePlate(request), carID))
        return Reply::refusal("车辆已存在");
    writeFields(*car, request);
    state.cars().save(car);
    return Reply::success("修改成功");
}

}
