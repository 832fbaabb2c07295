/*
 * Holds one constant Kind for each payable record type, and the lookups, status and amount checks,
 * cancellation and payment read their field names from it. pay checks the method, status, amount,
 * owner and balance before it changes anything. Wallet money moves only through addWalletRecord,
 * which saves the user and appends a wallet record numbered from the state's WalletID counter.
 * Balances are stored as yuan text, worked in fen and bounded by HandlerChecks::kMostFen.
 */
#include "server/Orders.h"

#include "server/HandlerChecks.h"

#include <stdexcept>

namespace server::Orders {

namespace {

// The fields follow Kind's order: category, collection, then the number, owner, status, amount and
// pay-method keys, the payable status and the wallet title.
constexpr Kind kTraffic { "1", Collection::TrafficOrders, "TrafficTicketOrderNo", "TrafficTicketUserID", "TrafficTicketOrderStatus",
    "TrafficTicketOrderTotal", "TrafficTicketOrderPayMethod", "1", "违章处理订单支付" };
constexpr Kind kTempLicense { "2", Collection::TempLicenseOrders, "TempLicenseOrderNo", "TempLicenseUserID", "TempLicenseStatus", "TempLicenseFee",
    "TempLicensePayMethod", "1", "临牌购买订单支付" };
constexpr Kind kValidateCar { "3", Collection::ValidateCarOrders, "ValidateCarOrderNo", "ValidateCarUserID", "ValidateCarStatus", "ValidateFee",
    "ValidateCarPayMethod", "1", "代验车订单支付" };
// An appeal is paid once the operator has reviewed it and set the fee ("6").
constexpr Kind kAppeal { "4", Collection::Appeals, "AppealOrderNo", "AppealUserID", "AppealStatus", "AppealFee", "AppealPayMethod", "6",
    "违停解答订单支付" };
constexpr Kind kDeposit { "6", Collection::Deposits, "DepositOrderNo", "DepositUserID", "DepositStatus", "DepositFee", "DepositPayMethod", "1",
    "账户充值" };

// findByNumber searches in this order, so the first collection that holds a number wins.
constexpr const Kind* kAll[] = { &kTraffic, &kTempLicense, &kValidateCar, &kAppeal, &kDeposit };

using HandlerChecks::textOf;

}

const Kind& trafficOrders() { return kTraffic; }
const Kind& tempLicenseOrders() { return kTempLicense; }
const Kind& validateCarOrders() { return kValidateCar; }
const Kind& appeals() { return kAppeal; }
const Kind& deposits() { return kDeposit; }

const Kind* kindOf(const std::string& category)
{
    for (const Kind* kind : kAll) {
        if (category == kind->category)
            return kind;
    }
    return nullptr;
}

Found findByNumber(ScenarioState& state, const std::string& orderNo)
{
    // An empty number is never looked up, so it never matches a record.
    if (orderNo.empty())
        return {};
    for (const Kind* kind : kAll) {
        if (auto order = state.records(kind->collection).find(kind->numberKey, orderNo))
            return { kind, std::move(order) };
    }
    return {};
}

Record findOwned(ScenarioState& state, const Kind& kind, const std::string& userID, const std::string& orderNo)
{
    if (orderNo.empty())
        return {};
    return state.records(kind.collection).findOwned(userID, kind.numberKey, orderNo);
}

std::optional<std::int64_t> amountInFen(const Kind& kind, const Json& order)
{
    return HandlerChecks::fenOf(textOf(order, kind.amountKey));
}

bool isPayable(const Kind& kind, const Json& order)
{
    return textOf(order, kind.statusKey) == kind.payableStatus;
}

std::optional<std::int64_t> balanceOf(const Json& user)
{
    auto text = textOf(user, "UserWalletMoney");
    // A new account's balance may be kept as nothing at all.
    if (text.empty())
        return 0;
    // The sign is split off and fenOf reads the rest: "-1.50" gives 150 fen, returned as -150.
    auto negative = text.front() == '-';
    auto fen = HandlerChecks::fenOf(negative ? text.substr(1) : text);
    if (!fen)
        return std::nullopt;
    return negative ? -*fen : *fen;
}

void addWalletRecord(ScenarioState& state, Record& user, const std::string& title, const std::string& category, std::int64_t fen)
{
    auto balance = balanceOf(*user);
    if (!balance)
        throw std::invalid_argument(kUnreadableBalance);
    // The credit, the new balance and the debit are each held to kMostFen, and the throw comes
    // before any write, so the user and the wallet records stay as they were.
    if (fen > HandlerChecks::kMostFen || *balance + fen > HandlerChecks::kMostFen || fen < -HandlerChecks::kMostFen)
        throw std::invalid_argument(kBalanceTooLarge);
    (*user)["UserWalletMoney"] = HandlerChecks::yuanText(*balance + fen);
    state.users().save(user);
    state.records(Collection::WalletRecords)
        .append({ { "WalletID", state.nextNumber("WalletID") }, { "WalletUserID", textOf(*user, "UserID") }, { "WalletTitle", title },
            { "WalletCategoryID", category }, { "WalletMoney", HandlerChecks::yuanText(fen) }, { "WalletAddtime", HandlerChecks::now(state) } });
}

std::string topUpRefusal(ScenarioState& state, const Json& user, std::int64_t fen, const std::string& orderNo)
{
    auto balance = balanceOf(user);
    if (!balance)
        return kUnreadableBalance;
    // Starts from the balance plus this top-up, then adds the user's other unpaid top-ups,
    // stopping once past the bound: with a balance of 900, this top-up 50, another open one of 100
    // and a bound of 1000, the total is 1050, a refusal.
    auto total = *balance + fen;
    for (const auto& open : state.records(kDeposit.collection).ownedBy(textOf(user, "UserID"))) {
        if (total > HandlerChecks::kMostFen)
            break;
        // The top-up asked about is skipped so it is not counted twice; an unreadable amount
        // counts as 0.
        if (isPayable(kDeposit, *open) && textOf(*open, kDeposit.numberKey) != orderNo)
            total += amountInFen(kDeposit, *open).value_or(0);
    }
    return total > HandlerChecks::kMostFen ? kBalanceTooLarge : "";
}

void close(ScenarioState& state, const Kind& kind, Record& order)
{
    (*order)[kind.statusKey] = kCancelled;
    state.records(kind.collection).save(order);
}

std::string pay(ScenarioState& state, const Kind& kind, Record& order, const std::string& payMethod)
{
    if (payMethod != "1" && payMethod != "2" && payMethod != "3")
        return "支付方式错误";
    if (!isPayable(kind, *order))
        return textOf(*order, kind.statusKey) == kPaid ? "订单已支付" : "订单当前不能支付";
    auto amount = amountInFen(kind, *order);
    if (!amount || *amount <= 0)
        return "订单金额有误";
    auto user = state.userWithID(textOf(*order, kind.userKey));
    if (!user)
        return HandlerChecks::kUnknownUser;
    // Comparing addresses works because each Kind is one constant handed out by reference.
    bool isTopUp = &kind == &kDeposit;
    auto balance = balanceOf(*user);
    // Only a wallet payment or a top-up needs the balance; a top-up paid by method "1" or "2"
    // credits the wallet.
    if (!balance && (payMethod == "3" || isTopUp))
        return kUnreadableBalance;
    if (payMethod == "3") {
        // The wallet cannot pay its own top-up.
        if (isTopUp)
            return "充值不能使用余额支付";
        if (*balance < *amount)
            return "余额不足,无法支付";
        addWalletRecord(state, user, kind.walletTitle, kind.category, -*amount);
    } else if (isTopUp) {
        if (*balance + *amount > HandlerChecks::kMostFen)
            return kBalanceTooLarge;
        addWalletRecord(state, user, kind.walletTitle, kind.category, *amount);
    }
    (*order)[kind.statusKey] = kPaid;
    (*order)[kind.payMethodKey] = payMethod;
    // The operator's answer to an appeal follows it: the fee it asked for is
    // paid now.
    if (&kind == &kAppeal)
        (*order)["AppealReply"] = kAppealPaidAnswer;
    state.records(kind.collection).save(order);
    return {};
}

}
