#pragma once
// Adding a car to a user's account and changing one of the user's cars.

#include "server/HandlerRegistry.h"
#include "server/ScenarioState.h"

namespace server::AddCarHandlers {

void registerHandlers(HandlerRegistry& registry);

// AddCar.ashx: UserID, CarProvince, CarNo (without the province), the
// numbers, CarType, QueryProvince and carorg. The car gets the next free
// CarID; a plate the user already has is refused.
Reply addCar(ScenarioState& state, const HandlerRequest& request);
// UpdateCar.ashx: the same fields plus CarID; only the owner's own car
// changes, and not onto a plate of another of the user's cars.
Reply updateCar(ScenarioState& state, const HandlerRequest& request);

}
