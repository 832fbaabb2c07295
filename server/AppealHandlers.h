#pragma once
// Parking-ticket appeals, the state's "appeals", numbered from "SS100001".
// An appeal is handed in awaiting review ("1"). The server plays the
// operator's staff too: half an hour after it was handed in (on the server's
// clock, which is the app's when they run together), an appeal still
// awaiting review is reviewed and awaits its fee ("6", with the operator's
// answer), which the user then pays as any order (PayProcess.ashx, kind "4").
//
// AddAppeal.ashx: UserID, Fee, CarNo (one of the user's cars), Time,
//   Address, ImageCode and one "img" photo of the ticket.
// GetAppealList.ashx: UserID, PageNum; one page, newest first.
// CancelAppeal.ashx: UserID, AppealID; only the user's own appeal, and only
//   while it awaits review, awaits payment, failed or was refused ("1",
//   "6", "4", "7"); it then reads as cancelled.

#include "server/HandlerRegistry.h"
#include "server/ScenarioState.h"

#include <cstdint>

namespace server::AppealHandlers {

inline constexpr std::int64_t kReviewSeconds = 30 * 60;
inline constexpr const char* kReviewAnswer = "已审核，请支付解答费用";

void registerHandlers(HandlerRegistry& registry);
// Reviews every appeal whose time has come; the server runs it before each
// request, so whatever the app asks next sees the review.
void review(ScenarioState& state);

}
