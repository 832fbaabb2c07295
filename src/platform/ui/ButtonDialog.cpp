#include "platform/ui/ButtonDialog.h"

#include "platform/runtime/ProcessState.h"
#include "platform/ui/ShownList.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {
ShownList<ButtonDialog>& shownDialogs()
{
    static Global<ShownList<ButtonDialog>> dialogs("shown dialogs");
    return *dialogs;
}
}

Color dialog::dimmingColor()
{
    return { 0, 0, 0, 0.4 };
}

std::shared_ptr<Label> dialog::makeLabel(const std::string& text, Font font, double y, double width)
{
    auto label = std::make_shared<Label>(text, font);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setPreferredMaxLayoutWidth(width);
    label->setFrame({ kMargin, y, width, 0 });
    label->sizeToFit();
    label->setFrame({ kMargin, y, width, label->height() });
    return label;
}

ButtonDialog::ButtonDialog(std::string title)
    : title_(std::move(title))
{
}

std::string ButtonDialog::buttonTitleAtIndex(int index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return titles_[static_cast<std::size_t>(index)];
}

void ButtonDialog::showOver(const std::shared_ptr<Window>& window)
{
    shown_ = true;
    auto self = sharedSelf(this);
    shownDialogs().add(self);
    if (!window)
        return;
    setFrame(window->bounds());
    setBackgroundColor(dialog::dimmingColor());
    buildContent(window->bounds());
    window->addSubview(self);
}

void ButtonDialog::dismiss()
{
    shown_ = false;
    removeFromSuperview();
}

bool ButtonDialog::tapButton(int index)
{
    if (!shown_ || index < 0 || index >= numberOfButtons())
        return false;
    // The window may hold the last reference, and the delegate may drop it.
    auto self = shared_from_this();
    dismiss();
    tellDelegate(index);
    return true;
}

bool ButtonDialog::tapButton(const std::string& title)
{
    auto it = std::find(titles_.begin(), titles_.end(), title);
    if (it == titles_.end())
        return false;
    return tapButton(static_cast<int>(it - titles_.begin()));
}

std::shared_ptr<Button> ButtonDialog::makeButton(int index, Rect frame)
{
    auto button = std::make_shared<Button>(frame);
    button->setTitle(titles_[static_cast<std::size_t>(index)]);
    // The system's dialogs title their buttons in its blue.
    button->setTitleColor(Color::rgb(0, 122, 255));
    std::weak_ptr<ButtonDialog> weakSelf = sharedSelf(this);
    button->addTarget(ControlEvent::TouchUpInside, [weakSelf, index] {
        if (auto dialog = weakSelf.lock())
            dialog->tapButton(index);
    });
    return button;
}

std::shared_ptr<ButtonDialog> ButtonDialog::newestShown(const std::function<bool(const ButtonDialog&)>& matches)
{
    return shownDialogs().latest([&](const ButtonDialog& dialog) { return dialog.isVisible() && matches(dialog); });
}

}
