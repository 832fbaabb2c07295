#pragma once
// Violation-handling orders and the vehicle-licence photo that may precede
// one. Orders live in memory, numbered from "WZ100000"; an uploaded licence
// photo is served back from "pictures/dlicense-<CarID>-<ImageCode>.jpg" and
// recorded on the user's car with that plate.

#include "sandbox/HandlerRegistry.h"
#include "sandbox/ScenarioState.h"

namespace sandbox::ViolationOrderHandlers {

// GenerateTrafficOrder.ashx: UserID, Speed ("1" or "2"), Extra, lsprefix,
// Isnum, Usercarid, Data (a JSON array of violations, at least one) and
// Fee; the new order's number.
// AddDLicense.ashx: UserID, CarNo, ImageCode and one "img" photo.
void registerHandlers(HandlerRegistry& registry);

}
