#pragma once
// The white band along the foot of a list screen that holds one wide button,
// with the screen's table filling the view above it. The screen keeps its
// own pointer to the button and wires it; the bar builds the pieces and
// keeps them where they belong when the view changes size.

#include "platform/ui/Button.h"
#include "platform/foundation/Geometry.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class PKBottomButtonBar {
public:
    static constexpr double kHeight = 50;
    // The button: 40 points high, its top 50 points above the bottom edge
    // (at the band's top), 10 points in from either side.
    static constexpr double kButtonHeight = 40;
    static constexpr double kButtonInset = 10;

    // Adds the band to the foot of `view`, sets `table` above it, and
    // returns the band's button, titled `title` on `color`.
    std::shared_ptr<platform::Button> install(platform::View& view, platform::View& table, const std::string& title, platform::Color color);

    // Lays the band and `table` out again for the size `view` has now;
    // nothing before install().
    void layout(const platform::View& view, platform::View& table) const;

private:
    std::shared_ptr<platform::View> area_;
    std::shared_ptr<platform::Button> button_;
};
