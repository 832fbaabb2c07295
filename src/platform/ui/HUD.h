#pragma once
// The message overlay: one per process, shown over the key window as its
// front-most subview. Kinds:
//
// - Progress: an activity indicator with an optional text. It stays until
//   dismissed or replaced. Over a Black mask (the screen dimmed, the
//   default) or a Clear mask it is modal: its view covers the whole window
//   and takes every tap, so nothing below can be touched. With mask None it
//   takes no taps at all.
// - Success, Error, Info: an icon (Info: none) and a text that hide by
//   themselves after their duration: kSuccessDuration, kErrorDuration and
//   kInfoDuration (1.5 s each) unless the caller passes its own. They
//   take no taps, so a user may carry on while one shows.
// - Status: an activity indicator above a text over a dimmed, modal screen,
//   gone after kStatusDuration (0.7 s) unless told otherwise.
//
// Any show replaces what is shown, including a pending timed hide: a success
// message shown over a progress message takes its place and its own time
// counts from then. Timed hides run on the main loop's clock
// (RunLoop::main().after), so tests move past them with advance().
//
// When there is no key window the overlay keeps its state (kind, text) but
// has no view; it attaches to whatever window is key at the next show.

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class HUDKind { None, Progress, Success, Error, Info, Status };
enum class HUDMaskType { None, Clear, Black };

struct HUDMessage {
    HUDKind kind = HUDKind::None;
    std::string text;
    bool operator==(const HUDMessage&) const = default;
};

class HUD {
public:
    static constexpr double kSuccessDuration = 1.5;
    static constexpr double kErrorDuration = 1.5;
    static constexpr double kInfoDuration = 1.5;
    static constexpr double kStatusDuration = 0.7;

    static void showProgress(const std::string& text = {}, HUDMaskType mask = HUDMaskType::Black);
    static void showSuccess(const std::string& text, double duration = kSuccessDuration);
    static void showError(const std::string& text, double duration = kErrorDuration);
    static void showInfo(const std::string& text, double duration = kInfoDuration);
    static void showStatus(const std::string& text, double duration = kStatusDuration);

    static void dismiss();
    // Hides whatever is shown then, `delay` seconds from now (unless another
    // show comes first).
    static void dismissAfter(double delay);

    // What is shown now.
    static bool isVisible();
    static HUDKind kind();
    static const std::string& text();
    static HUDMaskType maskType();
    // Whether taps on the screen below are blocked.
    static bool isModal();
    // The time a timed message stays; 0 for one that stays until dismissed.
    static double duration();
    // The overlay's view while it is in a window, else null.
    static std::shared_ptr<View> view();

    // Every message shown since the last reset, in order (tests read
    // messages that were replaced before they could look).
    static const std::vector<HUDMessage>& history();

    // Hidden, no pending hide, history cleared (test set-up and teardown).
    static void reset();
};

}
