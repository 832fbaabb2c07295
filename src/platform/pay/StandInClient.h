#pragma once
// How a payment app's client bridge reaches its stand-in: the payment apps
// of this machine are services of the local operator server (see
// tools/sandbox/PaymentApps.h), asked over HTTP, one short request at a time
// on the calling thread, as the phone hands an app over to another at once.

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

namespace platform::StandInClient {

// POSTs `form` to `url` (GET when `form` is empty and `get` is set) and
// reads the JSON object it answers; nothing, with `error` set, when the
// stand-in cannot be reached or answers otherwise. A reply with "error"
// gives that text as `error`, and nothing.
std::optional<Json> post(const std::string& url, const Params& form, std::string& error);
std::optional<Json> get(const std::string& url, std::string& error);
// This phone, as the stand-ins tell one phone's payments from another's (a
// server of its own may serve several): random, made once and kept in the
// data folder.
std::string deviceID();

}
