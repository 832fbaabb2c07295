#pragma once
// The on-screen keyboard. There is one, and it belongs to whichever text
// input (text field or text view) is the first responder. Inputs report here
// when they gain and lose the keyboard, and the keyboard posts the
// notifications that screens observe to move their forms out of its way:
//
// - "UIKeyboardWillShowNotification" each time an input gains the keyboard,
//   also when the focus moves from one input to another while the keyboard
//   stays up (its frame may change with the new input's accessory bar);
//   screens that shift their view once keep a flag for that second call.
// - "UIKeyboardWillHideNotification" when the last input lets it go. Moving
//   the focus between inputs posts no will-hide.
//
// Both carry the keyboard's end frame (a Rect under
// "UIKeyboardFrameEndUserInfoKey": full screen width at the bottom of the
// screen, y = screen height - keyboard height when shown and y = screen
// height when hidden) and the animation time (a double under
// "UIKeyboardAnimationDurationUserInfoKey", always 0.25 s). The keyboard is
// 216 points high plus the height of the input's accessory bar; an input
// with its own input view is as high as that view plus the accessory bar.
//
// The notifications are sent with the input as their object.
//
// The standard keys are not drawn, but views of the app's own are: while
// an input with an input view (an emotion keyboard) or an accessory bar has
// the keyboard, they stand in the input's window where the keyboard is, full
// width at the bottom, the accessory bar on top, so a user (or a tester)
// reads and taps them like any other view. With the standard keys only the
// accessory bar stands there, at the top of the keyboard's frame. The views
// leave the window when the keyboard hides or another input takes it.

#include "platform/foundation/Geometry.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class View;
struct Notification;

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
};

enum class ReturnKeyType { Default, Go, Search, Send, Next, Done };

// The characters of `text` that a keyboard of `type` has no key for, each
// once, in the order they first appear; "" when it can type them all. The
// pads have only their keys: the number pad its ten digits, the decimal pad
// the digits and ".", the phone pads the digits and "+*#,;" (the name-phone
// pad letters too); the ASCII keyboard has no key beyond ASCII. Every other
// keyboard switches to any language's keys, so it types anything.
std::string keysMissingFrom(KeyboardType type, const std::string& text);

// A range of text in Unicode characters (code points, never bytes or UTF-16
// units): the delegates of text fields and text views receive their edits in
// these terms.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    // The part of this range inside a text of `textLength` characters.
    TextRange clampedTo(std::size_t textLength) const
    {
        auto start = std::min(location, textLength);
        return { start, std::min(length, textLength - start) };
    }
    bool operator==(const TextRange&) const = default;
};

class Keyboard {
public:
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* kAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;

    // What a will-show or will-hide notification carries; the standard
    // duration and the current frame when it lacks them.
    static double animationDuration(const Notification& notification);
    static Rect endFrame(const Notification& notification);

    static bool isVisible();
    // The keyboard's frame in screen coordinates, shown or hidden.
    static Rect frame();
    // The input that has the keyboard, or null.
    static std::shared_ptr<View> owner();

    // For text inputs. `height` is the keyboard's full height for this input
    // (input view or the standard keys, plus the accessory bar).
    static void inputDidBegin(const std::shared_ptr<View>& input, double height,
        std::shared_ptr<View> inputView = nullptr, std::shared_ptr<View> accessoryView = nullptr);
    // The view that holds the input view and accessory bar of the app's own
    // in the window while they show, or null.
    static std::shared_ptr<View> inputViewHost();
    static void inputDidEnd(const View* input);

    // While a Handoff lives, an input that ends does not hide the keyboard:
    // the next input to begin takes it over. If none begins before the
    // Handoff ends, the keyboard hides then.
    class Handoff {
    public:
        Handoff();
        ~Handoff();
        Handoff(const Handoff&) = delete;
        Handoff& operator=(const Handoff&) = delete;
    };

    // Hidden, with no owner, posting nothing (test set-up and teardown).
    static void reset();
};

}
