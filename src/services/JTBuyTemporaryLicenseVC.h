#pragma once
// The temporary licence plate purchase form. FIXME: only its title so far;
// the form, photos and order come with the vehicle services.

#include "app/PKViewController.h"

#include <string>

class JTBuyTemporaryLicenseVC : public PKViewController {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;
    std::string typeName() const override { return "JTBuyTemporaryLicenseVC"; }
};
