#include "platform/ui/Screen.h"

#include "platform/runtime/ProcessState.h"

namespace platform {

namespace {

Rect gBounds = Screen::kDefaultBounds;
double gScale = 2;

[[maybe_unused]] const bool screenRegistered = ProcessState::add("screen", [] { Screen::reset(); });

}

Rect Screen::mainBounds() { return gBounds; }
void Screen::setMainBounds(Rect bounds) { gBounds = bounds; }
double Screen::scale() { return gScale; }
void Screen::setScale(double scale) { gScale = scale; }

void Screen::reset()
{
    gBounds = kDefaultBounds;
    gScale = 2;
}

}
