/*
 * Lays out the recovery form and routes both of its buttons through one action. The form holds a
 * phone row, a code row, the next button, and the SMS-code button on the right of the code row.
 * The SMS-code button drives an SMSCodeCountdown, which is made last in viewDidLoad(). next()
 * checks both fields against that countdown's last code and then pushes the reset screen for the
 * typed number.
 */
#include "account/RorgetPasswordVC.h"

#include "account/QHClass.h"
#include "account/ResetPasswordVC.h"
#include "base/PKBackItem.h"
#include "base/PKExtension.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <limits>

using namespace platform;

namespace {

constexpr double kRorgetPasswordMargin = 40;
constexpr double kRorgetPasswordRowHeight = 44;
constexpr Color kRorgetPasswordBrown { 0.6, 0.4, 0.2, 1 };

}

void RorgetPasswordVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());

    double width = Screen::width();
    phoneNumberTF_ = QHClass::loginTextFiledWithFrame({ kRorgetPasswordMargin, 100, width - 2 * kRorgetPasswordMargin, kRorgetPasswordRowHeight }, TextBorderStyle::None,
        "请输入您的手机号", "login_01@2x", sharedSelf(this));
    // Past this keyboard choice, the number is checked on the device only for being non-empty.
    phoneNumberTF_->setKeyboardType(KeyboardType::NumbersAndPunctuation);
    view()->addSubview(phoneNumberTF_);
    verificationCodeTF_ = QHClass::loginTextFiledWithFrame({ kRorgetPasswordMargin, phoneNumberTF_->maxY() + 20, width - 2 * kRorgetPasswordMargin, kRorgetPasswordRowHeight },
        TextBorderStyle::None, "请输入短信验证码", "login_12@2x", sharedSelf(this));
    view()->addSubview(verificationCodeTF_);

    nextBtn_ = makeButton({ kRorgetPasswordMargin, verificationCodeTF_->maxY() + 40, width - 2 * kRorgetPasswordMargin, kRorgetPasswordRowHeight }, "login_05@2x", "下一步",
        Color::white(), 17);
    view()->addSubview(nextBtn_);
    double t = SMSCodeCountdown::titleWidth();
    // The button is sized to its title and its right edge lines up with the rows' right edge at
    // width − 40. It is also centred on the code row: the row's centre is at phone maxY + 20 + 22
    // and the button's at maxY + 27 + 15, both maxY + 42.
    receiveVerificationCodeBtn_ = makeButton({ width - t - 40, phoneNumberTF_->maxY() + 27, t, 30 }, "login_11@2x", SMSCodeCountdown::kTitle,
        kRorgetPasswordBrown, 12);
    receiveVerificationCodeBtn_->setBackgroundColor(Color::white());
    view()->addSubview(receiveVerificationCodeBtn_);

    // The countdown is made after the button exists and keeps only a weak hold on it.
    countdown_ = std::make_shared<SMSCodeCountdown>(receiveVerificationCodeBtn_);
}

std::shared_ptr<Button> RorgetPasswordVC::makeButton(Rect frame, const std::string& background, const std::string& title, Color color,
    double fontSize)
{
    return QHClass::loginButtonWithFrame(frame, background, title, color, fontSize, TextAlignment::Center, weakAction(*this, &RorgetPasswordVC::forgetPasswordCickedButton));
}

void RorgetPasswordVC::forgetPasswordCickedButton(Button& sender)
{
    // Buttons are told apart by identity, so a tap from any other button does nothing.
    if (&sender == receiveVerificationCodeBtn_.get())
        countdown_->send(phoneNumberTF_->text());
    else if (&sender == nextBtn_.get())
        next();
}

void RorgetPasswordVC::Regist()
{
    // The guard covers a tick that arrives before viewDidLoad() has made the countdown.
    if (countdown_)
        countdown_->Regist();
}

// The code must be the last one received on this screen, and for the number
// now in the field: that number is the one whose password is reset.
void RorgetPasswordVC::next()
{
    const auto& phone = phoneNumberTF_->text();
    const auto& code = verificationCodeTF_->text();
    if (phone.empty()) {
        HUD::showError(kEmptyPhoneText);
        return;
    }
    if (code.empty()) {
        HUD::showError(kEmptyCodeText);
        return;
    }
    // A refusal leaves both fields as they are. A code sent to another number gets its own
    // message. Any other refusal, including no code received yet, gets the wrong-code message.
    if (!countdown_->accepts(code, phone)) {
        HUD::showError(countdown_->belongsToAnotherNumber(code, phone) ? SMSCodeCountdown::kOtherNumberText : kWrongCodeText);
        return;
    }

    // The typed number becomes the reset's user; accepts() has just proved it is the number the
    // code was sent to.
    auto reset = std::make_shared<ResetPasswordVC>();
    reset->setUserId(phone);
    reset->setTitle(kResetTitle);
    // The back item goes on first: the pushed screen shows it at once.
    PKBackItem::installOn(*this);
    if (auto stack = navigationController())
        stack->pushViewController(reset, true);
}

// Before viewDidLoad() these fall back to no timer, no code and an empty phone form.
int RorgetPasswordVC::times() const { return countdown_ ? countdown_->times() : SMSCodeCountdown::kSeconds; }
std::shared_ptr<Timer> RorgetPasswordVC::RegistTimer() const { return countdown_ ? countdown_->RegistTimer() : nullptr; }
Text RorgetPasswordVC::result() const { return countdown_ ? countdown_->result() : Text {}; }
PhoneParam RorgetPasswordVC::mobileParam() const { return countdown_ ? countdown_->mobileParam() : PhoneParam {}; }
