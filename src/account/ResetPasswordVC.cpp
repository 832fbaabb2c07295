/*
 * Builds the reset form and sends the new password for userId_ to the reset handler. The form has
 * two secure password rows and a submit button, stacked down from y = 100 with 40-point side
 * margins. The button's action leads to submit(), which checks both fields on the device, lets
 * only one request out at a time through submitting_, and hands the reply's result code to
 * resetDidFinish().
 */
#include "account/ResetPasswordVC.h"

#include "account/QHClass.h"
#include "base/PKRequestTool.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

constexpr double kResetPasswordMargin = 40;
constexpr double kResetPasswordRowHeight = 44;

}

void ResetPasswordVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());

    // Each row spans the screen less both margins: on a 375-point-wide screen that is 375 − 80 =
    // 295.
    double width = Screen::mainBounds().width() - 2 * kResetPasswordMargin;
    passwordTF_ = QHClass::loginTextFiledWithFrame({ kResetPasswordMargin, 100, width, kResetPasswordRowHeight }, TextBorderStyle::None, "请输入新密码", "login_02@2x", sharedSelf(this));
    passwordTF_->setSecureTextEntry(true);
    view()->addSubview(passwordTF_);
    // Each row starts below the one before: the first ends at 100 + 44 = 144, so this one starts
    // at 164, and the button at 164 + 44 + 40 = 248.
    rPasswordTF_ = QHClass::loginTextFiledWithFrame({ kResetPasswordMargin, passwordTF_->maxY() + 20, width, kResetPasswordRowHeight }, TextBorderStyle::None,
        "请再次输入新密码", "login_02@2x", sharedSelf(this));
    rPasswordTF_->setSecureTextEntry(true);
    view()->addSubview(rPasswordTF_);

    submitBtn_ = QHClass::loginButtonWithFrame({ kResetPasswordMargin, rPasswordTF_->maxY() + 40, width, kResetPasswordRowHeight }, "login_05@2x", "提交",
        Color::white(), 17, TextAlignment::Center, weakAction(*this, &ResetPasswordVC::forgetPasswordCickedButton));
    view()->addSubview(submitBtn_);
}

void ResetPasswordVC::forgetPasswordCickedButton(Button& sender)
{
    if (&sender == submitBtn_.get())
        submit();
}

bool ResetPasswordVC::shouldReturn(TextField& field)
{
    if (field.isFirstResponder())
        field.resignFirstResponder();
    return true;
}

void ResetPasswordVC::submit()
{
    if (submitting_.isOut())
        return;
    const auto& password = passwordTF_->text();
    const auto& again = rPasswordTF_->text();
    // Emptiness is checked before the match, so two empty fields show the empty-password error and
    // not the mismatch.
    if (password.empty() || again.empty()) {
        HUD::showError(kEmptyPasswordText);
        return;
    }
    if (password != again) {
        HUD::showError(kMismatchText);
        return;
    }

    // The password goes out as typed, under the number the recovery screen set.
    Params params { { "Mobile", userId_ }, { "Password", password } };
    auto screen = sharedSelf(this);
    // Both the reply handler and the failure handler go through submitting_.ending, so either
    // outcome ends the request in flight.
    PKRequestTool::requestResultCodeWithURL(
        kHandler, params, submitting_.ending([screen](const Json&, int code) { screen->resetDidFinish(code); }),
        submitting_.ending([](const HttpError&) { HUD::showError(kFailureText); }));
}

// The user signs in again with the new password from the home screen.
void ResetPasswordVC::resetDidFinish(int code)
{
    if (code != 1) {
        HUD::showError(kFailureText);
        return;
    }
    HUD::showSuccess(kSuccessText);
    // Without a navigation controller the success message still shows, but the screen stays.
    if (auto stack = navigationController())
        stack->popToRootViewController(true);
}
