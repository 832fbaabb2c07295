#include "server/CarHandlers.h"

#include "server/HandlerChecks.h"

namespace server::CarHandlers {

void registerHandlers(HandlerRegistry& registry)
{
    registry.add("GetCarList.ashx", getCarList);
    registry.add("DeleteCar.ashx", deleteCar);
}

Reply getCarList(ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    if (!state.userWithID(userID))
        return HandlerChecks::unknownUser();
    Json cars = Json::array();
    for (auto& car : state.cars().ownedBy(userID))
        cars.push_back(std::move(*car));
    return Reply::success(cars);
}

Reply deleteCar(ScenarioState& state, const HandlerRequest& request)
{
    auto userID = request.text("UserID");
    auto carID = request.text("CarID");
    if (!state.userWithID(userID))
        return HandlerChecks::unknownUser();
    // Another user's car is "not there" for this user: the reply must not
    // tell the two apart.
    auto car = state.cars().findOwned(userID, "CarID", carID);
    if (!car)
        return Reply::refusal("车辆不存在");
    state.cars().remove(car);
    return Reply::success("删除成功");
}

}
