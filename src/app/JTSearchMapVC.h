#pragma once
// The road-conditions map. FIXME: only its title so far; the map, search
// field and place tips come with the map screen.

#include "app/PKViewController.h"

#include <string>

class JTSearchMapVC : public PKViewController {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;
    std::string typeName() const override { return "JTSearchMapVC"; }
};
