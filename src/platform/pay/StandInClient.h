#pragma once
// How a payment app's client bridge reaches its stand-in: the payment apps
// of this machine are services of the local operator server (see
// server/PaymentApps.h), asked over HTTP, one short request at a time
// on the calling thread, as the phone hands an app over to another at once.

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

namespace platform::StandInClient {

// Why a stand-in gave no answer: `text` for the user; `gone` when the
// payment asked about is held no more (answered, closed or unknown), as
// opposed to a stand-in that cannot be reached or cannot work now.
struct Failure {
    std::string text;
    bool gone = false;
};

// POSTs `form` to `url` (or GETs `url`) and reads the JSON object it
// answers; nothing, with `failure` set, when the stand-in cannot be reached
// or refuses ("error" in its reply, "gone" with it).
std::optional<Json> post(const std::string& url, const Params& form, Failure& failure);
std::optional<Json> get(const std::string& url, Failure& failure);

// What asking a payment app to give up the payment it holds came to:
// Closed (or nothing was held), Paid (the user paid it already; its result
// is on its way), Unreachable (nothing changed).
enum class Closing { Closed, Paid, Unreachable };
// Asks the stand-in at `standIn` to close `payment`; with no stand-in (the
// app played in memory) there is nobody to ask and it is Closed.
Closing close(const std::string& standIn, const std::string& payment);
// This phone, as the stand-ins tell one phone's payments from another's (a
// server of its own may serve several): random, made at the first hand-over
// and kept in the data folder.
std::string deviceID();
// The id kept in the data folder, or nothing when this phone has handed no
// payment over yet.
std::optional<std::string> keptDeviceID();
// The payments the stand-ins at `standIn` still hold for this phone (the
// "payments" array of their answer), so that one handed over before a
// restart can be answered. Empty without asking when no stand-in is set or
// this phone never handed one over, or when the stand-ins cannot be reached.
Json waitingPayments(const std::string& standIn);

}
