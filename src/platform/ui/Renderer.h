#pragma once
// Draws a view tree onto a Canvas, as the phone composes its screen: each
// view in its frame, back to front, its background (with corner radius),
// then what the view draws itself, then its subviews, then its border;
// clipped to its bounds when it clips, as one layer when it is partly
// transparent, and not at all when it is hidden or nearly transparent.
// A view wholly outside what can still be seen (a row scrolled out of its
// list) is skipped with its subviews, so drawing costs what is on screen.
//
// Drawing reads the tree and changes nothing in it.

#include "platform/ui/Canvas.h"

#include <memory>

namespace platform {

class View;
class Window;

class Renderer {
public:
    // The screen's scale the pictures are drawn at.
    static constexpr double kScale = 2;

    // Draws `view` and its subviews with the canvas's origin at the view's
    // superview's origin (the view stands in its frame).
    static void drawTree(Canvas& canvas, const View& view);
    // The whole screen of `window`: its tree with every overlay (HUD,
    // sheets, alerts, the image viewer), the status bar's clock, and the
    // keyboard's panel while a text input has the keyboard.
    static void drawScreen(Canvas& canvas, const Window& window);
    // A fresh picture of `window`'s screen at `scale`.
    static std::unique_ptr<Canvas> capture(const Window& window, double scale = kScale);
};

}
