#pragma once
// The user's answer to a payment app, one road for every front end: the
// terminal's `pay wechat CODE` / `pay alipay STATUS` and the desktop
// window's 成功 / 取消 / 失败 question. The answer goes to the payment app
// through its client bridge (to its stand-in, which tells the merchant's
// server of a payment), and the URL the payment app returns with is handed
// to the app as that payment app opens it.

#include <string>

namespace platform::PaymentAnswers {

// "" once answered; else why nothing was (nothing waits, the payment app
// cannot be reached...). A payment the payment app holds no more (answered
// or closed elsewhere) returns to the app as failed, and is told.
std::string answerWeChat(int errCode);
std::string answerAlipay(const std::string& status);

}
