#pragma once
// Payments of orders, top-ups and appeals (see Orders for what a payment
// changes, PaymentNotices for what the providers' notices do).
//
// PayProcess.ashx: UserID, PayMethod ("1" Alipay, "2" WeChat Pay, "3" the
//   wallet), OrderNo, CategoryID (the order kind). An Alipay or WeChat Pay
//   confirmation reports what that provider's notice did with the user's
//   order: success once it paid it, a refusal before any notice came, and a
//   refusal saying the money went back to the wallet when the order could no
//   longer be paid. A wallet payment pays the order when the balance covers
//   it, lowering the balance in the same step.
// AlipayReturnURL.ashx: Alipay's notice, signed by the Alipay service's key
//   (sign, sign_type "RSA" over the other fields sorted), with out_trade_no,
//   trade_no, trade_status ("TRADE_SUCCESS" or "TRADE_FINISHED") and
//   total_fee (yuan). Unsigned, wrongly signed, repeated, wrong-amount
//   notices, and notices of orders never handed to Alipay are refused.

#include "server/HandlerRegistry.h"

namespace server::PaymentHandlers {

void registerHandlers(HandlerRegistry& registry);

}
