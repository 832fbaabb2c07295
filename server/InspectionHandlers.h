#pragma once
// Agency inspection orders, the state's "validateCarOrders" in the records
// the order list reads, unpaid at first; the two document photos of an order
// are kept as files
// "pictures/inspection-<OrderNo>-<n>.jpg".

#include "server/HandlerRegistry.h"
#include "server/ScenarioState.h"

namespace server::InspectionHandlers {

// AddValidateCar.ashx: UserID, Fee, CarNo (one of the user's cars),
// CategoryID ("1" or "2"), Speed ("1" or "2"), ImageCode1, ImageCode2,
// UserName, Address, Tel, and either no photo or two "img" photos. Answers
// the new order number.
void registerHandlers(HandlerRegistry& registry);

}
