#pragma once
// The user's cars.

#include "server/HandlerRegistry.h"
#include "server/ScenarioState.h"

namespace server::CarHandlers {

void registerHandlers(HandlerRegistry& registry);

// GetCarList.ashx: UserID; the user's cars in seed order.
Reply getCarList(ScenarioState& state, const HandlerRequest& request);
// DeleteCar.ashx: UserID and CarID; only the owner's own car is deleted.
Reply deleteCar(ScenarioState& state, const HandlerRequest& request);

}
