#pragma once
// The device's screen: 320 x 568 points at scale 2, unless a test or the
// shell picks another size in points.

#include "platform/foundation/Geometry.h"

namespace platform {

class Screen {
public:
    static constexpr Rect kDefaultBounds { 0, 0, 320, 568 };

    static Rect mainBounds();
    // The main screen's width, in points.
    static double width() { return mainBounds().width(); }
    static void setMainBounds(Rect bounds);
    // Pixels to a point.
    static constexpr double scale() { return 2; }
    // Back to 320 x 568 (test teardown).
    static void reset();
};

}
