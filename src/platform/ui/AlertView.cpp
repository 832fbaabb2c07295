/*
 * Builds the index-based alert on ButtonDialog. The constructor and addButton fill titles_ in
 * index order, and show() places the alert over the key window. The three overrides supply the
 * dialog's description, its laid-out buttons and the delegate report for a tapped index.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace platform {

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
    std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : ButtonDialog(std::move(title))
    , message_(std::move(message))
    , delegate_(std::move(delegate))
{
    // An empty cancel title means there is no cancel button. Otherwise the cancel button takes
    // index 0, before any other button.
    if (!cancelButtonTitle.empty()) {
        cancelIndex_ = 0;
        titles_.push_back(std::move(cancelButtonTitle));
    }
    for (auto& other : otherButtonTitles)
        addButton(other);
}

int AlertView::addButton(const std::string& title)
{
    titles_.push_back(title);
    int index = numberOfButtons() - 1;
    // firstOtherIndex_ is set only once, by the first button that goes through here, including the
    // ones passed to the constructor.
    if (firstOtherIndex_ < 0)
        firstOtherIndex_ = index;
    return index;
}

void AlertView::show()
{
    showOver(Window::keyWindow());
}

std::shared_ptr<AlertView> AlertView::current()
{
    return latestShown<AlertView>();
}

void AlertView::tellDelegate(int index)
{
    // The delegate is held weakly, so once it has been released nothing is reported.
    if (auto delegate = this->delegate())
        delegate->clickedButtonAtIndex(*this, index);
}

DialogDescription AlertView::description() const
{
    return { DialogKind::Alert, title(), message_ };
}

void AlertView::buildContent(Rect area)
{
    std::vector<dialog::DialogButton> buttons;
    // Only the button at cancelButtonIndex() gets the Cancel role. The rest keep the Default role,
    // in index order.
    for (int i = 0; i < numberOfButtons(); ++i)
        buttons.push_back(dialogButton(i, i == cancelButtonIndex() ? dialog::ButtonRole::Cancel : dialog::ButtonRole::Default));
    dialog::layOutAlert(*this, area, title(), message_, {}, buttons);
}

}
