#include "platform/ui/ActionSheet.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace platform {

using dialog::kMargin;
using dialog::kRowHeight;

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle,
    std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : ButtonDialog(std::move(title))
    , delegate_(std::move(delegate))
{
    if (!destructiveButtonTitle.empty()) {
        destructiveIndex_ = 0;
        titles_.push_back(std::move(destructiveButtonTitle));
    }
    if (!otherButtonTitles.empty())
        firstOtherIndex_ = numberOfButtons();
    for (auto& other : otherButtonTitles)
        titles_.push_back(std::move(other));
    if (!cancelButtonTitle.empty()) {
        cancelIndex_ = numberOfButtons();
        titles_.push_back(std::move(cancelButtonTitle));
    }
}

int ActionSheet::addButton(const std::string& title)
{
    // The cancel button stays last.
    int index = cancelIndex_ >= 0 ? cancelIndex_ : numberOfButtons();
    titles_.insert(titles_.begin() + index, title);
    if (cancelIndex_ >= 0)
        ++cancelIndex_;
    if (firstOtherIndex_ < 0)
        firstOtherIndex_ = index;
    return index;
}

void ActionSheet::showInView(const std::shared_ptr<View>& view)
{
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

// The title and one row per button, stacked at the bottom of the screen in
// index order (the cancel button, being last, at the very bottom).
void ActionSheet::buildContent(Rect area)
{
    removeAllSubviews();
    double width = area.width() - 2 * kMargin;
    double titleHeight = title().empty() ? 0 : kRowHeight;
    double y = area.height() - kMargin - kRowHeight * numberOfButtons() - titleHeight;
    if (!title().empty()) {
        auto label = std::make_shared<Label>(title(), Font::system(13));
        label->setTextAlignment(TextAlignment::Center);
        label->setFrame({ kMargin, y, width, kRowHeight });
        label->setBackgroundColor(Color::white());
        addSubview(label);
        y += kRowHeight;
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = makeButton(i, { kMargin, y, width, kRowHeight });
        button->setBackgroundColor(Color::white());
        if (i == destructiveIndex_)
            button->setTitleColor(Color::rgb(255, 59, 48));
        addSubview(button);
        y += kRowHeight;
    }
}

}
