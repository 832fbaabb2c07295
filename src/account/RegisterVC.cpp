/*
 * Runs the registration form. Four underlined fields are stacked 10 points apart, with an SMS-code
 * button over the code row and a "下一步" button below; both buttons share registerCickedButton.
 * Sending the code and running the countdown are left to SMSCodeCountdown, which next also asks
 * whether a typed code fits the phone. While visible, the screen listens for the keyboard and
 * raises its view so the lower password fields stay clear, then drops it back to y 0. A successful
 * reply saves the account and, after kNextDelay, pushes the profile screen.
 */
#include "account/RegisterVC.h"

#include "account/JTDataAdminVC.h"
#include "account/QHClass.h"
#include "base/KLAccountTool.h"
#include "base/PKExtension.h"
#include "base/PKRequestTool.h"
#include "platform/foundation/Image.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <limits>

using namespace platform;

namespace {

constexpr double kRegisterMargin = 40;
constexpr double kRegisterRowHeight = 44;
constexpr double kRowGap = 10;
constexpr Color kRegisterBrown { 0.6, 0.4, 0.2, 1 };

}

void RegisterVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    param_ = UserParam {};
    setupFields();
    setupButtons();
    // The countdown needs the code button, so it is made after setupButtons. Until then countdown_
    // is null, and the accessors at the end return defaults.
    countdown_ = std::make_shared<SMSCodeCountdown>(receiveVerificationCodeButton_);
}

void RegisterVC::setupFields()
{
    double width = Screen::width() - 2 * kRegisterMargin;
    // The rows fall at y 100, 154, 208 and 262: each is 44 high plus a 10-point gap.
    phoneNumberTextefiled_ = makeField({ kRegisterMargin, 100, width, kRegisterRowHeight }, "请输入您的手机号", "login_01@2x");
    phoneNumberTextefiled_->setKeyboardType(KeyboardType::NumbersAndPunctuation);
    verificationCodeTextefiled_ = makeField({ kRegisterMargin, phoneNumberTextefiled_->maxY() + kRowGap, width, kRegisterRowHeight }, "请输入短信验证码", "login_12@2x");
    // The code button covers the right end of this row (see setupButtons), where the clear button
    // would otherwise appear.
    verificationCodeTextefiled_->setClearButtonMode(TextFieldViewMode::Never);
    passwordTextefiled_ = makeField({ kRegisterMargin, verificationCodeTextefiled_->maxY() + kRowGap, width, kRegisterRowHeight }, "请输入密码", "login_02@2x");
    passwordTextefiled_->setSecureTextEntry(true);
    rPasswordTextefiled_ = makeField({ kRegisterMargin, passwordTextefiled_->maxY() + kRowGap, width, kRegisterRowHeight }, "请再次输入密码", "login_02@2x");
    rPasswordTextefiled_->setSecureTextEntry(true);
}

// Each field goes in right after its underline, as the factory expects.
std::shared_ptr<TextField> RegisterVC::makeField(Rect frame, const std::string& placeholder, const std::string& icon)
{
    auto field = QHClass::loginTextFiledWithFrame(frame, TextBorderStyle::None, placeholder, icon, sharedSelf(this));
    view()->addSubview(field);
    return field;
}

void RegisterVC::setupButtons()
{
    double width = Screen::width();
    double t = SMSCodeCountdown::titleWidth();
    // Its right edge is width - 40, matching the fields' margin. Its y is 144 + 17 = 161, so the
    // 30-point button sits inside the code row, which runs from 154 to 198.
    receiveVerificationCodeButton_ = makeButton({ width - t - 50, phoneNumberTextefiled_->maxY() + 17, t + 10, 30 }, "login_11@2x",
        SMSCodeCountdown::kTitle, kRegisterBrown, 12);
    receiveVerificationCodeButton_->setBackgroundColor(Color::white());
    // 40 points below the last field: 306 + 40 = 346.
    nextButton_ = makeButton({ kRegisterMargin, rPasswordTextefiled_->maxY() + 40, width - 2 * kRegisterMargin, kRegisterRowHeight }, "login_05@2x", "下一步",
        Color::white(), 17);
    view()->addSubview(receiveVerificationCodeButton_);
    view()->addSubview(nextButton_);
}

std::shared_ptr<Button> RegisterVC::makeButton(Rect frame, const std::string& background, const std::string& title, Color color,
    double fontSize)
{
    return QHClass::loginButtonWithFrame(frame, background, title, color, fontSize, TextAlignment::Center, weakAction(*this, &RegisterVC::registerCickedButton));
}

void RegisterVC::viewWillAppear(bool animated)
{
    PKViewController::viewWillAppear(animated);
    // Registration repeats on every appearance; observeKeyboard removes earlier observers first,
    // so none is added twice.
    observeKeyboard();
}

void RegisterVC::viewDidDisappear(bool animated)
{
    PKViewController::viewDidDisappear(animated);
    // Once the screen is covered or gone, keyboard events on other screens no longer move this
    // view.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void RegisterVC::observeKeyboard()
{
    auto& center = NotificationCenter::defaultCenter();
    center.removeObserver(this);
    center.addObserver(weak_from_this(), Keyboard::kWillShowNotification, nullptr, weakAction(*this, &RegisterVC::keyboardShow));
    center.addObserver(weak_from_this(), Keyboard::kWillHideNotification, nullptr, weakAction(*this, &RegisterVC::keyboardHide));
}

void RegisterVC::registerCickedButton(Button& sender)
{
    keyBoardHide();
    // The phone text goes to the countdown exactly as typed.
    if (&sender == receiveVerificationCodeButton_.get())
        countdown_->send(phoneNumberTextefiled_->text());
    else if (&sender == nextButton_.get())
        next();
}

void RegisterVC::Regist()
{
    // Before viewDidLoad there is no countdown, and this does nothing.
    if (countdown_)
        countdown_->Regist();
}

bool RegisterVC::shouldReturn(TextField& field)
{
    if (field.isFirstResponder())
        field.resignFirstResponder();
    return true;
}

void RegisterVC::keyBoardHide()
{
    for (const auto& field : { phoneNumberTextefiled_, verificationCodeTextefiled_, passwordTextefiled_, rPasswordTextefiled_ }) {
        if (field)
            field->resignFirstResponder();
    }
}

// The view moves once per keyboard: a will-show that comes while the view is
// already up (the focus moving between fields) keeps it where it is.
void RegisterVC::keyboardShow(const Notification& notification)
{
    // The frame is read first, so a repeated will-show animates to the current frame and the view
    // stays where it is.
    auto frame = view()->frame();
    if (!keyboardShow_) {
        double keyboardTop = Keyboard::endFrame(notification).y();
        // Both tops are in window terms. The password shift applies only when the keyboard's top
        // is above the repeat field's top; editing the phone or code field moves nothing.
        double againTop = rPasswordTextefiled_->frameInWindow().y();
        if (rPasswordTextefiled_->isEditing())
            frame.origin.y -= kAgainFieldShift;
        else if (keyboardTop < againTop && passwordTextefiled_->isEditing())
            frame.origin.y -= kPasswordFieldShift;
        // The flag is set even when nothing moved, so the next hide still puts y back to 0.
        keyboardShow_ = true;
    }
    auto shown = view();
    View::animate(Keyboard::animationDuration(notification), [shown, frame] { shown->setFrame(frame); });
}

void RegisterVC::keyboardHide(const Notification& notification)
{
    auto frame = view()->frame();
    if (keyboardShow_) {
        keyboardShow_ = false;
        // The origin is set to 0 rather than the shift being undone, so the view's resting y is
        // taken as 0.
        frame.origin.y = 0;
    }
    auto shown = view();
    View::animate(Keyboard::animationDuration(notification), [shown, frame] { shown->setFrame(frame); });
}

// Only an empty text is refused: blanks pass, and the phone number's format
// is the server's business.
void RegisterVC::next()
{
    const auto& phone = phoneNumberTextefiled_->text();
    const auto& password = passwordTextefiled_->text();
    const auto& code = verificationCodeTextefiled_->text();
    const auto& again = rPasswordTextefiled_->text();
    const char* failure = nullptr;
    // Only the first failing check is reported: with both phone and password empty, the user sees
    // only "请输入手机号". A code for another number is caught before the general code check, so it gets
    // its own message.
    if (phone.empty())
        failure = "请输入手机号";
    else if (password.empty())
        failure = "请输入密码";
    else if (code.empty())
        failure = "请输入验证码";
    else if (countdown_->belongsToAnotherNumber(code, phone))
        failure = SMSCodeCountdown::kOtherNumberText;
    else if (!countdown_->accepts(code, phone))
        failure = "验证码输入有错误";
    else if (again.empty())
        failure = "请再次输入密码";
    else if (again != password)
        failure = "两次密码输入不一致";
    // Nothing is sent while any check fails.
    if (failure) {
        HUD::showError(failure);
        return;
    }

    param_.UserName = phone;
    param_.Password = password;
    HUD::showProgress(kProgressText, HUDMaskType::Black);
    auto screen = sharedSelf(this);
    // Only UserName and Password are copied into param_; the form comes from param_ alone.
    PKRequestTool::requestWithURL(
        kHandler, param_.toParams(), ModelClass<JTUserModel>(),
        [screen](RecordList<JTUserModel> users, int code) { screen->registerDidFinish(users, code); },
        [](const HttpError&) { HUD::showError(kFailureText); });
}

// A code-1 reply without a user record would store nothing and send the
// user on to complete a profile that has no account; it is a failure.
void RegisterVC::registerDidFinish(const RecordList<JTUserModel>& users, int code)
{
    // The same checks as the login reply, in the same short-circuit order.
    if (code != 1 || users.empty() || !users.front() || !KLAccountTool::isUsable(*users.front())) {
        HUD::showError(kFailureText);
        return;
    }
    HUD::showSuccess(kSuccessText, kSuccessDuration);
    // The account is saved before the delayed push, so the profile screen opens with the account
    // already stored.
    KLAccountTool::SaveAccount(users.front());
    auto screen = sharedSelf(this);
    // The strong capture keeps the screen alive until the delay ends; pushProfile then checks
    // whether it is still on top.
    RunLoop::main().after(kNextDelay, [screen] { screen->pushProfile(); });
}

// Only while this screen is still the top one: a user who went back in the
// meantime is not pulled forward again.
void RegisterVC::pushProfile()
{
    auto stack = navigationController();
    if (!stack || stack->topViewController().get() != this)
        return;
    auto profile = std::make_shared<JTDataAdminVC>();
    profile->setFlag(1);
    stack->pushViewController(profile, true);
}

// Without a countdown these report a full kSeconds, no timer, an empty result and an empty
// PhoneParam.
int RegisterVC::times() const { return countdown_ ? countdown_->times() : SMSCodeCountdown::kSeconds; }
std::shared_ptr<Timer> RegisterVC::RegistTimer() const { return countdown_ ? countdown_->RegistTimer() : nullptr; }
Text RegisterVC::result() const { return countdown_ ? countdown_->result() : Text {}; }
PhoneParam RegisterVC::mobileParam() const { return countdown_ ? countdown_->mobileParam() : PhoneParam {}; }
