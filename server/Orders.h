#pragma once
// The kinds of things a user pays for, as the server keeps them: the three
// service orders, parking-ticket appeals and wallet top-ups. Each kind has
// its own record fields (the app's records name them) but the same life: it
// is created unpaid at the price the server bills, paid once (by a payment
// service's notice, see PaymentNotices, or from the wallet with
// PayProcess.ashx), or cancelled while unpaid.
// The payment and cancellation handlers find an order through this table
// instead of knowing every kind's field names.

#include "server/ScenarioState.h"

#include <cstdint>
#include <optional>
#include <string>

namespace server::Orders {

struct Kind {
    const char* category; // CategoryID of payments: "1" violation handling ... "6" top-up
    Collection collection; // the state's list of these records
    const char* numberKey; // the order number
    const char* userKey; // the owner's UserID
    const char* statusKey;
    const char* amountKey; // the amount to pay, yuan
    const char* payMethodKey; // PayMethod once paid
    const char* payableStatus; // the one status in which it may be paid
    const char* walletTitle; // the wallet record of a balance payment
};

constexpr const char* kPaid = "2";
// The operator's answer to an appeal once its fee is paid.
constexpr const char* kAppealPaidAnswer = "已支付解答费用，正在为您处理";
// Any status outside those the app names reads as cancelled.
constexpr const char* kCancelled = "0";

const Kind& trafficOrders();
const Kind& tempLicenseOrders();
const Kind& validateCarOrders();
const Kind& appeals();
const Kind& deposits();

// The kind of that CategoryID, or null.
const Kind* kindOf(const std::string& category);

struct Found {
    const Kind* kind = nullptr;
    Record order;
};
// The order with that number, of any kind, or nothing.
Found findByNumber(ScenarioState& state, const std::string& orderNo);
// The user's order of that kind and number, or a false record: another
// user's order is "not there".
Record findOwned(ScenarioState& state, const Kind& kind, const std::string& userID, const std::string& orderNo);

std::optional<std::int64_t> amountInFen(const Kind& kind, const Json& order);
bool isPayable(const Kind& kind, const Json& order);

// Closes an unpaid order, as a cancelled one: it can no longer be paid, and
// a closed top-up no longer counts against the balance bound.
void close(ScenarioState& state, const Kind& kind, Record& order);

// Marks the order paid with `payMethod` and saves it; a balance payment
// ("3") debits the user's wallet and records it, a paid top-up credits it.
// Answers the refusal text, or "" once paid. Nothing changes on a refusal.
std::string pay(ScenarioState& state, const Kind& kind, Record& order, const std::string& payMethod);

// Adds a wallet record for the user and moves the balance by `fen`, saving
// the user; the caller has made sure a debit is covered. A balance that
// cannot be read, or that would pass kMostFen, throws std::invalid_argument
// with the refusal: the request changes nothing.
void addWalletRecord(ScenarioState& state, Record& user, const std::string& title, const std::string& category, std::int64_t fen);
// The user's balance in fen; nothing when the stored balance cannot be read
// (it is never taken for 0).
std::optional<std::int64_t> balanceOf(const Json& user);
// The refusal of a request that needs a balance it cannot read.
constexpr const char* kUnreadableBalance = "账户余额有误，请联系客服";
// The refusal of money that would take a balance past what the server keeps.
constexpr const char* kBalanceTooLarge = "账户余额将超出上限";
// The refusal of a top-up of `fen` for `user` when its balance with every
// top-up of theirs still open (unpaid; all but `orderNo`, the top-up asked
// about) and this one could pass kMostFen: each of them may yet be paid.
// "" when there is room.
std::string topUpRefusal(ScenarioState& state, const Json& user, std::int64_t fen, const std::string& orderNo = {});

}
