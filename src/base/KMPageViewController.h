#pragma once
// A page container whose pages never turn by a finger: it is the delegate of
// every gesture recognizer of its view and refuses every touch, so pages
// change only when the owner sets them.

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PageViewController.h"

#include <string>

class KMPageViewController : public platform::PageViewController
    , public platform::GestureRecognizerDelegate {
public:
    void viewDidLoad() override;

    bool shouldReceiveTouch(platform::GestureRecognizer&, platform::Point location) override;

    std::string typeName() const override { return "KMPageViewController"; }
};
