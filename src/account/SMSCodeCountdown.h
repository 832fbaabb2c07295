#pragma once
// The SMS-code button's behaviour, shared by registration and password
// recovery: a tap with a phone number disables the button for 60 seconds,
// its disabled title counting "60秒后重发" down to "1秒后重发", and asks the
// server ("GetMessageCode.ashx") to text a code to that number. The server
// answers with the code itself, which the screen compares on the device.
//
// Only the end of the countdown enables the button again; the reply neither
// stops nor shortens it. A refused request is silent; a transport failure
// shows "验证码获取失败". Each screen owns one countdown, so a new screen
// starts enabled, at 60 and with no code.
//
// A received code proves only the number it was sent to: the countdown
// remembers that number, and accepts() refuses the code for any other, so a
// user cannot prove one number and then register or reset another.
//
// The countdown owns its timer and the loop holds it weakly: when the
// screen (and with it the countdown) goes away, the timer stops.

#include "account/PhoneParam.h"
#include "platform/foundation/Record.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Button.h"

#include <memory>
#include <string>

class SMSCodeCountdown : public std::enable_shared_from_this<SMSCodeCountdown> {
public:
    explicit SMSCodeCountdown(std::shared_ptr<platform::Button> button);
    ~SMSCodeCountdown();

    // The button's tap: with an empty number the error "请输入手机号" and
    // nothing else; otherwise the countdown starts (unless it runs) and the
    // request goes out with `phone` as typed.
    void send(const std::string& phone);
    // One second of the countdown.
    void Regist();
    // Stops the countdown and enables the button again, at 60.
    void stop();

    // Whether `code` is the last code received, for `phone`, the number it
    // was sent to. False while no code has arrived.
    bool accepts(const std::string& code, const std::string& phone) const;
    // Whether `code` is the last code received but `phone` is not the number
    // it was sent to: the user corrected the number after asking, and must
    // ask again for this one.
    bool belongsToAnotherNumber(const std::string& code, const std::string& phone) const;

    int times() const { return times_; }
    const std::shared_ptr<platform::Timer>& RegistTimer() const { return RegistTimer_; }
    // The last code received; without a value until one arrives.
    const platform::Text& result() const { return result_; }
    const PhoneParam& mobileParam() const { return mobileParam_; }

    static constexpr int kSeconds = 60;
    static constexpr const char* kHandler = "GetMessageCode.ashx";
    static constexpr const char* kTitle = "获取验证码";
    static constexpr const char* kCountdownFormat = "%d秒后重发";
    static constexpr const char* kEmptyPhoneText = "请输入手机号";
    static constexpr const char* kSuccessText = "获取成功,请查看短信";
    static constexpr const char* kFailureText = "验证码获取失败";
    // The refusal of a code that was sent to another number.
    static constexpr const char* kOtherNumberText = "验证码与手机号不符，请重新获取验证码";

    // "%d秒后重发" filled with `seconds`.
    static std::string countdownTitle(int seconds);
    // The width of "获取验证码" in the 14-point system font, on one line:
    // the forms size the button that shows it to fit.
    static double titleWidth();

private:
    void setDisabledTitle();
    void codeDidArrive(const std::string& code, const std::string& phone);

    std::weak_ptr<platform::Button> button_;
    int times_ = kSeconds;
    std::shared_ptr<platform::Timer> RegistTimer_;
    platform::Text result_;
    std::string resultMobile_;
    PhoneParam mobileParam_;
};
