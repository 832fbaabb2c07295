#pragma once
// Password recovery, second step: the new password typed twice for the
// phone number `userId`, which the recovery screen sets before it pushes
// this one with the title "重设密码". A successful reset returns to the
// home screen (the root), where the user signs in again; no account is
// stored here.

#include "base/PKRequestInFlight.h"
#include "base/PKViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

class ResetPasswordVC : public PKViewController, public platform::TextFieldDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;

    // "提交"; any other sender is ignored.
    void forgetPasswordCickedButton(platform::Button& sender);
    // The return key closes the keyboard.
    bool shouldReturn(platform::TextField& field) override;

    const std::string& userId() const { return userId_; }
    void setUserId(std::string userId) { userId_ = std::move(userId); }

    const std::shared_ptr<platform::TextField>& passwordTF() const { return passwordTF_; }
    const std::shared_ptr<platform::TextField>& rPasswordTF() const { return rPasswordTF_; }
    const std::shared_ptr<platform::Button>& submitBtn() const { return submitBtn_; }

    std::string typeName() const override { return "ResetPasswordVC"; }

    static constexpr const char* kHandler = "updatepassword.ashx";
    static constexpr const char* kEmptyPasswordText = "请输入密码";
    static constexpr const char* kMismatchText = "输入两次密码不一致";
    static constexpr const char* kSuccessText = "修改密码成功";
    static constexpr const char* kFailureText = "重置密码失败";

private:
    void submit();
    void resetDidFinish(int code);

    std::string userId_;
    // A reset on its way: another tap sends nothing until its reply.
    PKRequestInFlight submitting_;
    std::shared_ptr<platform::TextField> passwordTF_;
    std::shared_ptr<platform::TextField> rPasswordTF_;
    std::shared_ptr<platform::Button> submitBtn_;
};
