#pragma once
// Registration and passwords: the SMS code, new accounts, the reset of a
// forgotten password and the signed-in user's password change. New users
// and changed passwords go into the scenario's users, so Login.ashx knows
// them at once.
//
// No SMS leaves this machine: every code is kSMSCode, which the person
// trying the app types in. The app compares the code itself; the server
// only hands it out.

#include "server/HandlerRegistry.h"
#include "server/ScenarioState.h"

namespace server::RegisterHandlers {

constexpr const char* kSMSCode = "123456";

void registerHandlers(HandlerRegistry& registry);

// GetMessageCode.ashx: Mobile; the code as Result.
Reply getMessageCode(ScenarioState& state, const HandlerRequest& request);
// Register.ashx: UserName (the phone number) and Password; the new user's
// record (as Login.ashx sends it). A number already registered is refused.
Reply registerUser(ScenarioState& state, const HandlerRequest& request);
// updatepassword.ashx: Mobile and the new Password.
Reply updatePassword(ScenarioState& state, const HandlerRequest& request);
// UpdatePassword2.ashx: UserID, OriginalPassword and the new Password.
Reply updatePasswordOfUser(ScenarioState& state, const HandlerRequest& request);

}
