/*
 * Registers the handler that turns a user's request into an agency inspection order. It checks the
 * user, the car, the chosen service and its fee, the address and the photos, in that order. Only
 * after every check passes does it take an order number, store any photos and append one order
 * record. The reply carries that order number.
 */
#include "server/InspectionHandlers.h"

#include "server/HandlerChecks.h"
#include "server/Orders.h"

namespace server::InspectionHandlers {

namespace {

using namespace HandlerChecks;

Record carOf(ScenarioState& state, const std::string& userID, const std::string& carNo)
{
    return state.cars().findOwned(userID, "CarNo", carNo);
}

Reply addValidateCar(ScenarioState& state, const HandlerRequest& request)
{
    auto user = userOf(state, request);
    if (!user)
        return unknownUser();
    auto userID = request.text("UserID");
    auto carNo = request.text("CarNo");
    auto car = carOf(state, userID, carNo);
    if (!car)
        return Reply::refusal("车辆不存在");
    // The three price names go to serviceChoice, which gives back the category, speed and fee, or
    // a refusal to return as is.
    auto choice = serviceChoice(state, *user, request, { "PriceValidateCarSH", "PriceValidateCarOther", "PriceValidateCarAdd" });
    if (choice.refusal)
        return *choice.refusal;
    // The category is the plate's: a Shanghai car is not inspected at
    // another region's price.
    bool isShanghai = carNo.rfind("沪", 0) == 0;
    // Category "1" must go with a plate starting with 沪, and any other category with any other
    // plate: "沪A12345" sent with category "2" is refused.
    if ((choice.category == "1") != isShanghai)
        return Reply::refusal("车辆类型与车牌不符");
    if (request.text("Address").empty() || request.text("Tel").empty())
        return Reply::refusal("请选择收件地址");
    if (request.text("ImageCode1").empty() || request.text("ImageCode2").empty())
        return Reply::refusal("请上传证件照片");
    auto photos = photosOf(request);
    // No photos or exactly two pass; one or three are refused.
    if (!photos.empty() && photos.size() != 2)
        return Reply::refusal("照片数量有误");

    auto orderNo = nextOrderNo(state, "YC");
    // Without photos the order uses the ones on file with the car.
    std::string pictures[2] = { car->value("CarDLicensePic", ""), car->value("CarInsurancePic", "") };
    for (std::size_t i = 0; i < photos.size(); ++i)
        pictures[i] = storePhoto(state, "inspection-" + orderNo + "-" + std::to_string(i + 1) + ".jpg", *photos[i]);
    // The order starts with status "1", and its fee is choice.fee written as yuan text.
    state.records(Orders::validateCarOrders().collection)
        .append({ { "ValidateCarID", state.nextNumber("ValidateCarID") }, { "ValidateCarUserID", userID }, { "ValidateCarOrderNo", orderNo },
            { "ValidateCarNo", carNo }, { "ValidateCarCategoryID", choice.category }, { "ValidateCarSpeed", choice.speed },
            { "ValidateCarDLicensePic", pictures[0] }, { "ValidateCarInsurancePic", pictures[1] }, { "ValidateFee", yuanText(choice.fee) },
            { "ValidateCarUserName", request.text("UserName") }, { "ValidateCarAddress", request.text("Address") },
            { "ValidateCarTel", request.text("Tel") }, { "ValidateCarStatus", "1" }, { "ValidateCarAddtime", now(state) },
            { "ValidateCarImageCode1", request.text("ImageCode1") }, { "ValidateCarImageCode2", request.text("ImageCode2") } });
    return Reply::success(orderNo);
}

}

void registerHandlers(HandlerRegistry& registry)
{
    registry.add("AddValidateCar.ashx", addValidateCar);
}

}
