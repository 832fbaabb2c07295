#pragma once
// The app's back item for screens pushed without a back image of their own:
// the pushing screen gives its navigation item this item, and the screen
// above then shows a back button drawn from "login_09@2x" (stretched, its
// left cap as wide as the image) with the title moved 400 points to the
// left, out of sight.

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"

#include <memory>

class PKBackItem {
public:
    static constexpr double kTitleOffset = -400;

    // A new back item as described above.
    static std::shared_ptr<platform::BarButtonItem> backItem();
    // Makes `screen`'s back item a new backItem(); the next screen pushed
    // over it shows that back button.
    static void installOn(platform::ViewController& screen);
};
