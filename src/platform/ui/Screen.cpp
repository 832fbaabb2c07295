/*
 * Keeps the main screen's bounds in one process-wide variable, which a ProcessState hook
 * registered at load resets to kDefaultBounds.
 */
#include "platform/ui/Screen.h"

#include "platform/runtime/ProcessState.h"

namespace platform {

namespace {

Rect gBounds = Screen::kDefaultBounds;

[[maybe_unused]] const bool screenRegistered = ProcessState::add("screen", [] { Screen::reset(); });

}

Rect Screen::mainBounds() { return gBounds; }
void Screen::setMainBounds(Rect bounds) { gBounds = bounds; }

void Screen::reset()
{
    gBounds = kDefaultBounds;
}

}
