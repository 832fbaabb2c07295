#include "platform/ui/ActionSheet.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kRowHeight = 44;
constexpr double kMargin = 10;

std::vector<std::weak_ptr<ActionSheet>>& shownSheets()
{
    static std::vector<std::weak_ptr<ActionSheet>> sheets;
    return sheets;
}

}

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle,
    std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title))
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

std::string ActionSheet::buttonTitleAtIndex(int index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return titles_[static_cast<std::size_t>(index)];
}

void ActionSheet::showInView(const std::shared_ptr<View>& view)
{
    auto window = view ? view->window() : nullptr;
    if (!window)
        window = Window::keyWindow();
    shown_ = true;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    auto& sheets = shownSheets();
    std::erase_if(sheets, [&](auto& sheet) { return sheet.expired() || sheet.lock() == self; });
    sheets.push_back(self);
    if (!window)
        return;
    setFrame(window->bounds());
    setBackgroundColor({ 0, 0, 0, 0.4 });
    buildButtons(window->bounds());
    window->addSubview(self);
}

void ActionSheet::dismiss()
{
    shown_ = false;
    removeFromSuperview();
}

bool ActionSheet::tapButton(int index)
{
    if (!shown_ || index < 0 || index >= numberOfButtons())
        return false;
    // The window may hold the last reference, and the delegate may drop it.
    auto self = shared_from_this();
    dismiss();
    if (auto delegate = this->delegate())
        delegate->clickedButtonAtIndex(*this, index);
    return true;
}

bool ActionSheet::tapButton(const std::string& title)
{
    auto it = std::find(titles_.begin(), titles_.end(), title);
    if (it == titles_.end())
        return false;
    return tapButton(static_cast<int>(it - titles_.begin()));
}

std::shared_ptr<ActionSheet> ActionSheet::current()
{
    auto& sheets = shownSheets();
    std::erase_if(sheets, [](auto& sheet) { return sheet.expired(); });
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
        auto sheet = it->lock();
        if (sheet && sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

// The title and one row per button, stacked at the bottom of the screen in
// index order (the cancel button, being last, at the very bottom).
void ActionSheet::buildButtons(Rect area)
{
    removeAllSubviews();
    double width = area.width() - 2 * kMargin;
    double titleHeight = title_.empty() ? 0 : kRowHeight;
    double y = area.height() - kMargin - kRowHeight * numberOfButtons() - titleHeight;
    if (!title_.empty()) {
        auto label = std::make_shared<Label>(title_, Font::system(13));
        label->setTextAlignment(TextAlignment::Center);
        label->setFrame({ kMargin, y, width, kRowHeight });
        label->setBackgroundColor(Color::white());
        addSubview(label);
        y += kRowHeight;
    }
    std::weak_ptr<ActionSheet> weakSelf = std::static_pointer_cast<ActionSheet>(shared_from_this());
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = std::make_shared<Button>(Rect { kMargin, y, width, kRowHeight });
        button->setTitle(titles_[static_cast<std::size_t>(i)]);
        button->setBackgroundColor(Color::white());
        if (i == destructiveIndex_)
            button->setTitleColor(Color::rgb(255, 59, 48));
        button->addTarget(ControlEvent::TouchUpInside, [weakSelf, i] {
            if (auto sheet = weakSelf.lock())
                sheet->tapButton(i);
        });
        addSubview(button);
        y += kRowHeight;
    }
}

}
