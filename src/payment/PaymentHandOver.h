#pragma once
// The order handed to a payment app and not yet answered. A paying screen
// tells the server an order is paid (PayProcess.ashx) only when the payment
// app's success answers the hand-over that screen made: a success with
// nothing handed over, a second success for one hand-over, or the success of
// another payment app confirms nothing. Anyone can open the app with a
// result URL, so a success is believed only as the answer to a hand-over.
//
// Only the latest hand-over waits for its answer; a new one replaces it.
// Each has a number of its own, never reused, which the screen keeps (its
// own address could be taken by a later screen).

#include "platform/foundation/NotificationCenter.h"

#include <cstdint>
#include <optional>
#include <string>

class PaymentHandOver {
public:
    enum class App { Alipay, WeChat };

    struct Record {
        std::uint64_t number = 0;
        App app = App::Alipay;
        std::string orderNo;
        bool operator==(const Record&) const = default;
    };

    // The key of the answered Record in the success notification's user
    // information.
    static constexpr const char* kUserInfoKey = "PaymentHandOver";

    // Records that `orderNo` went to `app`; returns the hand-over's number.
    static std::uint64_t begin(App app, std::string orderNo);
    // The payment app answered: ends and returns the waiting hand-over when
    // it went to `app` (and, with `number`, when it is that one); otherwise
    // nothing waits for this answer and nothing changes.
    static std::optional<Record> end(App app, std::optional<std::uint64_t> number = std::nullopt);
    // Posts PKFreshPaySuccessNotification for the answered hand-over, with
    // `object` as the poster.
    static void postSuccess(const Record& answered, const void* object);
    // The hand-over a success notification answers, if it carries one.
    static std::optional<Record> answeredBy(const platform::Notification& notification);

    static const std::optional<Record>& waiting();
    // "1" for Alipay, "2" for WeChat Pay.
    static std::string payMethod(App app);
    static void reset();
};
