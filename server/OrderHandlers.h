#pragma once
// The order lists of "我的订单" and the cancellation of an unpaid order.
//
// GetTrafficOrderList.ashx, GetTempLicenseList.ashx, GetValidateCarList.ashx:
//   UserID, PageNum; one page of the user's orders of that kind, newest
//   first, HandlerChecks::kPageSize to a page.
// CancelOrder.ashx: UserID, OrderNo, CategoryID ("1", "2" or "3"); only the
//   user's own unpaid order, which then reads as cancelled.

#include "server/HandlerRegistry.h"

namespace server::OrderHandlers {

void registerHandlers(HandlerRegistry& registry);

}
