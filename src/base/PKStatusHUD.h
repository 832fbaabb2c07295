#pragma once
// The short status message of the screens (showStatus): the message
// overlay's default look, an activity indicator above the text, over a
// dimmed screen; while it shows, the screen below takes no taps. It hides
// itself after 0.7 seconds.

#include <string>

struct PKStatusHUD {
    static constexpr double kDuration = 0.7;
    // Main thread only.
    static void showStatus(const std::string& text);
};
