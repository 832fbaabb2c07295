#pragma once
// A tab-bar screen of the shell. It starts with no tab; each tab, when one
// is added, is a screen wrapped in its own navigation stack.

#include "platform/ui/TabBarController.h"

#include <memory>
#include <string>

class PETabBarVC : public platform::TabBarController {
public:
    void viewDidLoad() override;

    // Adds no tab.
    void setupAllChildViewControllers();
    // Gives `controller` the title and its tab the two images, wraps it in a
    // new PKNavigationController and adds that as one tab.
    void setupChildViewController(std::shared_ptr<platform::ViewController> controller, const std::string& title,
        const std::string& imageName, const std::string& selectedImageName);

    std::string typeName() const override { return "PETabBarVC"; }
};
