#pragma once
// Registration: a phone number proved with an SMS code and a password typed
// twice. The login screen pushes it with a plain constructor and the title
// "注册". On success the new account is stored and, 0.4 s later, the
// profile-completion screen is pushed over this one.
//
// While the screen is shown it moves its view up when the keyboard would
// cover the lower fields: 150 points for the password-again field, 40 for
// the password field when the keyboard's top edge lies above the
// password-again field; it keeps that place while the focus moves between
// fields and goes back when the keyboard hides.
//
// A reply that says "success" but lists no user stores nothing and counts
// as a failed registration.

#include "account/PhoneParam.h"
#include "account/SMSCodeCountdown.h"
#include "account/UserParam.h"
#include "base/JTUserModel.h"
#include "base/PKViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

class RegisterVC : public PKViewController, public platform::TextFieldDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The one action of both buttons.
    void registerCickedButton(platform::Button& sender);
    // The countdown's tick.
    void Regist();
    // The return key closes the keyboard.
    bool shouldReturn(platform::TextField& field) override;
    // Resigns the four fields.
    void keyBoardHide();
    void keyboardShow(const platform::Notification& notification);
    void keyboardHide(const platform::Notification& notification);

    const std::shared_ptr<platform::TextField>& phoneNumberTextefiled() const { return phoneNumberTextefiled_; }
    const std::shared_ptr<platform::TextField>& verificationCodeTextefiled() const { return verificationCodeTextefiled_; }
    const std::shared_ptr<platform::TextField>& passwordTextefiled() const { return passwordTextefiled_; }
    const std::shared_ptr<platform::TextField>& rPasswordTextefiled() const { return rPasswordTextefiled_; }
    const std::shared_ptr<platform::Button>& receiveVerificationCodeButton() const { return receiveVerificationCodeButton_; }
    const std::shared_ptr<platform::Button>& nextButton() const { return nextButton_; }
    // The countdown's state; 60 and no code before the view loads.
    int times() const;
    std::shared_ptr<platform::Timer> RegistTimer() const;
    platform::Text result() const;
    const UserParam& param() const { return param_; }
    PhoneParam mobileParam() const;
    bool isKeyboardShow() const { return keyboardShow_; }

    std::string typeName() const override { return "RegisterVC"; }

    static constexpr const char* kHandler = "Register.ashx";
    static constexpr const char* kProgressText = "注册中";
    static constexpr const char* kSuccessText = "注册成功,请完善用户信息,否则部分功能无法使用";
    static constexpr double kSuccessDuration = 3.0;
    static constexpr const char* kFailureText = "注册失败";
    // The time between the success message and the profile screen.
    static constexpr double kNextDelay = 0.4;
    static constexpr double kAgainFieldShift = 150;
    static constexpr double kPasswordFieldShift = 40;

private:
    void setupFields();
    void setupButtons();
    void observeKeyboard();
    std::shared_ptr<platform::TextField> makeField(platform::Rect frame, const std::string& placeholder, const std::string& icon);
    std::shared_ptr<platform::Button> makeButton(platform::Rect frame, const std::string& background, const std::string& title,
        platform::Color color, double fontSize);

    void next();
    void registerDidFinish(const platform::RecordList<JTUserModel>& users, int code);
    void pushProfile();

    std::shared_ptr<platform::TextField> phoneNumberTextefiled_;
    std::shared_ptr<platform::TextField> verificationCodeTextefiled_;
    std::shared_ptr<platform::TextField> passwordTextefiled_;
    std::shared_ptr<platform::TextField> rPasswordTextefiled_;
    std::shared_ptr<platform::Button> receiveVerificationCodeButton_;
    std::shared_ptr<platform::Button> nextButton_;
    std::shared_ptr<SMSCodeCountdown> countdown_;
    UserParam param_;
    bool keyboardShow_ = false;
};
