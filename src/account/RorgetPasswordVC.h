#pragma once
// Password recovery: the phone number proved with an SMS code; the login
// screen pushes it with the title "忘记密码". FIXME: only the screen so far;
// the form, the countdown and the step to the new password come with the
// password screens.

#include "app/PKViewController.h"

#include <string>

class RorgetPasswordVC : public PKViewController {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;
    std::string typeName() const override { return "RorgetPasswordVC"; }
};
