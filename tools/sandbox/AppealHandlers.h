#pragma once
// Parking-ticket appeals, the state's "appeals", numbered from "SS100001".
// An appeal is handed in awaiting review ("1"); the operator's review is not
// part of this server, so an appeal stays there until the user cancels it,
// unless a scenario's state sets another status.
//
// AddAppeal.ashx: UserID, Fee, CarNo (one of the user's cars), Time,
//   Address, ImageCode and one "img" photo of the ticket.
// GetAppealList.ashx: UserID, PageNum; one page, newest first.
// CancelAppeal.ashx: UserID, AppealID; only the user's own appeal, and only
//   while it awaits review, awaits payment, failed or was refused ("1",
//   "6", "4", "7"); it then reads as cancelled.

#include "sandbox/HandlerRegistry.h"

namespace sandbox::AppealHandlers {

void registerHandlers(HandlerRegistry& registry);

}
