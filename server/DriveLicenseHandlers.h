#pragma once
// The users' driving licences, the state's "driveLicenses", empty at start;
// an uploaded photo is served back from
// "pictures/licence-<UserID>-<ImageCode>.jpg".

#include "server/HandlerRegistry.h"
#include "server/ScenarioState.h"

namespace server::DriveLicenseHandlers {

// GetDriveLicense.ashx: UserID; a list of the user's one licence, or empty.
// AddDriveLicense.ashx: UserID, LicenseNo, LicenseName, and ImageCode with
// one "img" photo; a licence without a photo keeps the one it had, and a
// first licence needs one. Marks the user as having a licence.
void registerHandlers(HandlerRegistry& registry);

}
