#pragma once
// Signing in and reading the user record.

#include "server/HandlerRegistry.h"
#include "server/ScenarioState.h"

namespace server::AccountHandlers {

void registerHandlers(HandlerRegistry& registry);

// Login.ashx: UserName (the phone number) and Password; the user's record.
Reply login(ScenarioState& state, const HandlerRequest& request);
// GetUserInfo.ashx: UserID; the user's record.
Reply getUserInfo(ScenarioState& state, const HandlerRequest& request);

// The record as sent to the app: a list of one user, without the password.
Json userReply(const Json& user);

}
