#include "server/CatalogueHandlers.h"

namespace server::CatalogueHandlers {

void registerHandlers(HandlerRegistry& registry)
{
    registry.add("GetTrafficAdminList.ashx", getTrafficAdminList);
    registry.add("GetPrices.ashx", getPrices);
    registry.add("getservicephone.ashx", getServicePhone);
}

Reply getTrafficAdminList(ScenarioState& state, const HandlerRequest&)
{
    return Reply::successText(state.areas);
}

Reply getPrices(ScenarioState& state, const HandlerRequest&)
{
    return Reply::success(Json::array({ state.prices }));
}

Reply getServicePhone(ScenarioState& state, const HandlerRequest&)
{
    return Reply::success(Json::array({ state.service }));
}

}
