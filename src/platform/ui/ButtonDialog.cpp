/*
 * Builds the standard alert and sheet layouts out of real Buttons, and implements the shared
 * ButtonDialog behaviour. A subclass calls showOver, which registers the dialog in a process-wide
 * list, covers the window and calls buildContent. buildContent lays out with layOutAlert or
 * layOutSheet, passing entries made by dialogButton. A tap on a button's view runs that entry's
 * closure, which calls tapButton. tapButton dismisses the dialog and then calls tellDelegate with
 * the index. newestShown searches the shared list for dialogs that are still visible.
 */
#include "platform/ui/ButtonDialog.h"

#include "platform/runtime/ProcessState.h"
#include "platform/ui/ShownList.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
ShownList<ButtonDialog>& shownDialogs()
{
    // One list for every dialog of every subclass; latestShown filters it by type through
    // newestShown.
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
    // The frame is set again after sizeToFit so the width stays exactly `width` while the height
    // is the measured one.
    label->setFrame({ kMargin, y, width, 0 });
    label->sizeToFit();
    label->setFrame({ kMargin, y, width, label->height() });
    return label;
}

Color dialog::separatorColor()
{
    return Color::rgb(200, 199, 204);
}

namespace {

using namespace dialog;

// The system's dialogs title their buttons in its blue (red for what
// destroys, grey when disabled), the cancel button in bold.
std::shared_ptr<Button> makeDialogButton(const DialogButton& choice, Rect frame)
{
    auto button = std::make_shared<Button>(frame);
    button->setTitle(choice.title);
    button->setEnabled(choice.enabled);
    button->setTitleColor(choice.role == ButtonRole::Destructive ? Color::rgb(255, 59, 48) : Color::rgb(0, 122, 255));
    // Button::draw sees a Disabled colour and so draws a disabled dialog button in this grey
    // without extra dimming.
    button->setTitleColor(Color::rgb(170, 170, 170), ControlState::Disabled);
    button->titleLabel()->setFont(choice.role == ButtonRole::Cancel ? Font::boldSystem(17) : Font::system(17));
    // A choice without a callback makes a button that does nothing when tapped.
    if (choice.tapped)
        button->addTarget(ControlEvent::TouchUpInside, choice.tapped);
    return button;
}

void addHairline(View& parent, Rect frame)
{
    auto line = std::make_shared<View>(frame);
    line->setBackgroundColor(separatorColor());
    // The line only draws and takes no touches.
    line->setUserInteractionEnabled(false);
    parent.addSubview(line);
}

std::shared_ptr<View> makeBlock(Rect frame)
{
    auto block = std::make_shared<View>(frame);
    block->setBackgroundColor(Color::white());
    block->setCornerRadius(kCornerRadius);
    // Clipping lets the top and bottom buttons follow the block's rounded corners.
    block->setClipsToBounds(true);
    return block;
}

// Stacks `buttons` in `block` from `y` down, a hairline over each when
// `lineOverFirst` (and always between them); returns the bottom.
double stackButtons(View& block, double y, const std::vector<const DialogButton*>& buttons, bool lineOverFirst)
{
    double width = block.width();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // With `lineOverFirst` false, a single button gets no line at all.
        if (i > 0 || lineOverFirst)
            addHairline(block, { 0, y, width, kHairline });
        block.addSubview(makeDialogButton(*buttons[i], { 0, y, width, kRowHeight }));
        y += kRowHeight;
    }
    return y;
}

}

void dialog::layOutAlert(View& root, Rect area, const std::string& title, const std::string& message,
    const std::vector<std::shared_ptr<TextField>>& fields, const std::vector<DialogButton>& buttons)
{
    root.removeAllSubviews();
    // Example: a 320-wide area gives min(270, 300) = 270 with 250 for text; a 250-wide area gives
    // 230 with 210 for text.
    double boxWidth = std::min(kAlertWidth, area.width() - 2 * kMargin);
    double textWidth = boxWidth - 2 * kMargin;
    auto box = makeBlock({ 0, 0, boxWidth, 0 });
    double y = 2 * kMargin;
    // Title, then message, each skipped when empty; each following piece starts 5 below the last.
    for (auto [text, font] : { std::pair { title, Font::boldSystem(17) }, std::pair { message, Font::system(13) } }) {
        if (text.empty())
            continue;
        auto label = dialog::makeLabel(text, font, y, textWidth);
        box->addSubview(label);
        y = label->maxY() + kMargin / 2;
    }
    for (auto& field : fields) {
        // Each field is 30 high, 5 below what precedes it.
        field->setFrame({ kMargin, y + kMargin / 2, textWidth, 30 });
        box->addSubview(field);
        y = field->maxY();
    }
    // Rounding puts the buttons on whole points.
    y = std::round(y + 1.5 * kMargin);
    if (buttons.size() == 2) {
        // Side by side, a hairline over them and one between them.
        addHairline(*box, { 0, y, boxWidth, kHairline });
        // The second button takes the remainder. Example: a box of 231 gives 116 and 115.
        double half = std::round(boxWidth / 2);
        addHairline(*box, { half, y, kHairline, kRowHeight });
        box->addSubview(makeDialogButton(buttons[0], { 0, y, half, kRowHeight }));
        box->addSubview(makeDialogButton(buttons[1], { half, y, boxWidth - half, kRowHeight }));
        y += kRowHeight;
    } else {
        std::vector<const DialogButton*> all;
        for (auto& choice : buttons)
            all.push_back(&choice);
        // With zero buttons nothing is added and the box ends 15 below its content.
        y = stackButtons(*box, y, all, true);
    }
    // The box's height is `y`; it is centred within the area's size, relative to `root`.
    box->setFrame({ std::round((area.width() - boxWidth) / 2), std::round((area.height() - y) / 2), boxWidth, y });
    root.addSubview(box);
}

void dialog::layOutSheet(View& root, Rect area, const std::string& title, const std::vector<DialogButton>& buttons)
{
    root.removeAllSubviews();
    double width = area.width() - 2 * kSheetGap;
    std::vector<const DialogButton*> others;
    const DialogButton* cancel = nullptr;
    for (auto& choice : buttons) {
        // Only the first Cancel choice gets the separate block; any later one is stacked with the
        // others.
        if (choice.role == ButtonRole::Cancel && !cancel)
            cancel = &choice;
        else
            others.push_back(&choice);
    }
    double bottom = area.height() - kSheetGap;
    if (cancel) {
        auto block = makeBlock({ kSheetGap, bottom - kRowHeight, width, kRowHeight });
        stackButtons(*block, 0, { cancel }, false);
        root.addSubview(block);
        // The main block then ends one gap above the cancel block.
        bottom -= kRowHeight + kSheetGap;
    }
    // With no title and no other buttons, only the cancel block (if any) is shown.
    if (title.empty() && others.empty())
        return;
    auto block = makeBlock({ 0, 0, width, 0 });
    double y = 0;
    if (!title.empty()) {
        auto label = std::make_shared<Label>(title, Font::system(13));
        label->setTextColor(Color::rgb(143, 142, 148));
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setPreferredMaxLayoutWidth(width - 2 * kMargin);
        label->setFrame({ kMargin, 0, width - 2 * kMargin, 0 });
        label->sizeToFit();
        // The title row is at least one row high, padded by a margin above and below.
        double height = std::max(kRowHeight, std::ceil(label->height() + 2 * kMargin));
        label->setFrame({ kMargin, 0, width - 2 * kMargin, height });
        block->addSubview(label);
        y = height;
    }
    // A line over the first button appears only when a title stands above it.
    y = stackButtons(*block, y, others, !title.empty());
    block->setFrame({ kSheetGap, bottom - y, width, y });
    root.addSubview(block);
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
    // With no window, the dialog is still marked shown and listed, so it can be found and tapped,
    // but nothing is laid out.
    shown_ = true;
    auto self = sharedSelf(this);
    shownDialogs().add(self);
    if (!window)
        return;
    setFrame(window->bounds());
    setBackgroundColor(dialog::dimmingColor());
    // The content is built for the window's bounds before the dialog is added to the window.
    buildContent(window->bounds());
    window->addSubview(self);
}

void ButtonDialog::dismiss()
{
    // The dialog stays in the shown list; newestShown skips it because isVisible is now false.
    shown_ = false;
    removeFromSuperview();
}

bool ButtonDialog::tapButton(int index)
{
    if (!shown_ || index < 0 || index >= numberOfButtons())
        return false;
    // The window may hold the last reference, and the delegate may drop it.
    auto self = shared_from_this();
    // Dismissing first means a tapButton made during the delegate call returns false.
    dismiss();
    tellDelegate(index);
    return true;
}

bool ButtonDialog::tapButton(const std::string& title)
{
    // With duplicate titles, the first index is tapped.
    auto it = std::find(titles_.begin(), titles_.end(), title);
    if (it == titles_.end())
        return false;
    return tapButton(static_cast<int>(it - titles_.begin()));
}

dialog::DialogButton ButtonDialog::dialogButton(int index, dialog::ButtonRole role)
{
    // The closure is stored in a button inside this dialog, so it holds the dialog weakly; once
    // the dialog is gone, a tap does nothing.
    std::weak_ptr<ButtonDialog> weakSelf = sharedSelf(this);
    // `index` is used without a range check; callers must pass an index of `titles_`.
    return { titles_[static_cast<std::size_t>(index)], role, true, [weakSelf, index] {
                if (auto dialog = weakSelf.lock())
                    dialog->tapButton(index);
            } };
}

std::optional<DialogDescription> ButtonDialog::describeDialog() const
{
    // A dismissed or never-shown dialog describes nothing.
    if (!shown_)
        return std::nullopt;
    return description();
}

std::shared_ptr<ButtonDialog> ButtonDialog::newestShown(const std::function<bool(const ButtonDialog&)>& matches)
{
    // Only dialogs still shown are considered, then the caller's test is applied.
    return shownDialogs().latest([&](const ButtonDialog& dialog) { return dialog.isVisible() && matches(dialog); });
}

}
