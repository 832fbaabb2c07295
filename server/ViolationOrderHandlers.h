#pragma once
// Violation-handling orders and the vehicle-licence photo that may precede
// one. Orders are the state's "trafficOrders" in the records the order list
// reads, numbered from "WZ100001", unpaid at first; their total is the fines
// plus the urgent surcharge with the user's member discount. An uploaded
// licence photo is served back from "pictures/dlicense-<CarID>-<ImageCode>.jpg"
// and recorded on the user's car with that plate.

#include "server/HandlerRegistry.h"
#include "server/ScenarioState.h"

namespace server::ViolationOrderHandlers {

// GenerateTrafficOrder.ashx: UserID, Speed ("1" or "2"), Extra, lsprefix,
// Isnum, Usercarid, Data (a JSON array of violations, at least one) and
// Fee (the whole-yuan sum of the fines); the new order's number. The app
// sends Data with every blank taken out, so each ticket is written from the
// server's own record of that violation: its time ("yyyy-MM-dd HH:mm:ss"),
// place and content as the query listed them.
void registerHandlers(HandlerRegistry& registry);

// AddDLicense.ashx as the violation road sends it: UserID, CarNo, ImageCode
// and one "img" photo (PaperHandlers routes the handler here).
Reply addCarLicencePhoto(ScenarioState& state, const HandlerRequest& request);

}
