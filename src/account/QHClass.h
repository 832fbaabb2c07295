#pragma once
// The common look of the login, registration and password screens: text
// fields with an icon at the left and a grey underline, and buttons with a
// background image. The class keeps no state.

#include "platform/foundation/Geometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

class QHClass {
public:
    static constexpr double kLeftViewSize = 44;
    static constexpr double kIconSize = 20;
    static constexpr double kPlaceholderFontSize = 14;

    // A new field, not yet in any view: the frame and border style, a 44 x 44
    // left view (always shown) holding the named 20 x 20 icon at (5, 10), the
    // clear button always shown, the return key "Done", the placeholder in
    // the 14-point system font, and `target` as its delegate when `target`
    // is a text-field delegate. The underline goes into `target`'s view
    // now, so that it lies beneath the field the caller adds next.
    static std::shared_ptr<platform::TextField> loginTextFiledWithFrame(platform::Rect frame, platform::TextBorderStyle borderStyle,
        const std::string& placehoder, const std::string& leftImageName, const std::shared_ptr<platform::ViewController>& target);

    // A new button: the frame, the named background image for Normal (none
    // for an empty name), the title and its colour for Normal, the title in
    // the system font of `fontOfSize` with the given alignment, and `selector`
    // for touch-up-inside. `selector` receives the tapped button; it is kept
    // on the button, so it must hold its own target weakly.
    static std::shared_ptr<platform::Button> loginButtonWithFrame(platform::Rect frame, const std::string& backgroundImageName,
        const std::string& title, platform::Color titleColor, double fontOfSize, platform::TextAlignment buttonTextAlignment,
        std::function<void(platform::Button&)> selector);

    // Adds to `view` a grey line 1 point high along the lower part of
    // `frame`: at the frame's x, 5 points above its bottom, as wide as it.
    static void drawLine(platform::Rect frame, const std::shared_ptr<platform::View>& view);

    // The system grey of the underline.
    static constexpr platform::Color kLineColor { 0.5, 0.5, 0.5, 1 };
    // The placeholder's colour: the field's own default.
    static constexpr platform::Color kPlaceholderColor { 0.7, 0.7, 0.7, 1 };
};
