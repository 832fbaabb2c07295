#pragma once
// The users' vehicle licences and compulsory-insurance papers. Both live in
// memory beside the scenario, empty at start; an uploaded photo is served
// back from "pictures/<kind>-<UserID>-<ImageCode>.jpg". Lists come in pages
// of kPageSize, oldest first; a page past the end is an empty list.
//
// GetDLicense.ashx / GetInsurance.ashx: UserID, PageNum.
// DeleteDLicense.ashx (DLicenseID) / DeleteInsurance.ashx (InsuranceID):
//   only the user's own record; another user's is "not there".
// AddDLicense.ashx: UserID, LicenseNo, ImageCode with one "img" photo;
//   marks the user as having a vehicle licence.
// UpdateDLicense.ashx: UserID, LicenseNo, DLicenseID, and ImageCode with a
//   photo only when the photo changes.
// AddInsurance.ashx: UserID, CarNo, ImageCode with one "img" photo.
// UpdateInsurance.ashx: UserID, InsuranceID, CarNo, and ImageCode with a
//   photo only when the photo changes.

#include "server/HandlerRegistry.h"
#include "server/ScenarioState.h"

namespace server::PaperHandlers {

constexpr int kPageSize = 10;

void registerHandlers(HandlerRegistry& registry);

}
