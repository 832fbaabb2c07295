#pragma once
// The login screen: phone number and password, "忘记密码?", "登    录" and
// "注    册". Its opener gives it the title "登录". A successful login
// stores the account and closes the screen a second later; nothing is
// reported to the opener. While the request runs a modal progress message
// takes every touch, so no second login can start.
//
// A reply that says "success" but lists no user signs nobody in; it counts
// as a failed login and the stored account stays as it was.

#include "base/PKViewController.h"
#include "account/UserParam.h"
#include "base/JTUserModel.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

class LoginVC : public PKViewController, public platform::TextFieldDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;

    // The one action of the three buttons.
    void clickedButton(platform::Button& sender);
    // The return key closes the keyboard.
    bool shouldReturn(platform::TextField& field) override;
    // Resigns both fields.
    void keyBoardHide();
    // Gives this screen's navigation item the app's back item, which the
    // screens pushed from here show as their back button.
    void backItem();

    const std::shared_ptr<platform::TextField>& phoneNumberTextefiled() const { return phoneNumberTextefiled_; }
    const std::shared_ptr<platform::TextField>& passwordTextefiled() const { return passwordTextefiled_; }
    const std::shared_ptr<platform::Button>& fButton() const { return fButton_; }
    const std::shared_ptr<platform::Button>& loginButton() const { return loginButton_; }
    const std::shared_ptr<platform::Button>& registerButton() const { return registerButton_; }
    const UserParam& param() const { return param_; }

    std::string typeName() const override { return "LoginVC"; }

    static constexpr const char* kLoginHandler = "Login.ashx";
    static constexpr const char* kProgressText = "登入中...";
    static constexpr const char* kSuccessText = "登入成功";
    static constexpr const char* kFailureText = "登入失败";
    static constexpr const char* kEmptyPhoneText = "请输入手机号";
    static constexpr const char* kEmptyPasswordText = "请输入密码";
    // The time between the success message and the screen closing.
    static constexpr double kCloseDelay = 1.0;

private:
    void setupFields();
    void setupButtons();
    std::shared_ptr<platform::Button> makeButton(platform::Rect frame, const std::string& background, const std::string& title, platform::Color color);

    void pushForgotPassword();
    void pushRegister();
    void login();
    void loginDidFinish(const platform::RecordList<JTUserModel>& users, int code);
    void close();

    std::shared_ptr<platform::TextField> phoneNumberTextefiled_;
    std::shared_ptr<platform::TextField> passwordTextefiled_;
    std::shared_ptr<platform::Button> fButton_;
    std::shared_ptr<platform::Button> loginButton_;
    std::shared_ptr<platform::Button> registerButton_;
    UserParam param_;
};
