#pragma once
// The login screen; its opener gives it the title "登录". FIXME: empty so far;
// the fields, the login request and the links to registration come with the
// account screens.

#include "app/PKViewController.h"

#include <string>

class LoginVC : public PKViewController {
public:
    using PKViewController::PKViewController;

    std::string typeName() const override { return "LoginVC"; }
};
