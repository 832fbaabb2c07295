#pragma once
// The wallet: its records, top-up orders, the bound bank card and
// withdrawals. The balance is the user's UserWalletMoney; every change to it
// adds a wallet record (the state's "walletRecords"), so the records always
// explain the balance.
//
// AddDeposit.ashx: UserID, Fee (whole yuan); a top-up order ("CZ100001"),
//   unpaid until PayProcess.ashx confirms it, which credits the wallet.
// GetWalletList.ashx: UserID, PageNum; one page of records, newest first.
// GetBankAccount.ashx: UserID; a list of the user's one bound card, or empty.
// BindBankAccount.ashx: UserID, BankName, CardNo (16 or 19 digits passing the
//   Luhn test), RealName; binds the card, replacing an earlier one.
// WithDrawApply.ashx: UserID, BankName, CardNo, RealName (the bound card's),
//   Money (more than 0, at most 600 yuan and at most the balance); lowers the
//   balance at once.

#include "server/HandlerRegistry.h"

#include <cstdint>
#include <string>

namespace server::WalletHandlers {

constexpr std::int64_t kMostWithdrawalFen = 600'00;

void registerHandlers(HandlerRegistry& registry);

// Whether `number` is 16 or 19 digits that pass the Luhn test.
bool isCardNumber(const std::string& number);

}
