#pragma once
// The user's ID card and the profile changes (nickname, avatar). Cards are
// the state's "idCards", none at start; uploaded photos are served
// back from "pictures/idcard-<UserID>-<code>.jpg" and
// "pictures/avatar-<UserID>-<code>.jpg".

#include "server/HandlerRegistry.h"
#include "server/ScenarioState.h"

namespace server::ProfileHandlers {

// GetIDCard.ashx: UserID; a list of the user's one card, or empty.
// AddIDCard.ashx: UserID, CardNo, Front and Back (image codes) with two "img"
// photos, front then back; creates or replaces the card and marks the user
// as having one.
// UpdateUserInfo.ashx: UserID and NickName, and for an avatar ImageCode with
// one "img" photo; the changed user's record.
void registerHandlers(HandlerRegistry& registry);

}
