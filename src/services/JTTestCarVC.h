#pragma once
// The agency inspection form. FIXME: only its title so far; the form and its
// order come with the vehicle services.

#include "app/PKViewController.h"

#include <string>

class JTTestCarVC : public PKViewController {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;
    std::string typeName() const override { return "JTTestCarVC"; }
};
