#pragma once
// The payments this app handed to a payment app (Alipay, WeChat Pay), kept
// by the app and not by the screen that started them: a user may leave the
// paying screen, or the app may be stopped, between the hand-over and the
// payment app's answer, and a payment the user made must still reach the
// operator's server.
//
// Each hand-over is its own record, written to a file in the documents
// folder (0600, rewritten atomically) with its order number, order kind,
// amount, method, user and time, and it stays there until the server has
// confirmed it (PayProcess.ashx answers Code 1). The payment app's success
// marks it paid and sends the confirmation at once, whichever screen is on
// top; a failure or a cancel ends it with nothing sent. A confirmation that
// fails (no network, a refusal, an unreadable reply) is kept, whatever the
// number of refusals, and sent again by retry(): at start-up, when the app
// returns to the foreground and when the order list opens.
//
// An outcome the app does not know is no failure: a hand-over whose payment
// app's answer did not come back (the call gave up, the reply could not be
// read, the app was stopped before it came) stays kept, and retry() asks the
// payment app what became of it before anything is told: paid, it is
// confirmed as any success; not paid, it is dropped. The user is told
// in words what became of it: success only once the server confirmed, the
// server's own words when it answered otherwise (once for the same words),
// and once that the result is still being confirmed.
//
// A success is believed only as the answer to a hand-over, from the payment
// app it went to: a success with nothing handed over, a second success for
// one hand-over, or the success of another payment app confirms nothing.
// Each payment app holds one payment at a time, and an order is handed to
// one payment app at a time: before a new hand-over, makeRoomFor() has the
// payment app close what it holds for that order (or for another order, at
// the same app), and says so; an order already paid and not yet confirmed
// is not handed over again. Each hand-over has a number of its own, never
// reused (also across restarts), which the paying screen keeps to know its
// own success.

#include "platform/foundation/Money.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Record.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class PaymentHandOver {
public:
    enum class App { Alipay, WeChat };

    struct Record {
        std::uint64_t number = 0;
        App app = App::Alipay;
        std::string orderNo;
        // The order kind (CategoryID): "6" a wallet top-up, else a service order.
        std::string categoryID;
        platform::Money amount;
        // The user who paid: the confirmation is theirs even after a change of account.
        std::string userID;
        // Wall time of the hand-over, seconds.
        double time = 0;
        // The payment app answered success; only the server's confirmation is missing.
        bool paid = false;
        // What the payment app knows the payment by: WeChat's prepay id,
        // Alipay's order number.
        std::string reference;
        // The last thing the user was told about an unconfirmed payment, so
        // that a retry failing the same way says nothing new.
        std::string told;
        // How many times the server refused the confirmation (for the log:
        // a payment is never given up).
        int refusals = 0;
        bool operator==(const Record&) const = default;
        bool isTopUp() const { return categoryID == "6"; }
    };

    static constexpr const char* kFileName = "PendingPayments.json";
    static constexpr const char* kPayProcessHandler = "PayProcess.ashx";
    // Told when a confirmation could not be made yet; it is retried.
    static constexpr const char* kConfirmingText = "支付结果确认中，请稍后在我的订单中查看";

    // The key of the answered Record in the success notification's user
    // information.
    static constexpr const char* kUserInfoKey = "PaymentHandOver";

    // Told when a payment of an order would start while an earlier one of
    // the same order was paid and waits for the server's confirmation.
    static constexpr const char* kAlreadyPaidText = "该订单已付款，支付结果确认中";
    // Told once when the payment records cannot be read (the file is kept
    // beside, under this suffix).
    static constexpr const char* kUnreadableText = "付款记录无法读取，已另存为PendingPayments.json.unreadable";

    // Before `orderNo` goes to `app`: has the payment apps close what they
    // hold for that order, and what `app` holds for another order, ending
    // those hand-overs. Answers the refusal to tell when the order must not
    // be handed over now (it was paid already, or a payment app cannot be
    // reached), else "" and, in `told`, what was closed ("" for nothing).
    static std::string makeRoomFor(App app, const std::string& orderNo, std::string& told);
    // Before `orderNo` is paid from the wallet balance, or cancelled: the
    // same for what the payment apps hold for that order alone, so that
    // nothing waiting there can pay it again.
    static std::string makeRoomForBalance(const std::string& orderNo, std::string& told);
    // Before `orderNo` is cancelled: makeRoomForBalance, telling the user
    // what was closed, or the refusal; false when the order must be left as
    // it is (paid already, or a payment app cannot be reached).
    static bool makeRoomForCancel(const std::string& orderNo);
    // Records that the order went to `app` under `reference`; returns the
    // hand-over's number, 0 when it could not be recorded (then nothing may
    // be handed over).
    static std::uint64_t begin(App app, std::string orderNo, std::string categoryID, platform::Money amount, std::string reference = {});
    // The payment app answered with a failure or a cancel: ends and returns
    // the waiting hand-over when it went to `app` (and, with `number`, when
    // it is that one; with a `reference`, when it is the payment of that
    // reference); otherwise nothing waits for this answer and nothing
    // changes.
    static std::optional<Record> end(App app, std::optional<std::uint64_t> number = std::nullopt, const std::string& reference = {});
    // The payment app answered success for the waiting hand-over (matched as
    // by end()): it is kept as paid, PKFreshPaySuccessNotification is posted
    // with `object` as the poster (the paying screen, if still there, leaves)
    // and the confirmation goes out. Nothing when no hand-over matches.
    static std::optional<Record> succeed(App app, std::optional<std::uint64_t> number, const void* object, const std::string& reference = {});
    // Asks the payment apps what became of the hand-overs whose outcome is
    // not known, then sends the confirmation of every paid payment that has
    // none in flight.
    static void retry();

    // The hand-over a success notification answers, if it carries one.
    static std::optional<Record> answeredBy(const platform::Notification& notification);

    // The hand-overs waiting for their payment app's answer (one a payment
    // app at most), oldest first.
    static std::vector<Record> waiting();
    // Paid payments whose confirmation the server has not given yet.
    static std::vector<Record> unconfirmed();
    // The PayMethod of a confirmation: "1" for Alipay, "2" for WeChat Pay,
    // kBalancePayMethod for the wallet balance.
    static std::string payMethod(App app);
    // Told when `app` cannot be reached, or its reply cannot be read: what
    // it holds is as it was, and the user tries again later.
    static std::string unreachableText(App app);
    static constexpr const char* kBalancePayMethod = "3";
    // The fields of the confirmation PayProcess.ashx: whose payment, how it
    // was paid, of which order and order kind. The balance payment sends the
    // same; its confirmation is the payment itself.
    static platform::Params confirmationParams(
        const std::string& userID, const std::string& payMethod, const std::string& orderNo, const std::string& categoryID);
    static std::filesystem::path filePath();

    // Forgets what is in memory, as a stopped app does; the file stays and is
    // read again on next use. Replies still travelling change nothing.
    static void forget();
    // Forgets everything, the file included.
    static void reset();
};
