/*
 * Builds the login screen and signs the user in. The two underlined fields and three buttons are
 * laid out top-down, each placed from the bottom of the one above it. All three buttons share
 * clickedButton, which hides the keyboard, installs the back item and then picks the action by
 * comparing the sender's address. login checks the two texts, copies them into param_, shows the
 * modal progress message and sends the request. loginDidFinish checks the reply, saves the first
 * user and schedules close after kCloseDelay.
 */
#include "account/LoginVC.h"

#include "base/KLAccountTool.h"
#include "base/PKBackItem.h"
#include "base/PKRequestTool.h"
#include "account/QHClass.h"
#include "account/RegisterVC.h"
#include "account/RorgetPasswordVC.h"
#include "base/PKTheme.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

constexpr double kLoginMargin = 40;
constexpr double kLoginRowHeight = 44;
constexpr double kLoginFontSize = 14;
constexpr Color kLoginGrey { 0.5, 0.5, 0.5, 1 };

}

void LoginVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    // A fresh record on every load, so param_ only ever holds what login copies into it.
    param_ = UserParam {};
    setupFields();
    setupButtons();
}

void LoginVC::setupFields()
{
    double width = Screen::width() - 2 * kLoginMargin;
    // Passing the screen lets the factory make it the fields' delegate, since LoginVC is a
    // text-field delegate, and draw each underline into this view.
    auto screen = sharedSelf(this);
    // The factory has already drawn this field's underline into the view, so adding the field now
    // puts it above its line. With a 375-point screen the field is 295 wide at x 40, y 100.
    phoneNumberTextefiled_ = QHClass::loginTextFiledWithFrame({ kLoginMargin, 100, width, kLoginRowHeight }, TextBorderStyle::None,
        "  请输入您的手机号", "login_01@2x", screen);
    phoneNumberTextefiled_->setKeyboardType(KeyboardType::NumbersAndPunctuation);
    view()->addSubview(phoneNumberTextefiled_);

    // 20 points below the phone field: 100 + 44 + 20 = 164, so this field ends at 208.
    passwordTextefiled_ = QHClass::loginTextFiledWithFrame({ kLoginMargin, phoneNumberTextefiled_->maxY() + 20, width, kLoginRowHeight },
        TextBorderStyle::None, "  请输入密码", "login_02@2x", screen);
    passwordTextefiled_->setSecureTextEntry(true);
    view()->addSubview(passwordTextefiled_);
}

void LoginVC::setupButtons()
{
    double width = Screen::width();
    // On a 375-point screen x is 255 and the right edge is 335, the same 40-point margin as the
    // fields; y is 208 + 15 = 223. The empty background name means no image.
    fButton_ = makeButton({ width - 120, passwordTextefiled_->maxY() + 15, 80, 30 }, "", "忘记密码?", kLoginGrey);
    // The login button's y is 253 + 20 = 273, and the register button's y below is 317 + 10 = 327.
    loginButton_ = makeButton({ kLoginMargin, fButton_->maxY() + 20, width - 2 * kLoginMargin, kLoginRowHeight }, "login_05@2x", "登    录", Color::white());
    registerButton_ = makeButton({ kLoginMargin, loginButton_->maxY() + 10, width - 2 * kLoginMargin, kLoginRowHeight }, "login_07@2x", "注    册", kThemeColor);
    view()->addSubview(fButton_);
    view()->addSubview(loginButton_);
    view()->addSubview(registerButton_);
}

std::shared_ptr<Button> LoginVC::makeButton(Rect frame, const std::string& background, const std::string& title, Color color)
{
    // weakAction supplies the selector, because the button keeps its selector and the factory
    // requires one that holds its target weakly.
    return QHClass::loginButtonWithFrame(frame, background, title, color, kLoginFontSize, TextAlignment::Center, weakAction(*this, &LoginVC::clickedButton));
}

void LoginVC::clickedButton(Button& sender)
{
    keyBoardHide();
    // The back item goes on first: the pushed screen shows it at once.
    backItem();
    // A button that is none of the three still gets the keyboard hidden and the back item
    // installed, and nothing else happens.
    if (&sender == fButton_.get())
        pushForgotPassword();
    else if (&sender == loginButton_.get())
        login();
    else if (&sender == registerButton_.get())
        pushRegister();
}

bool LoginVC::shouldReturn(TextField& field)
{
    // Resigning only a focused field leaves the others alone.
    if (field.isFirstResponder())
        field.resignFirstResponder();
    return true;
}

void LoginVC::keyBoardHide()
{
    // The null checks let this public method run before viewDidLoad has created the fields.
    if (phoneNumberTextefiled_)
        phoneNumberTextefiled_->resignFirstResponder();
    if (passwordTextefiled_)
        passwordTextefiled_->resignFirstResponder();
}

void LoginVC::backItem()
{
    PKBackItem::installOn(*this);
}

void LoginVC::pushForgotPassword()
{
    auto next = std::make_shared<RorgetPasswordVC>();
    next->setTitle("忘记密码");
    // Without a navigation controller the new screen is simply dropped.
    if (auto stack = navigationController())
        stack->pushViewController(next, true);
}

void LoginVC::pushRegister()
{
    auto next = std::make_shared<RegisterVC>();
    next->setTitle("注册");
    if (auto stack = navigationController())
        stack->pushViewController(next, true);
}

// Only an empty text is refused: blanks pass, and the phone number's format
// is the server's business.
void LoginVC::login()
{
    if (phoneNumberTextefiled_->text().empty()) {
        HUD::showError(kEmptyPhoneText);
        return;
    }
    if (passwordTextefiled_->text().empty()) {
        HUD::showError(kEmptyPasswordText);
        return;
    }
    // param_ keeps the last credentials sent, which param() exposes.
    param_.UserName = phoneNumberTextefiled_->text();
    param_.Password = passwordTextefiled_->text();
    HUD::showProgress(kProgressText, HUDMaskType::Black);
    // The success closure holds the screen strongly so loginDidFinish can still dismiss the HUD
    // after the user has left. The failure closure needs no screen.
    auto screen = sharedSelf(this);
    PKRequestTool::requestWithURL(
        kLoginHandler, param_.toParams(), ModelClass<JTUserModel>(),
        [screen](RecordList<JTUserModel> users, int code) { screen->loginDidFinish(users, code); },
        [](const HttpError&) {
            // The progress message goes first so the error can show in its place.
            HUD::dismiss();
            HUD::showError(kFailureText);
        });
}

// A code-1 reply without a usable user record would store nothing, or an
// account that names no user, behind a success message; it is a failed
// login.
void LoginVC::loginDidFinish(const RecordList<JTUserModel>& users, int code)
{
    HUD::dismiss();
    // The checks short-circuit in order, so users.front() is dereferenced only after the list has
    // been found non-empty and its first pointer non-null.
    if (code != 1 || users.empty() || !users.front() || !KLAccountTool::isUsable(*users.front())) {
        HUD::showError(kFailureText);
        return;
    }
    // Only the first record is stored; any further users in the reply are ignored.
    KLAccountTool::SaveAccount(users.front());
    Log::write("success");
    HUD::showSuccess(kSuccessText);
    auto screen = sharedSelf(this);
    // The strong capture keeps the screen alive for the delayed close, and close itself decides
    // whether popping is still right.
    RunLoop::main().after(kCloseDelay, [screen] { screen->close(); });
}

// Pops this screen only while it is still the top one: a screen pushed over
// it in the meantime, or a user who already went back, keeps its place.
void LoginVC::close()
{
    auto stack = navigationController();
    // The screen is compared by address with the top of the stack.
    if (stack && stack->topViewController().get() == this)
        stack->popViewController(true);
}
