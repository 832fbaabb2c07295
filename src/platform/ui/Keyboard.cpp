/*
 * Tracks the app's single on-screen keyboard and posts its will-show and will-hide notifications.
 * Text inputs call inputDidBegin and inputDidEnd. These calls set the owner and visibility in one
 * shared KeyboardState, move the host view of an input's own input view and accessory bar into the
 * input's window, and post the keyboard's end frame and animation time. A Handoff raises a depth
 * count. An input that ends while any Handoff lives has its hide deferred until the last Handoff
 * is destroyed, and a new input beginning in the meantime cancels that hide. keysMissingFrom
 * checks text against each keyboard type's keys.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/runtime/ProcessState.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <any>
#include <vector>

namespace platform {

namespace {

// Whether a keyboard of `type` can type `c`. Any type not listed (Default, NumbersAndPunctuation,
// URL, EmailAddress) types everything. ASCIICapable accepts newline and the printable range 0x20
// to 0x7e, so U'é' (0xe9) fails it.
bool hasKey(KeyboardType type, char32_t c)
{
    bool digit = c >= U'0' && c <= U'9';
    bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    bool phoneSign = c == U'+' || c == U'*' || c == U'#' || c == U',' || c == U';';
    switch (type) {
    case KeyboardType::NumberPad:
        return digit;
    case KeyboardType::DecimalPad:
        return digit || c == U'.';
    case KeyboardType::PhonePad:
        return digit || phoneSign;
    case KeyboardType::NamePhonePad:
        return digit || phoneSign || letter || c == U' ';
    case KeyboardType::ASCIICapable:
        return c == U'\n' || (c >= 0x20 && c < 0x7f);
    default:
        return true;
    }
}

// The owner is held weakly, so an input that is destroyed while it has the keyboard makes
// isVisible false without any call here. handoffDepth counts the Handoffs alive now.
struct KeyboardState {
    std::weak_ptr<View> owner;
    bool visible = false;
    double height = Keyboard::kHeight;
    int handoffDepth = 0;
    // The owner ended while a handoff was open: hide when it closes unless
    // another input took the keyboard in the meantime.
    bool hidePending = false;
    // Only compared and posted as the object of the deferred will-hide notification, never
    // dereferenced here.
    const void* pendingHideObject = nullptr;
    // Holds the input view and accessory bar in the window (see Keyboard.h).
    std::weak_ptr<View> host;
};

// Exists only to give the host its own typeName, so the host can be told apart in the view tree.
class InputViewHost : public View {
public:
    using View::View;
    std::string typeName() const override { return "InputViewHost"; }
};

// The state lives in a function-local static. On first use it also registers Keyboard::reset with
// ProcessState under "keyboard", once, so a process-state reset hides the keyboard silently.
KeyboardState& state()
{
    static KeyboardState keyboard;
    [[maybe_unused]] static const bool registered = ProcessState::add("keyboard", [] { Keyboard::reset(); });
    return keyboard;
}

// Full screen width, at the bottom when shown and just below the screen when hidden. For example,
// with a 375x667 screen and height 216, the shown top is 451 and the hidden top is 667.
Rect frameFor(bool shown, double height)
{
    auto screen = Screen::mainBounds();
    auto top = shown ? screen.height() - height : screen.height();
    return { 0, top, screen.width(), height };
}

// Every notification carries the same fixed duration, whatever the frame.
void post(const char* name, const void* object, Rect endFrame)
{
    NotificationCenter::defaultCenter().post(name, object,
        {
            { Keyboard::kFrameEndUserInfoKey, endFrame },
            { Keyboard::kAnimationDurationUserInfoKey, Keyboard::kAnimationDuration },
        });
}

// The host is reached through a weak pointer. When the host is already gone, only the stale
// reference is cleared.
void removeHost()
{
    auto& keyboard = state();
    if (auto host = keyboard.host.lock()) {
        // The views stay their input's; only the host leaves.
        auto children = host->subviews();
        for (auto& child : children)
            child->removeFromSuperview();
        host->removeFromSuperview();
    }
    keyboard.host.reset();
}

// Removes any previous host first, so at most one host stands in a window. Without a window, or
// with neither view, nothing is placed and the old host stays removed.
void showHost(const std::shared_ptr<View>& input, Rect frame, const std::shared_ptr<View>& inputView, const std::shared_ptr<View>& accessory)
{
    removeHost();
    auto window = input->window();
    if ((!inputView && !accessory) || !window)
        return;
    // With the standard keys, which are not drawn, only the accessory bar
    // stands in the window: nothing of the screen is covered by keys no
    // one can see or tap.
    if (!inputView)
        frame = { frame.x(), frame.y(), frame.width(), accessory->height() };
    // The accessory bar sits at the host's top and the input view right under it. Both are
    // stretched to the host's width but keep their own heights.
    auto host = std::make_shared<InputViewHost>(frame);
    double top = 0;
    if (accessory) {
        accessory->setFrame({ 0, 0, frame.width(), accessory->height() });
        host->addSubview(accessory);
        top = accessory->height();
    }
    if (inputView) {
        inputView->setFrame({ 0, top, frame.width(), inputView->height() });
        host->addSubview(inputView);
    }
    window->addSubview(host);
    host->layoutIfNeeded();
    // Only a weak reference is kept here, and removeHost is what takes the host out.
    state().host = host;
}

// Clears every piece of state before posting, so observers that query Keyboard during the
// notification already see it hidden. The hidden frame still uses the last height.
void hideNow(const void* object)
{
    removeHost();
    auto& keyboard = state();
    keyboard.visible = false;
    keyboard.owner.reset();
    keyboard.hidePending = false;
    post(Keyboard::kWillHideNotification, object, frameFor(false, keyboard.height));
}

}

namespace {

// The pointer form of std::any_cast gives null on a type mismatch. A missing key or a value of
// another type therefore falls back to the default in the callers.
template<typename T>
const T* userInfoValue(const Notification& notification, const char* key)
{
    auto found = notification.userInfo.find(key);
    return found == notification.userInfo.end() ? nullptr : std::any_cast<T>(&found->second);
}

}

double Keyboard::animationDuration(const Notification& notification)
{
    auto duration = userInfoValue<double>(notification, kAnimationDurationUserInfoKey);
    return duration ? *duration : kAnimationDuration;
}

Rect Keyboard::endFrame(const Notification& notification)
{
    auto frame = userInfoValue<Rect>(notification, kFrameEndUserInfoKey);
    return frame ? *frame : Keyboard::frame();
}

bool Keyboard::isVisible()
{
    auto& keyboard = state();
    // An input that went away while it had the keyboard took it along.
    return keyboard.visible && !keyboard.owner.expired();
}

Rect Keyboard::frame()
{
    return frameFor(isVisible(), state().height);
}

std::shared_ptr<View> Keyboard::owner()
{
    return isVisible() ? state().owner.lock() : nullptr;
}

// A null input is ignored. When focus moves to another input, the owner is replaced and will-show
// is posted again with no will-hide. Clearing hidePending keeps an open Handoff from later hiding
// the new owner's keyboard.
void Keyboard::inputDidBegin(const std::shared_ptr<View>& input, double height, std::shared_ptr<View> inputView, std::shared_ptr<View> accessoryView)
{
    if (!input)
        return;
    auto& keyboard = state();
    keyboard.owner = input;
    keyboard.visible = true;
    keyboard.height = height;
    keyboard.hidePending = false;
    showHost(input, frameFor(true, height), inputView, accessoryView);
    post(kWillShowNotification, input.get(), frameFor(true, height));
}

std::shared_ptr<View> Keyboard::inputViewHost()
{
    return state().host.lock();
}

// An end from an input that is not the current owner does nothing. So when focus moves, the old
// input ending after the new one began does not hide the new owner's keyboard.
void Keyboard::inputDidEnd(const View* input)
{
    auto& keyboard = state();
    if (!keyboard.visible || keyboard.owner.lock().get() != input)
        return;
    if (keyboard.handoffDepth > 0) {
        keyboard.hidePending = true;
        keyboard.pendingHideObject = input;
        return;
    }
    hideNow(input);
}

Keyboard::Handoff::Handoff()
{
    ++state().handoffDepth;
}

// Only the outermost Handoff acts. A hide that was cancelled by a new inputDidBegin leaves
// hidePending false, so nothing is posted.
Keyboard::Handoff::~Handoff()
{
    auto& keyboard = state();
    if (--keyboard.handoffDepth > 0 || !keyboard.hidePending)
        return;
    hideNow(keyboard.pendingHideObject);
}

// Unlike hideNow, this posts no notification.
void Keyboard::reset()
{
    removeHost();
    auto& keyboard = state();
    keyboard.owner.reset();
    keyboard.visible = false;
    keyboard.height = kHeight;
    keyboard.hidePending = false;
    keyboard.pendingHideObject = nullptr;
}

// Walks the text by code point and keeps each missing character once, in order of first
// appearance. For example, NumberPad with "12a-a" gives "a-".
std::string keysMissingFrom(KeyboardType type, const std::string& text)
{
    std::string missing;
    std::vector<char32_t> seen;
    auto count = utf8Length(text);
    for (std::size_t i = 0; i < count; ++i) {
        auto c = utf8CodePointAt(text, i);
        if (hasKey(type, c) || std::find(seen.begin(), seen.end(), c) != seen.end())
            continue;
        seen.push_back(c);
        missing += utf8Substring(text, i, 1);
    }
    return missing;
}

}
