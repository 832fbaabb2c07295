#pragma once
// Password recovery, first step: the phone number proved with an SMS code.
// The login screen pushes it with a plain constructor and the title
// "忘记密码"; "下一步" with the right code pushes ResetPasswordVC for the
// number in the field. The SMS-code button counts down as on registration;
// its countdown and code stay with this screen.

#include "account/PhoneParam.h"
#include "account/SMSCodeCountdown.h"
#include "base/PKViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

class RorgetPasswordVC : public PKViewController, public platform::TextFieldDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;

    // The one action of both buttons; the keyboard stays as it is.
    void forgetPasswordCickedButton(platform::Button& sender);
    // The countdown's tick.
    void Regist();

    const std::shared_ptr<platform::TextField>& phoneNumberTF() const { return phoneNumberTF_; }
    const std::shared_ptr<platform::TextField>& verificationCodeTF() const { return verificationCodeTF_; }
    const std::shared_ptr<platform::Button>& receiveVerificationCodeBtn() const { return receiveVerificationCodeBtn_; }
    const std::shared_ptr<platform::Button>& nextBtn() const { return nextBtn_; }
    // The countdown's state; 60 and no code before the view loads.
    int times() const;
    std::shared_ptr<platform::Timer> RegistTimer() const;
    platform::Text result() const;
    PhoneParam mobileParam() const;

    std::string typeName() const override { return "RorgetPasswordVC"; }

    static constexpr const char* kEmptyPhoneText = "请输入手机号";
    static constexpr const char* kEmptyCodeText = "请输入验证码";
    static constexpr const char* kWrongCodeText = "验证码输入错误";
    static constexpr const char* kResetTitle = "重设密码";

private:
    std::shared_ptr<platform::Button> makeButton(platform::Rect frame, const std::string& background, const std::string& title,
        platform::Color color, double fontSize);
    void next();

    std::shared_ptr<platform::TextField> phoneNumberTF_;
    std::shared_ptr<platform::TextField> verificationCodeTF_;
    std::shared_ptr<platform::Button> receiveVerificationCodeBtn_;
    std::shared_ptr<platform::Button> nextBtn_;
    std::shared_ptr<SMSCodeCountdown> countdown_;
};
