#pragma once
// How a payment app's client bridge reaches its stand-in: the payment apps
// of this machine are services of the local operator server (see
// server/PaymentApps.h), asked over HTTP, one short request at a time
// on the calling thread, as the phone hands an app over to another at once.
//
// The stand-ins' replies are outside input, as the operator server's are:
// each route's reply is read by a reader of its own that takes a member only
// when it has the type the route gives it, skips an entry of a list that is
// not an object, and takes a reply of another shape for one it cannot read.
// Whatever comes back, nothing here throws.

#include "platform/foundation/Record.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::StandInClient {

// Why a stand-in gave no answer, and `text` for the user.
struct Failure {
    enum class Kind {
        // No reply: the stand-in could not be reached, or gave up late.
        Unreachable,
        // A reply of a shape the route never gives.
        Unreadable,
        // It refused ("error"): nothing changed there.
        Refused,
        // It holds the payment asked about no more ("error" with "gone"):
        // answered, closed or never handed over by this phone.
        Gone,
    };
    Kind kind = Kind::Unreachable;
    std::string text;
    // Whether the stand-in said what it did. Unreachable and Unreadable
    // say nothing: a payment asked about may have been answered or closed
    // there all the same, so what the phone holds of it is kept and the
    // stand-in is asked again later.
    bool isKnown() const { return kind == Kind::Refused || kind == Kind::Gone; }
};

// What a stand-in says of one payment of this phone.
struct Payment {
    // The stand-in's number of it; never empty.
    std::string payment;
    // "alipay" or "wechat".
    std::string app;
    std::string orderNo;
    std::string prepayId;
    // The scheme the Alipay app returns with.
    std::string scheme;
    // "waiting" for its user, "paid", "ended" (answered, not paid) or
    // "closed"; "" in a list of waiting payments, where it goes without saying.
    std::string status;
    // What its user answered (the result status or error code the app
    // returns with); "" while it waits or once closed.
    std::string answer;
    bool operator==(const Payment&) const = default;
};

// The reply to an answer: what the payment app returns to this app with.
struct Answered {
    std::string answer;
    // As the stand-in holds them; "" when it did not say.
    std::string orderNo;
    std::string prepayId;
    // Set when the payment was answered before (by this very answer, whose
    // reply did not come back): the answer is the one recorded then.
    std::string message;
    bool operator==(const Answered&) const = default;
};

// The readers of each route's reply body. Nothing, with `failure` set, for
// a refusal or a reply that is not what the route answers.
// POST <app>/pay: the stand-in's number of the payment it was handed.
std::optional<std::string> readHandOver(std::string_view body, Failure& failure);
// POST answer.
std::optional<Answered> readAnswer(std::string_view body, Failure& failure);
// POST close: whether it is closed now (false: it was paid).
std::optional<bool> readClose(std::string_view body, Failure& failure);
// GET waiting: the payments still waiting; entries that are not a payment
// are left out.
std::optional<std::vector<Payment>> readWaiting(std::string_view body, Failure& failure);
// GET status: the payment asked about.
std::optional<Payment> readStatus(std::string_view body, Failure& failure);

// Hands a payment to the stand-in at `url` ("<stand-in>alipay/pay" or
// ".../wechat/pay"): its number there, or nothing with `failure` set.
std::optional<std::string> handOver(const std::string& url, const Params& form, Failure& failure);
// The user of the payment app at `standIn` answers `payment` with `answer`.
std::optional<Answered> answer(const std::string& standIn, const std::string& payment, const std::string& answer, Failure& failure);
// The last payment this phone handed to `app` ("alipay", "wechat") at
// `standIn` for `reference` (Alipay: the order number; WeChat: the prepay
// id), whatever became of it. Gone when it handed none over.
std::optional<Payment> status(const std::string& standIn, const std::string& app, const std::string& reference, Failure& failure);

// What asking a payment app to give up a payment came to: Closed (it
// waited, and can no longer be paid), Paid (the user paid it already),
// NotHeld (nothing waited there: never handed over, answered otherwise, or
// closed before), Unknown (it could not be asked, or its reply could not be
// read: nothing known changed).
enum class Closing { Closed, Paid, NotHeld, Unknown };
// Asks the stand-in at `standIn` to close `payment`; with no stand-in (the
// app played in memory) there is nobody to ask and it is Closed.
Closing close(const std::string& standIn, const std::string& payment);

// What a payment app says became of a payment: Waiting for its user, Paid,
// NotPaid (answered otherwise, closed, or never handed over), Unknown (it
// cannot be asked now).
enum class Outcome { Waiting, Paid, NotPaid, Unknown };
// The outcome a stand-in's status of a payment tells.
Outcome outcomeOf(const Payment& payment);
// Asks the stand-in at `standIn` what became of `app`'s payment of
// `reference` (see status()): its outcome, with the payment in `found` when
// the stand-in names one. A payment it holds no more is NotPaid; one it
// cannot be asked about is Unknown.
Outcome askOutcome(const std::string& standIn, const std::string& app, const std::string& reference, std::optional<Payment>& found);
// Closes `app`'s payment of `reference` that the bridge itself no longer
// holds (handed over before a restart, or by a reply that never came back):
// the stand-in is asked what became of it, and a payment still waiting is
// closed. NotHeld without asking when no stand-in is set or no reference
// is given.
Closing closeAskingFirst(const std::string& standIn, const std::string& app, const std::string& reference);

// This phone, as the stand-ins tell one phone's payments from another's (a
// server of its own may serve several): random, made at the first hand-over
// and kept in the data folder.
std::string deviceID();
// The id kept in the data folder, or nothing when this phone has handed no
// payment over yet.
std::optional<std::string> keptDeviceID();
// The payments the stand-ins at `standIn` still hold for this phone, so
// that one handed over before a restart can be answered. Empty without
// asking when no stand-in is set or this phone never handed one over, or
// when the stand-ins cannot be reached or answer something unreadable.
std::vector<Payment> waitingPayments(const std::string& standIn);

// How long the phone waits for a stand-in's reply: 5 s unless set (tests of
// a reply that comes too late shorten it).
void setTimeout(double seconds);

}
