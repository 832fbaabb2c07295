#include "sandbox/ViolationOrderHandlers.h"

#include <memory>
#include <vector>

namespace sandbox::ViolationOrderHandlers {

namespace {

struct Orders {
    std::vector<Json> all;
    int nextNumber = 0;
};

Reply generateTrafficOrder(Orders& orders, ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return Reply::refusal("用户不存在");
    auto speed = request.text("Speed");
    if (speed != "1" && speed != "2")
        return Reply::refusal("处理类型错误");
    auto violations = Json::parse(request.text("Data"), nullptr, false);
    if (!violations.is_array() || violations.empty())
        return Reply::refusal("请选择违章记录");
    if (request.text("lsprefix").empty() || request.text("Isnum").empty())
        return Reply::refusal("车牌号错误");
    auto orderNo = "WZ" + std::to_string(100000 + orders.nextNumber++);
    orders.all.push_back({ { "OrderNo", orderNo }, { "UserID", userID }, { "Speed", speed }, { "Extra", request.text("Extra") },
        { "lsprefix", request.text("lsprefix") }, { "Isnum", request.text("Isnum") }, { "Usercarid", request.text("Usercarid") },
        { "Fee", request.text("Fee") }, { "Data", violations } });
    return Reply::success(orderNo);
}

const UploadedFile* photoOf(const HandlerRequest& request)
{
    for (const auto& file : request.files) {
        if (file.name == "img" && !file.bytes.empty())
            return &file;
    }
    return nullptr;
}

Json* carOf(ScenarioState& state, const std::string& userID, const std::string& plate)
{
    for (auto& car : state.cars) {
        if (car.value("CarUserID", "") == userID && car.value("CarNo", "") == plate)
            return &car;
    }
    return nullptr;
}

Reply addDLicense(ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return Reply::refusal("用户不存在");
    Json* car = carOf(state, userID, request.text("CarNo"));
    if (!car)
        return Reply::refusal("车辆不存在");
    const UploadedFile* photo = photoOf(request);
    if (!photo)
        return Reply::refusal("请上传图片");
    // The code is the client's; only digits go into the path.
    std::string code;
    for (char c : request.text("ImageCode"))
        if (c >= '0' && c <= '9')
            code += c;
    if (code.empty())
        return Reply::refusal("缺少图片编号");
    auto path = "pictures/dlicense-" + car->value("CarID", "") + "-" + code + ".jpg";
    state.files[path] = StoredFile { photo->bytes, photo->contentType.empty() ? "image/jpeg" : photo->contentType, {} };
    (*car)["CarDLicensePicNo"] = code;
    (*car)["CarDLicensePic"] = request.addressOf(path);
    return Reply::success("上传成功");
}

}

void registerHandlers(HandlerRegistry& registry)
{
    auto orders = std::make_shared<Orders>();
    registry.add("GenerateTrafficOrder.ashx",
        [orders](ScenarioState& state, const HandlerRequest& request) { return generateTrafficOrder(*orders, state, request); });
    registry.add("AddDLicense.ashx", [](ScenarioState& state, const HandlerRequest& request) { return addDLicense(state, request); });
}

}
