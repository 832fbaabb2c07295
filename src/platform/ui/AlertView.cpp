#include "platform/ui/AlertView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace platform {

using dialog::kMargin;
using dialog::kRowHeight;

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
    std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : ButtonDialog(std::move(title))
    , message_(std::move(message))
    , delegate_(std::move(delegate))
{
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
    if (auto delegate = this->delegate())
        delegate->clickedButtonAtIndex(*this, index);
}

// A box in the middle of the screen: title, message, then one row per
// button in index order.
void AlertView::buildContent(Rect area)
{
    removeAllSubviews();
    double width = area.width() - 4 * kMargin;
    auto box = std::make_shared<View>();
    box->setBackgroundColor(Color::white());
    double y = kMargin;
    for (auto [text, font] : { std::pair { title(), Font::boldSystem(17) }, std::pair { message_, Font::system(13) } }) {
        if (text.empty())
            continue;
        auto label = dialog::makeLabel(text, font, y, width);
        box->addSubview(label);
        y = label->maxY() + kMargin;
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        box->addSubview(makeButton(i, { kMargin, y, width, kRowHeight }));
        y += kRowHeight;
    }
    double height = y + kMargin;
    box->setFrame({ kMargin, (area.height() - height) / 2, area.width() - 2 * kMargin, height });
    addSubview(box);
}

}
