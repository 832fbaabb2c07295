#pragma once
// The window: the top of the view tree. Its root screen's view fills it;
// anything shown over every screen (progress HUD, sheets, pickers, image
// viewer, presented screens) is a subview added above the root's view.
// Replacing the root makes the old root disappear and the new one appear,
// once the window is visible.

#include "platform/ui/View.h"

#include <memory>

namespace platform {

class ViewController;

class Window : public View {
public:
    Window();
    explicit Window(Rect frame);
    ~Window() override;

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Shows the window, makes it the key window and registers it with the
    // application; the root screen appears.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    static std::shared_ptr<Window> keyWindow();

    // The screen a user sees: from the root, through presented screens and
    // the top of navigation stacks.
    std::shared_ptr<ViewController> topViewController() const;
    // The first responder if it is in this window.
    std::shared_ptr<View> firstResponder() const;
    // The window's own subview (a screen, a sheet, a HUD) that holds `view`;
    // null when `view` is not in this window.
    std::shared_ptr<View> topLevelViewOf(std::shared_ptr<View> view) const;

    std::string typeName() const override { return "Window"; }

private:
    void dismissPresentedChain(const std::shared_ptr<ViewController>& controller);

    std::shared_ptr<ViewController> root_;
    bool visible_ = false;
};

}
