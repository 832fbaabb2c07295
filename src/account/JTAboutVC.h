#pragma once
// "关于": the title its opener gives it, the back button and the plain
// background of the base screen; nothing else.

#include "base/PKViewController.h"

#include <string>

class JTAboutVC : public PKViewController {
public:
    using PKViewController::PKViewController;

    std::string typeName() const override { return "JTAboutVC"; }
};
