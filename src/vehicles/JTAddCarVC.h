#pragma once
// The add-and-edit car form; its opener sets the title and the mode.
// FIXME: only the mode so far; the fields, the area rules and saving come
// with the vehicle screens.

#include "app/PKViewController.h"
#include "platform/foundation/Text.h"

#include <string>

class JTAddCarVC : public PKViewController {
public:
    using PKViewController::PKViewController;

    // "1" add from my cars, "2" edit, "3" add from the home screen or the
    // violation list.
    const platform::Text& addOrUpdateOrQuery() const { return addOrUpdateOrQuery_; }
    void setAddOrUpdateOrQuery(platform::Text mode) { addOrUpdateOrQuery_ = std::move(mode); }

    std::string typeName() const override { return "JTAddCarVC"; }

private:
    platform::Text addOrUpdateOrQuery_;
};
