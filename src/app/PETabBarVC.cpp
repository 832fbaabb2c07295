/*
 * Loads the tab bar and then adds tabs through setupAllChildViewControllers, which adds none.
 * setupChildViewController makes a single tab out of one screen, wrapping it in a navigation
 * controller of its own.
 */
#include "app/PETabBarVC.h"

#include "base/PKNavigationController.h"
#include "platform/foundation/Image.h"

void PETabBarVC::viewDidLoad()
{
    TabBarController::viewDidLoad();
    setupAllChildViewControllers();
}

void PETabBarVC::setupAllChildViewControllers() { }

void PETabBarVC::setupChildViewController(std::shared_ptr<platform::ViewController> controller, const std::string& title,
    const std::string& imageName, const std::string& selectedImageName)
{
    // A null controller adds no tab and leaves the bar as it was.
    if (!controller)
        return;
    controller->setTitle(title);
    platform::TabBarItem item { title, platform::Image::named(imageName), platform::Image::named(selectedImageName) };
    addTab(std::make_shared<PKNavigationController>(std::move(controller)), std::move(item));
}
