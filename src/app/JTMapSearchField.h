#pragma once
// The keyword field both road-condition maps put in their navigation bar: a
// rounded grey-bordered field with a magnifier button at its left and a
// Search return key. A tap on the magnifier runs `onSearch`; every change a
// user makes to the text runs `onChange`, for as long as the screen exists
// (the notification centre drops the observer with its owner). Both actions
// are stored on views, so they must hold the screen weakly.

#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace JTMapSearchField {

inline constexpr const char* kPlaceholder = "请输入地址关键字";

std::shared_ptr<platform::TextField> install(platform::ViewController& screen, std::weak_ptr<platform::TextFieldDelegate> delegate,
    std::function<void()> onSearch, std::function<void()> onChange);

}
