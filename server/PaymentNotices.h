#pragma once
// What the payment providers told the server. An order is paid by Alipay or
// WeChat Pay only when that provider's signed notice says so, never on the
// app's word: the notice handlers (AlipayReturnURL.ashx, WeChat Pay's
// notify address) check the signature and hand what they read here, and
// PayProcess.ashx only reports what the notice did.
//
// A provider must have been given the order first (the Alipay app its order
// string, WeChat Pay its unified order), for the amount the server bills;
// each order takes one notice per provider. Money that arrives for an order
// that can no longer be paid (cancelled meanwhile, or paid another way) is
// credited to the owner's wallet, with a wallet record that says so, and
// the order stays as it is. Money the wallet cannot hold (a top-up, or such
// a refund, that would take the balance past its bound) goes back to the
// payer at the provider; the notice is taken all the same.

#include "server/Orders.h"
#include "server/ScenarioState.h"

#include <cstdint>
#include <optional>
#include <string>

namespace server::PaymentNotices {

constexpr const char* kAlipay = "1"; // the PayMethod of each provider
constexpr const char* kWeChat = "2";

constexpr const char* kRefundedMessage = "订单已取消，款项已退回钱包";
constexpr const char* kRefundedTwiceMessage = "订单已支付，重复的款项已退回钱包";

// Records that the Alipay app was given order `orderNo` for `fen`. Answers
// the refusal text when the server bills no such amount for an order it
// would take payment for, "" once recorded.
std::string handToAlipay(ScenarioState& state, const std::string& orderNo, std::int64_t fen);
bool wasHandedTo(ScenarioState& state, const std::string& payMethod, const std::string& orderNo, std::int64_t fen);

// Takes the provider's verified notice that `fen` was paid for `orderNo`
// under its trade number `tradeNo`: pays the order, or refunds the money.
// Answers the refusal text for a notice of an order the provider was never
// given, of another amount, or of another trade told before; "" once taken
// (a notice repeated as it was, as providers repeat them, changes nothing
// more).
std::string accept(ScenarioState& state, const std::string& payMethod, const std::string& tradeNo, const std::string& orderNo, std::int64_t fen);

// The notice the provider gave for the order, or nothing.
std::optional<Json> noticeOf(ScenarioState& state, const std::string& payMethod, const std::string& orderNo);
// Whether that notice's money went back to the wallet.
bool wasRefunded(const Json& notice);
// Whether it went back to the payer at the provider, and what the user is
// told of it.
bool wasReturned(const Json& notice);
std::string messageOf(const Json& notice);
// A payment of `orderNo` ended unpaid at its payment app (its user gave it
// up, or the app refused it): a top-up that no payment app holds otherwise
// is given up, and closed, so that it no longer counts against the balance
// bound. The phone starts each top-up as an order of its own.
void paymentEnded(ScenarioState& state, const std::string& orderNo);
// A top-up was handed to a payment app: its user's other top-ups that no
// payment app holds (closed by the phone to make room for it, or never
// handed over) are given up, and closed.
void topUpHandedOver(ScenarioState& state, const std::string& orderNo);

// The refusal of handing a top-up to a provider when its balance, with it
// and the other open top-ups, could pass the bound; "" for any other order
// or when there is room.
std::string roomRefusal(ScenarioState& state, const Orders::Found& found);

}
