/*
 * Keeps one child screen per tab beside its tab item and shows only the selected screen inside its
 * own view. The first tab added becomes selected. A change of selection hands appearance from the
 * old screen to the new one while this controller is on screen, and showSelected sizes and inserts
 * the selected page on each layout pass.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>

namespace platform {

void TabBarController::addTab(std::shared_ptr<ViewController> controller, TabBarItem item)
{
    // A null controller or one already in tabs_ is ignored, so tabs_ and items_ stay the same
    // length.
    if (!controller || std::find(tabs_.begin(), tabs_.end(), controller) != tabs_.end())
        return;
    adoptChild(controller);
    tabs_.push_back(std::move(controller));
    items_.push_back(std::move(item));
    // The first tab added is selected, and so shown, at once.
    if (selected_ < 0)
        setSelectedIndex(0);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    if (selected_ < 0 || selected_ >= static_cast<int>(tabs_.size()))
        return nullptr;
    return tabs_[selected_];
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(tabs_.size()) || index == selected_)
        return;
    // Held so that the controller outlives appearance callbacks that may release the last
    // reference to it.
    auto self = weak_from_this().lock();
    auto old = selectedViewController();
    auto next = tabs_[index];
    bool onScreen = isAppeared();
    // Both transitions begin before any view moves and end after the new page is in place, so each
    // child sees will-callbacks before did-callbacks.
    if (onScreen) {
        if (old)
            old->beginAppearanceTransition(false, false);
        next->beginAppearanceTransition(true, false);
    }
    // The old page is removed only if it is loaded and still a direct subview of this controller's
    // view.
    if (old && old->isViewLoaded() && isViewLoaded() && old->view()->superview() == view())
        old->view()->removeFromSuperview();
    selected_ = index;
    showSelected();
    if (onScreen) {
        if (old)
            old->endAppearanceTransition();
        next->endAppearanceTransition();
    }
}

void TabBarController::showSelected()
{
    auto selected = selectedViewController();
    if (!selected || !isViewLoaded())
        return;
    auto container = view();
    auto page = selected->view();
    // The page fills the view above the tab bar: a 320x568 view gives a 320x519 page, and a view
    // shorter than 49 gives height 0.
    page->setFrame({ 0, 0, container->width(), std::max(0.0, container->height() - kTabBarHeight) });
    // Inserted at index 0 so the page lies below every other subview of the container.
    if (page->superview() != container)
        container->insertSubview(page, 0);
    page->layoutIfNeeded();
}

void TabBarController::viewWillLayoutSubviews()
{
    showSelected();
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const
{
    // Only the selected child receives appearance calls, so hidden tabs never appear.
    if (auto selected = selectedViewController())
        return { selected };
    return {};
}

}
