#pragma once
// Temporary licence plate orders, the state's "tempLicenseOrders" in the
// records the order list reads, unpaid at first; the three document photos
// of an order are kept as files
// "pictures/templicense-<OrderNo>-<n>.jpg".

#include "server/HandlerRegistry.h"
#include "server/ScenarioState.h"

namespace server::TempLicenseHandlers {

// AddTempLicense.ashx: UserID, Fee, CategoryID ("1" or "2"), Speed ("1" or
// "2"), IDCardNo, ImageCode2, Invoice, LFactory, UserName, Address, Tel and
// three "img" photos. Answers the new order number.
void registerHandlers(HandlerRegistry& registry);

}
