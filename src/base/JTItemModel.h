#pragma once
// A menu entry: the home screen's tiles and rows and the user centre's rows.
// An entry either runs its ClickBlock when tapped (the home screen) or names
// the screen its list opens (the user centre, through targetVC).

#include "platform/foundation/Image.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

// A screen class as a value: makes a new screen of that class with the back
// image its opener passes.
using JTScreenClass = std::function<std::shared_ptr<platform::ViewController>(std::shared_ptr<platform::Image> backImage)>;

template <class Screen>
JTScreenClass screenClass()
{
    return [](std::shared_ptr<platform::Image> backImage) { return std::make_shared<Screen>(std::move(backImage)); };
}

class JTItemModel {
public:
    static std::shared_ptr<JTItemModel> itemModelWithImage(std::string image, platform::Text title, platform::Text subTitle, std::function<void()> click);
    // An entry without a callback that names the screen to open.
    static std::shared_ptr<JTItemModel> itemModelWithImage(std::string image, platform::Text title, platform::Text subTitle, JTScreenClass targetVC);

    // Name of the entry's image asset.
    std::string image;
    // First and second line; without a value for the tiles.
    platform::Text title;
    platform::Text subTitle;
    std::function<void()> ClickBlock;
    JTScreenClass targetVC;
};
