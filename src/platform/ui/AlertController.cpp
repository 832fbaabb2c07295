/*
 * Keeps an alert or action sheet as a view controller with a message, a style, actions and, for
 * alerts only, text fields. It is shown either over the key window by show() or by being
 * presented, and isShown() treats both the same way. Each time it is shown or its view is built,
 * it is added to one process-wide list, from which current() takes the latest alert still shown.
 * loadView builds a dimmed full-screen view whose buttons call tapButton by index. tapButton
 * dismisses the alert and only then runs the action's handler.
 */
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

namespace {
// Kept in a named Global; entries that are no longer shown are skipped by current() rather than
// removed here.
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
    // Set before view() is called, so the view built by loadView, and its buttons, find the alert
    // already shown.
    shownOverWindow_ = true;
    auto alertView = view();
    registerAsShown();
    // Without a key window the alert still counts as shown and is registered, but its view is
    // attached nowhere.
    if (window) {
        alertView->setFrame(window->bounds());
        window->addSubview(alertView);
    }
}

bool AlertController::isShown() const
{
    // Either show() set the flag, or a presenting controller holds the alert.
    return shownOverWindow_ || presentingViewController() != nullptr;
}

bool AlertController::tapButton(const std::string& title)
{
    // Picks the first enabled action with this title, so a disabled action of the same title
    // placed earlier is passed over.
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
    // Copied, then run only after dismissal has begun, so the handler sees the alert on its way
    // out.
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
    // The view is removed only if it was loaded; calling view() here would build one just to
    // remove it.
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

namespace {

// The alert's view, which says what it is while its alert is up.
class AlertControllerView : public View {
public:
    // Holds the alert weakly, so it describes nothing once the alert is gone or no longer shown.
    AlertControllerView(Rect frame, std::weak_ptr<AlertController> alert)
        : View(frame)
        , alert_(std::move(alert))
    {
    }

    std::optional<DialogDescription> describeDialog() const override
    {
        auto alert = alert_.lock();
        if (!alert || !alert->isShown())
            return std::nullopt;
        bool isSheet = alert->preferredStyle() == AlertControllerStyle::ActionSheet;
        return DialogDescription { isSheet ? DialogKind::Sheet : DialogKind::Alert, alert->title(), alert->message() };
    }

private:
    std::weak_ptr<AlertController> alert_;
};

dialog::ButtonRole roleOf(AlertActionStyle style)
{
    // Any value not listed falls out of the switch and gets the default role.
    switch (style) {
    case AlertActionStyle::Cancel:
        return dialog::ButtonRole::Cancel;
    case AlertActionStyle::Destructive:
        return dialog::ButtonRole::Destructive;
    case AlertActionStyle::Default:
        break;
    }
    return dialog::ButtonRole::Default;
}

}

// The alert's view covers the screen (the screen below is dimmed and takes
// no taps) and holds the dialog laid out as every alert and sheet is.
void AlertController::loadView()
{
    auto bounds = Screen::mainBounds();
    std::weak_ptr<AlertController> weakSelf = sharedSelf(this);
    auto root = std::make_shared<AlertControllerView>(bounds, weakSelf);
    root->setBackgroundColor(dialog::dimmingColor());
    std::vector<dialog::DialogButton> buttons;
    // Buttons are built from the actions present now; each captures its index and a weak pointer,
    // so a tap checks again at that time that the alert is shown and the action is enabled.
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        buttons.push_back({ actions_[i].title, roleOf(actions_[i].style), actions_[i].enabled, [weakSelf, i] {
                               if (auto alert = weakSelf.lock())
                                   alert->tapButton(i);
                           } });
    }
    if (style_ == AlertControllerStyle::ActionSheet)
        dialog::layOutSheet(*root, bounds, title(), buttons);
    else
        dialog::layOutAlert(*root, bounds, title(), message_, textFields_, buttons);
    setView(root);
    // Registering here makes a presented alert the latest too, not only one shown with show().
    registerAsShown();
}

}
