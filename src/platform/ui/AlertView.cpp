#include "platform/ui/AlertView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kRowHeight = 44;
constexpr double kMargin = 10;

std::vector<std::weak_ptr<AlertView>>& shownAlerts()
{
    static std::vector<std::weak_ptr<AlertView>> alerts;
    return alerts;
}

}

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
    std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title))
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

std::string AlertView::buttonTitleAtIndex(int index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return titles_[static_cast<std::size_t>(index)];
}

void AlertView::show()
{
    shown_ = true;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    auto& alerts = shownAlerts();
    std::erase_if(alerts, [&](auto& alert) { return alert.expired() || alert.lock() == self; });
    alerts.push_back(self);
    auto window = Window::keyWindow();
    if (!window)
        return;
    setFrame(window->bounds());
    setBackgroundColor({ 0, 0, 0, 0.4 });
    buildContent(window->bounds());
    window->addSubview(self);
}

void AlertView::dismiss()
{
    shown_ = false;
    removeFromSuperview();
}

bool AlertView::tapButton(int index)
{
    if (!shown_ || index < 0 || index >= numberOfButtons())
        return false;
    auto self = shared_from_this();
    dismiss();
    if (auto delegate = this->delegate())
        delegate->clickedButtonAtIndex(*this, index);
    return true;
}

bool AlertView::tapButton(const std::string& title)
{
    auto it = std::find(titles_.begin(), titles_.end(), title);
    if (it == titles_.end())
        return false;
    return tapButton(static_cast<int>(it - titles_.begin()));
}

std::shared_ptr<AlertView> AlertView::current()
{
    auto& alerts = shownAlerts();
    std::erase_if(alerts, [](auto& alert) { return alert.expired(); });
    for (auto it = alerts.rbegin(); it != alerts.rend(); ++it) {
        auto alert = it->lock();
        if (alert && alert->isVisible())
            return alert;
    }
    return nullptr;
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
    for (auto [text, font] : { std::pair { title_, Font::boldSystem(17) }, std::pair { message_, Font::system(13) } }) {
        if (text.empty())
            continue;
        auto label = std::make_shared<Label>(text, font);
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setPreferredMaxLayoutWidth(width);
        label->setFrame({ kMargin, y, width, 0 });
        label->sizeToFit();
        label->setFrame({ kMargin, y, width, label->height() });
        box->addSubview(label);
        y = label->maxY() + kMargin;
    }
    std::weak_ptr<AlertView> weakSelf = std::static_pointer_cast<AlertView>(shared_from_this());
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = std::make_shared<Button>(Rect { kMargin, y, width, kRowHeight });
        button->setTitle(titles_[static_cast<std::size_t>(i)]);
        button->addTarget(ControlEvent::TouchUpInside, [weakSelf, i] {
            if (auto alert = weakSelf.lock())
                alert->tapButton(i);
        });
        box->addSubview(button);
        y += kRowHeight;
    }
    double height = y + kMargin;
    box->setFrame({ kMargin, (area.height() - height) / 2, area.width() - 2 * kMargin, height });
    addSubview(box);
}

}
