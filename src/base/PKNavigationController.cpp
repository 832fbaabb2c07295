/*
 * Gives the app its navigation stack, whose construction first applies the app-wide appearance of
 * navigation bars and bar button items. The stack's view gets a warm light background once loaded,
 * and a touch on it closes the keyboard.
 */
#include "base/PKNavigationController.h"

#include "base/PKTheme.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"

using platform::Color;
using platform::Font;

PKNavigationController::PKNavigationController(std::shared_ptr<platform::ViewController> root)
    : NavigationController((initialize(), std::move(root)))
{
}

void PKNavigationController::initialize()
{
    auto& bar = platform::NavigationBar::appearance();
    bar.setBarTintColor(Color::white());
    bar.setTitleColor(Color::rgb(28, 28, 28));
    bar.setTitleFont(Font::system(17));

    auto& item = platform::BarButtonItem::appearance();
    platform::TextAttributes attributes { Font::system(14), kThemeColor };
    item.setTitleTextAttributes(attributes, platform::ControlState::Normal);
    item.setTitleTextAttributes(attributes, platform::ControlState::Highlighted);
}

void PKNavigationController::viewDidLoad()
{
    // The base class loads its view first, so the background set here is not replaced by it.
    NavigationController::viewDidLoad();
    view()->setBackgroundColor(Color::rgb(244, 241, 235));
}

void PKNavigationController::touchesBegan()
{
    // Passing true ends editing even when a field would refuse to give up focus.
    view()->endEditing(true);
}
