#pragma once
// Payments of orders, top-ups and appeals (see Orders for what a payment
// changes).
//
// PayProcess.ashx: UserID, PayMethod ("1" Alipay, "2" WeChat Pay, "3" the
//   wallet), OrderNo, CategoryID (the order kind); pays the user's own
//   unpaid order. An Alipay confirmation is taken only for an order that
//   Alipay's notice has already paid (and then again, as the app confirms
//   once more); a WeChat Pay confirmation needs the unified order this
//   server answered for that order and amount; a wallet payment needs the
//   balance.
// AlipayReturnURL.ashx: the payment provider's notice, out_trade_no,
//   trade_status ("TRADE_SUCCESS" or "TRADE_FINISHED") and total_fee (yuan);
//   pays the order with that number and amount by Alipay. A notice for an
//   order already paid by Alipay is answered as success again, as a provider
//   repeats its notices.

#include "sandbox/HandlerRegistry.h"

namespace sandbox::PaymentHandlers {

void registerHandlers(HandlerRegistry& registry);

}
