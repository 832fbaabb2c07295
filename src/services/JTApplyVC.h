#pragma once
// The parking-ticket appeal form. FIXME: only its title so far; the form, its
// checks and the order come with the vehicle services.

#include "app/PKViewController.h"

#include <string>

class JTApplyVC : public PKViewController {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;
    std::string typeName() const override { return "JTApplyVC"; }
};
