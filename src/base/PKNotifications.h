#pragma once
// Notifications that cross subsystems.

// A payment app reported success for a payment the app handed to it: posted
// by the app's record of payments (PaymentHandOver), which then confirms it
// to the server, with the paying screen (Alipay) or the application delegate
// (WeChat Pay) as the object. The user information carries the hand-over the
// success answers; the paying screen, if still there, leaves on its own one.
inline constexpr const char* PKFreshPaySuccessNotification = "PKFreshPaySuccessNotification";

// The server confirmed a payment the app had recorded (PaymentHandOver):
// what lists orders loads them again.
inline constexpr const char* PKPaymentConfirmedNotification = "PKPaymentConfirmedNotification";
