/*
 * Builds an index-based action sheet on top of ButtonDialog. The constructor orders the titles and
 * records three indexes: destructive, first other and cancel. addButton keeps that order as
 * buttons are added. buildContent turns each index into a button role for the shared sheet layout.
 * A tapped index reaches the weakly held delegate through tellDelegate.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace platform {

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle,
    std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : ButtonDialog(std::move(title))
    , delegate_(std::move(delegate))
{
    if (!destructiveButtonTitle.empty()) {
        destructiveIndex_ = 0;
        titles_.push_back(std::move(destructiveButtonTitle));
    }
    // Taken before the other titles are pushed, so it is the index the first of them gets (1 after
    // a destructive button, else 0).
    if (!otherButtonTitles.empty())
        firstOtherIndex_ = numberOfButtons();
    for (auto& other : otherButtonTitles)
        titles_.push_back(std::move(other));
    if (!cancelButtonTitle.empty()) {
        cancelIndex_ = numberOfButtons();
        titles_.push_back(std::move(cancelButtonTitle));
    }
}

// With titles "A", "B", "取消" and cancel at 2, the new title goes to 2 and cancel moves to 3; with
// no cancel button the title is appended.
int ActionSheet::addButton(const std::string& title)
{
    // The cancel button stays last.
    int index = cancelIndex_ >= 0 ? cancelIndex_ : numberOfButtons();
    titles_.insert(titles_.begin() + index, title);
    if (cancelIndex_ >= 0)
        ++cancelIndex_;
    // Only the first added button sets this, and only when the constructor had no other titles.
    if (firstOtherIndex_ < 0)
        firstOtherIndex_ = index;
    return index;
}

void ActionSheet::showInView(const std::shared_ptr<View>& view)
{
    // A null view, or a view not in a window, falls back to the key window.
    auto window = view ? view->window() : nullptr;
    if (!window)
        window = Window::keyWindow();
    showOver(window);
}

std::shared_ptr<ActionSheet> ActionSheet::current()
{
    return latestShown<ActionSheet>();
}

void ActionSheet::tellDelegate(int index)
{
    if (auto delegate = this->delegate())
        delegate->clickedButtonAtIndex(*this, index);
}

DialogDescription ActionSheet::description() const
{
    return { DialogKind::Sheet, title(), {} };
}

void ActionSheet::buildContent(Rect area)
{
    std::vector<dialog::DialogButton> buttons;
    for (int i = 0; i < numberOfButtons(); ++i) {
        // Cancel is tested first; any index that is neither cancel nor destructive gets the
        // default role.
        auto role = i == cancelButtonIndex() ? dialog::ButtonRole::Cancel
            : i == destructiveIndex_         ? dialog::ButtonRole::Destructive
                                             : dialog::ButtonRole::Default;
        buttons.push_back(dialogButton(i, role));
    }
    dialog::layOutSheet(*this, area, title(), buttons);
}

}
