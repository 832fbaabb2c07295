#pragma once
// What the app fetches at start-up for everyone: the traffic-administration
// areas, the service prices and the service phone.

#include "server/HandlerRegistry.h"
#include "server/ScenarioState.h"

namespace server::CatalogueHandlers {

void registerHandlers(HandlerRegistry& registry);

// GetTrafficAdminList.ashx: every area.
Reply getTrafficAdminList(ScenarioState& state, const HandlerRequest& request);
// GetPrices.ashx: a list of one record with the eight prices.
Reply getPrices(ScenarioState& state, const HandlerRequest& request);
// getservicephone.ashx: a list of one record with ServicePhoneNumber.
Reply getServicePhone(ScenarioState& state, const HandlerRequest& request);

}
