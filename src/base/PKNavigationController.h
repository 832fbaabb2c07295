#pragma once
// The app's one navigation stack. Making one sets the look of every
// navigation bar and bar button of the app (white bar, dark 17-point title,
// theme-coloured 14-point item titles). Pushes and pops are the standard
// ones: the bar stays shown whatever remains on the stack.

#include "platform/ui/NavigationController.h"

#include <memory>
#include <string>

class PKNavigationController : public platform::NavigationController {
public:
    explicit PKNavigationController(std::shared_ptr<platform::ViewController> root);

    // Sets the app-wide bar appearance; every constructor runs it, so a test
    // that reset the appearance gets it back with its next stack.
    static void initialize();

    void viewDidLoad() override;
    // Ends editing in the stack's view.
    void touchesBegan() override;

    std::string typeName() const override { return "PKNavigationController"; }
};
