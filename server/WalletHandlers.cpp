/*
 * Handles the wallet requests, each first resolving the user and refusing unknown ones. A top-up
 * only creates an unpaid "CZ" order. A withdrawal checks the request against the bound card, the
 * cap and the balance, then adds a negative wallet record. The bound card is the first bank
 * account the user owns, so binding again overwrites that record instead of adding a second.
 * isCardNumber is the Luhn check that binding relies on.
 */
#include "server/WalletHandlers.h"

#include "server/HandlerChecks.h"
#include "server/Orders.h"

namespace server::WalletHandlers {

namespace {

using namespace HandlerChecks;

Record cardOf(ScenarioState& state, const std::string& userID)
{
    return state.records(Collection::BankAccounts).firstOwnedBy(userID);
}

Reply addDeposit(ScenarioState& state, const HandlerRequest& request)
{
    auto user = userOf(state, request);
    if (!user)
        return unknownUser();
    auto fee = fenOf(request.text("Fee"));
    // Fee must be whole yuan: the amount in fen must be positive and a multiple of 100, so 5000
    // fen passes and 5050 is refused.
    if (!fee || *fee <= 0 || *fee % 100 != 0)
        return Reply::refusal("充值金额有误");
    // A top-up that could take the balance past what the server keeps
    // (with the others still open, which may all be paid) is refused now,
    // before anyone pays for it.
    if (auto refusal = Orders::topUpRefusal(state, *user, *fee); !refusal.empty())
        return Reply::refusal(refusal);
    auto orderNo = nextOrderNo(state, "CZ");
    state.records(Orders::deposits().collection)
        .append({ { "DepositOrderNo", orderNo }, { "DepositUserID", request.text("UserID") }, { "DepositFee", yuanText(*fee) },
            { "DepositStatus", "1" }, { "DepositPayMethod", "" }, { "DepositAddtime", now(state) } });
    return Reply::success(orderNo);
}

Reply getWalletList(ScenarioState& state, const HandlerRequest& request)
{
    return usersPage(state, request, Collection::WalletRecords);
}

Reply getBankAccount(ScenarioState& state, const HandlerRequest& request)
{
    if (!userOf(state, request))
        return unknownUser();
    auto card = cardOf(state, request.text("UserID"));
    // Either a one-element array holding the card or an empty array; never more than one card.
    return Reply::success(card ? Json::array({ *card }) : Json::array());
}

Reply bindBankAccount(ScenarioState& state, const HandlerRequest& request)
{
    if (!userOf(state, request))
        return unknownUser();
    auto userID = request.text("UserID");
    if (request.text("BankName").empty())
        return Reply::refusal("请选择银行");
    if (!isCardNumber(request.text("CardNo")))
        return Reply::refusal("请输入正确的银行卡号");
    if (request.text("RealName").empty())
        return Reply::refusal("请输入姓名");
    auto cards = state.records(Collection::BankAccounts);
    auto card = cardOf(state, userID);
    // A new account gets the next BankAccountID only when the user has none; otherwise the first
    // owned card is changed in place.
    if (!card)
        card = cards.append({ { "BankAccountID", state.nextNumber("BankAccountID") }, { "BankAccountUserID", userID } });
    (*card)["BankAccountCompany"] = request.text("BankName");
    (*card)["BankAccountNo"] = request.text("CardNo");
    (*card)["BankAccountUserName"] = request.text("RealName");
    cards.save(card);
    return Reply::success("绑定成功");
}

Reply withDrawApply(ScenarioState& state, const HandlerRequest& request)
{
    auto user = userOf(state, request);
    if (!user)
        return unknownUser();
    auto card = cardOf(state, request.text("UserID"));
    if (!card)
        return Reply::refusal("请先绑定银行卡");
    // All three fields must match the bound card exactly, and any mismatch refuses before the
    // amount is read.
    if (card->value("BankAccountCompany", "") != request.text("BankName") || card->value("BankAccountNo", "") != request.text("CardNo")
        || card->value("BankAccountUserName", "") != request.text("RealName"))
        return Reply::refusal("银行卡信息与绑定的不一致");
    auto amount = fenOf(request.text("Money"));
    if (!amount || *amount <= 0)
        return Reply::refusal("请输入正确的金额");
    if (*amount > kMostWithdrawalFen)
        return Reply::refusal("金额不能高于600元");
    auto balance = Orders::balanceOf(*user);
    // An unreadable balance refuses the withdrawal instead of being read as zero.
    if (!balance)
        return Reply::refusal(Orders::kUnreadableBalance);
    if (*amount > *balance)
        return Reply::refusal("提现不能超出余额");
    // The negative record lowers the balance at once, so a second request is checked against what
    // is left.
    Orders::addWalletRecord(state, user, "提现申请", "7", -*amount);
    return Reply::success("提现申请已提交");
}

}

void registerHandlers(HandlerRegistry& registry)
{
    registry.add("AddDeposit.ashx", addDeposit);
    registry.add("GetWalletList.ashx", getWalletList);
    registry.add("GetBankAccount.ashx", getBankAccount);
    registry.add("BindBankAccount.ashx", bindBankAccount);
    registry.add("WithDrawApply.ashx", withDrawApply);
}

// Walks the digits from the right and doubles every second one, taking 9 off a double above 9 (7
// doubles to 14 and counts as 5). The number passes when the sum is a multiple of 10. Any
// non-digit rejects it, and lengths other than 16 or 19 are refused before the loop.
bool isCardNumber(const std::string& number)
{
    if (number.size() != 16 && number.size() != 19)
        return false;
    int sum = 0;
    for (std::size_t i = 0; i < number.size(); ++i) {
        char c = number[number.size() - 1 - i];
        if (c < '0' || c > '9')
            return false;
        int digit = c - '0';
        if (i % 2 == 1) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    return sum % 10 == 0;
}

}
