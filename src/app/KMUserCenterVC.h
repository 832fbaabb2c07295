#pragma once
// The user centre. FIXME: only its title so far; the header and the menu rows
// come with the account screens.

#include "app/PKViewController.h"

#include <string>

class KMUserCenterVC : public PKViewController {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;
    std::string typeName() const override { return "KMUserCenterVC"; }
};
