#pragma once
// The violation-handling entry: a list of the user's cars. FIXME: only its
// title so far; the car list (GetCarList.ashx) and the car check come with
// the vehicle services.

#include "app/PKTableViewVC.h"

#include <string>

class JTQueryTrafficViolationsVC : public PKTableViewVC {
public:
    using PKTableViewVC::PKTableViewVC;

    void viewDidLoad() override;
    std::string typeName() const override { return "JTQueryTrafficViolationsVC"; }
};
