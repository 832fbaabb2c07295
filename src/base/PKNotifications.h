#pragma once
// Notifications that cross subsystems.

// A payment went through: posted by the application delegate when the
// WeChat client reports success, and by the paying screen after Alipay does.
// The poster is the object; the user information carries the hand-over the
// success answers (PaymentHandOver), and only such a success is confirmed.
inline constexpr const char* PKFreshPaySuccessNotification = "PKFreshPaySuccessNotification";

// The server confirmed a payment the app had recorded (PaymentHandOver):
// what lists orders loads them again.
inline constexpr const char* PKPaymentConfirmedNotification = "PKPaymentConfirmedNotification";
