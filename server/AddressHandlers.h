#pragma once
// The users' delivery addresses, the state's "addresses" (seeded from
// addresses.json of the scenario folder when it is there). Each
// user has at most one default address; a user's first address becomes the
// default, and deleting the default makes the user's first remaining
// address the default.

#include "server/HandlerRegistry.h"
#include "server/ScenarioState.h"

namespace server::AddressHandlers {

// GetAddressList.ashx: UserID; the user's addresses, oldest first.
// GetDefaultAddress.ashx: UserID; a list of the default address, or empty.
// SetDefaultAddress.ashx, DeleteAddress.ashx: UserID and AddressID.
// AddAddress.ashx: UserID, UserName, Tel, Location1-3, LocationDetail.
// UpdateAddress.ashx: UserID, AddressID and the fields to change; location
// parts that are not sent stay as they were.
void registerHandlers(HandlerRegistry& registry);

}
