#pragma once
// An alert or an action sheet as a screen: a title, a message, buttons
// (actions) in the order they were added, and optional text fields (alerts
// only). A screen presents it with presentViewController; code without a
// screen at hand may show() it over the key window instead.
//
// A tap on a button (tapButton, which the app tester and the shell call, or
// a tap on the button's view) first dismisses the alert and then runs the
// action's handler, so a handler may present the next screen (an image
// picker) from the screen below at once. An alert that is not on screen
// takes no taps.

#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class AlertControllerStyle { ActionSheet, Alert };
enum class AlertActionStyle { Default, Cancel, Destructive };

struct AlertAction {
    std::string title;
    AlertActionStyle style = AlertActionStyle::Default;
    std::function<void()> handler;
    bool enabled = true;
};

class AlertController : public ViewController {
public:
    AlertController(std::string title, std::string message, AlertControllerStyle style);
    static std::shared_ptr<AlertController> create(std::string title, std::string message, AlertControllerStyle style);

    const std::string& message() const { return message_; }
    AlertControllerStyle preferredStyle() const { return style_; }

    void addAction(AlertAction action);
    const std::vector<AlertAction>& actions() const { return actions_; }
    std::vector<std::string> buttonTitles() const;

    // Alerts only; `configure` runs on the new field at once.
    void addTextField(const std::function<void(TextField&)>& configure = {});
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }

    // Over the key window, without a presenting screen.
    void show();
    // Presented by a screen or shown over a window.
    bool isShown() const;

    // Taps the enabled button with that title (the first, if several share
    // it) or at that index of actions(). False, doing nothing, when the
    // alert is not shown or has no such button.
    bool tapButton(const std::string& title);
    bool tapButton(std::size_t index);

    // The alert a user sees: the last one shown that is still up, or null.
    static std::shared_ptr<AlertController> current();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string typeName() const override { return "AlertController"; }

private:
    void dismissForTap();
    void registerAsShown();

    std::string message_;
    AlertControllerStyle style_;
    std::vector<AlertAction> actions_;
    std::vector<std::shared_ptr<TextField>> textFields_;
    bool shownOverWindow_ = false;
};

}
