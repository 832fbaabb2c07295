#include "platform/ui/AlertController.h"

#include "platform/runtime/ProcessState.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonDialog.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShownList.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

using dialog::kMargin;
using dialog::kRowHeight;

namespace {
ShownList<AlertController>& loadedAlerts()
{
    static Global<ShownList<AlertController>> alerts("shown alerts");
    return *alerts;
}
}

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : message_(std::move(message))
    , style_(style)
{
    setTitle(std::move(title));
}

std::shared_ptr<AlertController> AlertController::create(std::string title, std::string message, AlertControllerStyle style)
{
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

void AlertController::addAction(AlertAction action)
{
    actions_.push_back(std::move(action));
}

std::vector<std::string> AlertController::buttonTitles() const
{
    std::vector<std::string> titles;
    for (auto& action : actions_)
        titles.push_back(action.title);
    return titles;
}

void AlertController::addTextField(const std::function<void(TextField&)>& configure)
{
    // Text fields belong to alerts; an action sheet has no room for them.
    if (style_ != AlertControllerStyle::Alert)
        return;
    auto field = std::make_shared<TextField>();
    field->setBorderStyle(TextBorderStyle::Line);
    if (configure)
        configure(*field);
    textFields_.push_back(std::move(field));
}

void AlertController::show()
{
    if (isShown())
        return;
    auto window = Window::keyWindow();
    shownOverWindow_ = true;
    auto alertView = view();
    registerAsShown();
    if (window) {
        alertView->setFrame(window->bounds());
        window->addSubview(alertView);
    }
}

bool AlertController::isShown() const
{
    return shownOverWindow_ || presentingViewController() != nullptr;
}

bool AlertController::tapButton(const std::string& title)
{
    auto it = std::find_if(actions_.begin(), actions_.end(), [&](const AlertAction& action) { return action.title == title && action.enabled; });
    if (it == actions_.end())
        return false;
    return tapButton(static_cast<std::size_t>(it - actions_.begin()));
}

bool AlertController::tapButton(std::size_t index)
{
    if (!isShown() || index >= actions_.size() || !actions_[index].enabled)
        return false;
    // The handler may drop the last reference to this alert.
    auto self = shared_from_this();
    auto handler = actions_[index].handler;
    dismissForTap();
    if (handler)
        handler();
    return true;
}

std::shared_ptr<AlertController> AlertController::current()
{
    return loadedAlerts().latest([](const AlertController& alert) { return alert.isShown(); });
}

void AlertController::dismissForTap()
{
    if (shownOverWindow_) {
        shownOverWindow_ = false;
        if (isViewLoaded())
            view()->removeFromSuperview();
        return;
    }
    dismissViewController(true);
}

void AlertController::registerAsShown()
{
    loadedAlerts().add(sharedSelf(this));
}

void AlertController::viewWillAppear(bool animated)
{
    // Latest shown is the one a user sees.
    registerAsShown();
}

// The alert's view covers the screen (the screen below is dimmed and takes
// no taps) and stacks the title, message, text fields and buttons: in the
// middle for an alert, at the bottom for an action sheet.
void AlertController::loadView()
{
    auto bounds = Screen::mainBounds();
    auto root = std::make_shared<View>(bounds);
    root->setBackgroundColor(dialog::dimmingColor());
    auto box = std::make_shared<View>();
    box->setBackgroundColor(Color::white());
    box->setCornerRadius(12);
    double width = bounds.width() - 4 * kMargin;
    double y = kMargin;
    if (!title().empty()) {
        auto label = dialog::makeLabel(title(), Font::boldSystem(17), y, width);
        box->addSubview(label);
        y = label->maxY() + kMargin;
    }
    if (!message_.empty()) {
        auto label = dialog::makeLabel(message_, Font::system(13), y, width);
        box->addSubview(label);
        y = label->maxY() + kMargin;
    }
    for (auto& field : textFields_) {
        field->setFrame({ kMargin, y, width, 30 });
        box->addSubview(field);
        y = field->maxY() + kMargin;
    }
    std::weak_ptr<AlertController> weakSelf = sharedSelf(this);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        auto button = std::make_shared<Button>(Rect { kMargin, y, width, kRowHeight });
        button->setTitle(actions_[i].title);
        button->setEnabled(actions_[i].enabled);
        // The system's dialogs title their buttons in its blue, greyed when
        // disabled.
        button->setTitleColor(Color::rgb(0, 122, 255));
        button->setTitleColor(Color::rgb(170, 170, 170), ControlState::Disabled);
        if (actions_[i].style == AlertActionStyle::Destructive)
            button->setTitleColor(Color::rgb(255, 59, 48));
        button->addTarget(ControlEvent::TouchUpInside, [weakSelf, i] {
            if (auto alert = weakSelf.lock())
                alert->tapButton(i);
        });
        box->addSubview(button);
        y += kRowHeight;
    }
    double height = y + kMargin;
    double top = style_ == AlertControllerStyle::ActionSheet ? bounds.height() - height - kMargin : (bounds.height() - height) / 2;
    box->setFrame({ kMargin, top, bounds.width() - 2 * kMargin, height });
    root->addSubview(box);
    setView(root);
    registerAsShown();
}

}
