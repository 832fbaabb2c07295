#pragma once
// Registration with the phone number, an SMS code and the password typed
// twice; the login screen pushes it with the title "注册". FIXME: only the
// screen so far; the form, the SMS-code countdown and the request come with
// the registration screens.

#include "app/PKViewController.h"

#include <string>

class RegisterVC : public PKViewController {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;
    std::string typeName() const override { return "RegisterVC"; }
};
