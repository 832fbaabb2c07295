#pragma once
// The operator's banners and notices, which need no account.

#include "server/HandlerRegistry.h"
#include "server/ScenarioState.h"

namespace server::ContentHandlers {

void registerHandlers(HandlerRegistry& registry);

// GetBanners.ashx: every banner, its picture and page on this server.
Reply getBanners(ScenarioState& state, const HandlerRequest& request);
// GetNoticeList.ashx: page PageNum (from 1) of kNoticePageSize notices,
// newest first; TopOne "1" answers the newest notice alone. A page past the
// end is an empty list, which ends the app's paging.
Reply getNoticeList(ScenarioState& state, const HandlerRequest& request);

inline constexpr std::size_t kNoticePageSize = 10;

}
